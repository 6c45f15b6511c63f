/*
 * Turns a numeric UI state into an enabled flag for each command by indexing a constant table
 * whose columns follow the ui_state numbers, with one override for Connect when idle. menuTwins
 * exposes the pairs of menu items and buttons for callers that copy a button's state to its menu
 * item.
 */
#include "session/UiStateTable.h"

#include "lang/MainWindowNames.h"

#include <array>

namespace pv::session {

namespace main_window = lang::main_window;

namespace {

// Must equal the number of ui_state values, since each row holds one flag per state and the range
// check relies on it.
constexpr int kStateCount = 5;

struct StateRow {
    std::string_view control;
    std::array<bool, kStateCount> enabled; // idle, busy, fetching, connected, downloading
};

constexpr bool on = true;
constexpr bool off = false;

// btn_connect's idle entry also depends on the stored accounts (see controlsForUiState).
constexpr StateRow kStateTable[] = {
    {main_window::kBtnQuickConnect, {on, off, off, off, off}},
    {main_window::kBtnConnect, {on, off, off, off, off}},
    {main_window::kBtnDisconnect, {off, off, off, on, off}},
    {main_window::kBtnMarkAll, {off, off, off, on, off}},
    {main_window::kBtnMailDelete, {off, off, off, on, off}},
    {main_window::kBtnRestore, {off, off, off, off, off}},
    {main_window::kBtnCancel, {off, off, on, off, off}},
    {main_window::kMenShowEmail, {off, off, off, on, off}},
    {main_window::kHmenLanguage, {on, off, off, off, on}},
    {main_window::kMenLog, {on, on, on, on, off}},
    {main_window::kMenFilter, {on, off, off, on, off}},
    {main_window::kMenShowHeader, {on, off, off, off, off}},
    {main_window::kMenListDeleted, {off, off, off, on, off}},
    {main_window::kMenListEmails, {off, off, off, on, off}},
};

constexpr MenuTwin kMenuTwins[] = {
    {main_window::kMenServerConnect, main_window::kBtnConnect},
    {main_window::kMenServerDisconnect, main_window::kBtnDisconnect},
    {main_window::kMenMarkall, main_window::kBtnMarkAll},
    {main_window::kMenDelete, main_window::kBtnMailDelete},
    {main_window::kMenRestore, main_window::kBtnRestore},
    {main_window::kMenCancel, main_window::kBtnCancel},
};

} // namespace

std::vector<ControlEnabled> controlsForUiState(int state, bool accountStored) {
    std::vector<ControlEnabled> controls;
    // An out-of-range state returns the empty list before the table is indexed.
    if (state < 0 || state >= kStateCount)
        return controls;
    controls.reserve(std::size(kStateTable));
    for (const StateRow& row : kStateTable) {
        bool enabled = row.enabled[static_cast<std::size_t>(state)];
        // When idle, Connect follows accountStored instead of its table entry; in every other
        // state the table's value applies.
        if (row.control == main_window::kBtnConnect && state == ui_state::Idle)
            enabled = accountStored;
        controls.push_back({row.control, enabled});
    }
    return controls;
}

// The span views a static table, so it stays valid for the program's lifetime.
std::span<const MenuTwin> menuTwins() {
    return kMenuTwins;
}

} // namespace pv::session
