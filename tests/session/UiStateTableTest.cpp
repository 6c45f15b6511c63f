/*
 * Checks the table from controlsForUiState, which for a state from 0 to 4 lists each named control
 * once with whether it is enabled, and gives nothing for any other state. Connect when idle also
 * depends on whether an account is stored, and menuTwins pairs each menu item with the button
 * whose state it copies.
 */
#include "session/UiStateTable.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace pv::session {
namespace {

struct ExpectedRow {
    const char* control;
    // Indexed by the state number, in this order from 0 to 4.
    bool enabled[5]; // idle, busy, fetching, connected, downloading
};

constexpr bool on = true;
constexpr bool off = false;

// With an account stored; Connect's idle entry without one is checked separately.
const ExpectedRow kExpected[] = {
    {"btn_quick_connect", {on, off, off, off, off}}, {"btn_connect", {on, off, off, off, off}},
    {"btn_disconnect", {off, off, off, on, off}},    {"btn_mark_all", {off, off, off, on, off}},
    {"btn_mail_delete", {off, off, off, on, off}},   {"btn_restore", {off, off, off, off, off}},
    {"btn_cancel", {off, off, on, off, off}},        {"men_show_email", {off, off, off, on, off}},
    {"hmen_language", {on, off, off, off, on}},      {"men_log", {on, on, on, on, off}},
    {"men_filter", {on, off, off, on, off}},         {"men_show_header", {on, off, off, off, off}},
    {"men_list_deleted", {off, off, off, on, off}},  {"men_list_emails", {off, off, off, on, off}},
};

// Turns the table into a map; a control listed twice fails the emplace check.
std::map<std::string, bool> asMap(int state, bool accountStored) {
    std::map<std::string, bool> result;
    for (const ControlEnabled& c : controlsForUiState(state, accountStored))
        EXPECT_TRUE(result.emplace(std::string(c.control), c.enabled).second) << c.control;
    return result;
}

TEST(UiStateTable, SetsEveryControlOfEachState) {
    for (int state = 0; state < 5; ++state) {
        const auto controls = asMap(state, true);
        // Equal sizes mean the table has no control beyond those expected.
        EXPECT_EQ(controls.size(), std::size(kExpected)) << "state " << state;
        for (const ExpectedRow& row : kExpected) {
            ASSERT_TRUE(controls.count(row.control)) << row.control;
            EXPECT_EQ(controls.at(row.control), row.enabled[state])
                << row.control << " in state " << state;
        }
    }
}

TEST(UiStateTable, ConnectNeedsAStoredAccountWhenIdle) {
    // Idle without an account turns Connect off, while Connected turns it off whatever is stored.
    EXPECT_FALSE(asMap(ui_state::Idle, false).at("btn_connect"));
    EXPECT_TRUE(asMap(ui_state::Idle, true).at("btn_connect"));
    EXPECT_FALSE(asMap(ui_state::Connected, true).at("btn_connect"));
}

TEST(UiStateTable, StatesOutsideTheTableSetNothing) {
    // -1 and 5 lie just outside the five states.
    EXPECT_TRUE(controlsForUiState(-1, true).empty());
    EXPECT_TRUE(controlsForUiState(5, true).empty());
}

TEST(UiStateTable, MenuItemsCopyTheirButtons) {
    const std::map<std::string, std::string> expected = {
        {"men_server_connect", "btn_connect"}, {"men_server_disconnect", "btn_disconnect"},
        {"men_markall", "btn_mark_all"},       {"men_delete", "btn_mail_delete"},
        {"men_restore", "btn_restore"},        {"men_cancel", "btn_cancel"},
    };
    std::map<std::string, std::string> actual;
    for (const MenuTwin& twin : menuTwins())
        actual.emplace(twin.menuItem, twin.button);
    EXPECT_EQ(actual, expected);
}

} // namespace
} // namespace pv::session
