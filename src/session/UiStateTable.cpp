#include "session/UiStateTable.h"

#include <array>

namespace pv::session {

namespace {

constexpr int kStateCount = 5;

struct StateRow {
    std::string_view control;
    std::array<bool, kStateCount> enabled; // idle, busy, fetching, connected, downloading
};

constexpr bool on = true;
constexpr bool off = false;

// btn_connect's idle entry also depends on the stored accounts (see controlsForUiState).
constexpr StateRow kStateTable[] = {
    {"btn_quick_connect", {on, off, off, off, off}}, {"btn_connect", {on, off, off, off, off}},
    {"btn_disconnect", {off, off, off, on, off}},    {"btn_mark_all", {off, off, off, on, off}},
    {"btn_mail_delete", {off, off, off, on, off}},   {"btn_restore", {off, off, off, off, off}},
    {"btn_cancel", {off, off, on, off, off}},        {"men_show_email", {off, off, off, on, off}},
    {"hmen_language", {on, off, off, off, on}},      {"men_log", {on, on, on, on, off}},
    {"men_filter", {on, off, off, on, off}},         {"men_show_header", {on, off, off, off, off}},
    {"men_list_deleted", {off, off, off, on, off}},  {"men_list_emails", {off, off, off, on, off}},
};

constexpr MenuTwin kMenuTwins[] = {
    {"men_server_connect", "btn_connect"}, {"men_server_disconnect", "btn_disconnect"},
    {"men_markall", "btn_mark_all"},       {"men_delete", "btn_mail_delete"},
    {"men_restore", "btn_restore"},        {"men_cancel", "btn_cancel"},
};

} // namespace

std::vector<ControlEnabled> controlsForUiState(int state, bool accountStored) {
    std::vector<ControlEnabled> controls;
    if (state < 0 || state >= kStateCount)
        return controls;
    controls.reserve(std::size(kStateTable));
    for (const StateRow& row : kStateTable) {
        bool enabled = row.enabled[static_cast<std::size_t>(state)];
        if (row.control == "btn_connect" && state == ui_state::Idle)
            enabled = accountStored;
        controls.push_back({row.control, enabled});
    }
    return controls;
}

std::span<const MenuTwin> menuTwins() {
    return kMenuTwins;
}

} // namespace pv::session
