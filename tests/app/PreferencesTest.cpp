// Preferences in the settings store: defaults, junk values, when they are written.

#include "app/MainWindowLayout.h"
#include "app/ShellCommands.h"
#include "session/ui/ProgramHarness.h"

#include <QFile>
#include <QToolButton>

namespace pv::test {
namespace {

// One row of the window table: the settings written before start, the geometry the window must
// open with, and whether the log pane shows.
struct StoredWindowCase {
    const char* name;
    // Name/value pairs written verbatim into the settings store; an empty list leaves every key
    // unset, as on a first start.
    std::vector<std::pair<const char*, const char*>> stored;
    QRect geometry; // x, y, width, height as the window opens
    bool logShown;
};

class WindowPreferencesTest : public ::testing::TestWithParam<StoredWindowCase> {};

// Settings must be written before start(), because the window reads them while it opens; the
// checks then compare position, size, the log menu check, the right panel and both minimum sizes
// against the row.
TEST_P(WindowPreferencesTest, WindowOpensAsStored) {
    ProgramHarness harness;
    for (const auto& [name, value] : GetParam().stored)
        harness.settings().write(name, value);
    harness.start();
    const QRect expected = GetParam().geometry;
    EXPECT_EQ(harness.window().pos(), expected.topLeft());
    EXPECT_EQ(harness.window().size(), expected.size());
    EXPECT_EQ(harness.action("men_log")->isChecked(), GetParam().logShown);
    EXPECT_EQ(harness.get<QWidget>("panel_main_right")->isHidden(), !GetParam().logShown);
    // The minimum width follows the log pane, 787 with it and 593 without, a difference of 194;
    // the minimum height stays 501 either way.
    EXPECT_EQ(harness.window().minimumWidth(), GetParam().logShown ? 787 : 593);
    EXPECT_EQ(harness.window().minimumHeight(), 501);
}

// Unparsable numbers and sizes below the minimum end at 787 by 501 at the default position. Any
// nonzero ShowLog number counts as shown, and non-numeric text keeps the default of shown. In
// log_hidden the width of 600 is kept because it is above the 593 minimum that applies without the
// pane.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPreferencesTest,
    ::testing::Values(
        StoredWindowCase{"first_start", {}, QRect(249, 114, 787, 501), true},
        StoredWindowCase{"stored_bounds",
                         {{"XPos", "10"}, {"YPos", "20"}, {"Width", "900"}, {"Height", "600"}},
                         QRect(10, 20, 900, 600),
                         true},
        StoredWindowCase{"junk_numbers",
                         {{"XPos", "left"}, {"YPos", "12px"}, {"Width", ""}, {"Height", "x"}},
                         QRect(249, 114, 787, 501),
                         true},
        StoredWindowCase{"below_the_minimum",
                         {{"Width", "100"}, {"Height", "100"}},
                         QRect(249, 114, 787, 501),
                         true},
        StoredWindowCase{
            "log_hidden", {{"ShowLog", "0"}, {"Width", "600"}}, QRect(249, 114, 600, 501), false},
        StoredWindowCase{
            "log_any_number_is_true", {{"ShowLog", "7"}}, QRect(249, 114, 787, 501), true},
        StoredWindowCase{
            "log_junk_is_default", {{"ShowLog", "no"}}, QRect(249, 114, 787, 501), true}),
    [](const auto& info) { return std::string(info.param.name); });

// One row for the Disconnect and Header options: the text stored under both keys, and the checks
// expected on the two menu items.
struct OptionCase {
    const char* name;
    const char* stored; // nullptr: nothing stored
    bool disconnectChecked;
    bool headerChecked;
};

class OptionPreferencesTest : public ::testing::TestWithParam<OptionCase> {};

// The same text goes to both keys, so each row checks both options at once: "1" checks both, "0"
// unchecks both, and non-numeric text keeps each option's own default, Disconnect off and Header
// on.
TEST_P(OptionPreferencesTest, OptionsReadBack) {
    ProgramHarness harness;
    if (GetParam().stored) {
        harness.settings().write("Disconnect", GetParam().stored);
        harness.settings().write("Header", GetParam().stored);
    }
    harness.start();
    EXPECT_EQ(harness.action("men_disconnect")->isChecked(), GetParam().disconnectChecked);
    EXPECT_EQ(harness.action("men_show_header")->isChecked(), GetParam().headerChecked);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionPreferencesTest,
                         ::testing::Values(OptionCase{"defaults", nullptr, false, true},
                                           OptionCase{"zero", "0", false, false},
                                           OptionCase{"one", "1", true, true},
                                           OptionCase{"junk", "yes", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each option toggle writes its key at once; the last check shows that Width is still absent, so
// option changes never write the window bounds.
TEST(PreferencesTest, OptionsAreWrittenAtOnce) {
    ProgramHarness harness;
    harness.start();
    harness.trigger("men_disconnect");
    EXPECT_EQ(harness.settings().read("Disconnect"), "1");
    EXPECT_TRUE(harness.action("men_disconnect")->isChecked());
    harness.trigger("men_show_header");
    // Header starts checked, so its first toggle writes "0".
    EXPECT_EQ(harness.settings().read("Header"), "0");
    harness.trigger("men_disconnect");
    EXPECT_EQ(harness.settings().read("Disconnect"), "0");
    EXPECT_FALSE(harness.settings().find("Width")); // window bounds only when closing
}

// men_close writes position, size and the log-pane state; ShowLog is "1" because the pane shows by
// default.
TEST(PreferencesTest, ClosingWritesTheWindowBounds) {
    ProgramHarness harness;
    harness.start();
    harness.window().move(30, 40);
    harness.window().resize(1000, 700);
    harness.trigger("men_close");
    EXPECT_EQ(harness.settings().read("XPos"), "30");
    EXPECT_EQ(harness.settings().read("YPos"), "40");
    EXPECT_EQ(harness.settings().read("Width"), "1000");
    EXPECT_EQ(harness.settings().read("Height"), "700");
    EXPECT_EQ(harness.settings().read("ShowLog"), "1");
}

// With a stored width of 900, hiding the log pane narrows the window by 194 to 706 and lowers the
// minimum to 593; showing it again restores 900 and 787.
TEST(PreferencesTest, LogPaneToggleResizesByItsWidth) {
    ProgramHarness harness;
    harness.settings().write("Width", "900");
    harness.start();
    harness.trigger("men_log");
    EXPECT_TRUE(harness.get<QWidget>("panel_main_right")->isHidden());
    EXPECT_EQ(harness.window().width(), 900 - 194);
    EXPECT_EQ(harness.window().minimumWidth(), 593);
    EXPECT_FALSE(harness.action("men_log")->isChecked());
    // The pane's own popup item acts like the menu item.
    harness.trigger("men_hidelog");
    EXPECT_FALSE(harness.get<QWidget>("panel_main_right")->isHidden());
    EXPECT_EQ(harness.window().width(), 900);
    EXPECT_EQ(harness.window().minimumWidth(), 787);
    EXPECT_TRUE(harness.action("men_log")->isChecked());
    // The pane is hidden once more before closing, so ShowLog is stored as "0".
    harness.trigger("men_log");
    harness.trigger("men_close");
    EXPECT_EQ(harness.settings().read("ShowLog"), "0");
}

// An owner-executable shell script in the harness directory serves as the client; the open-file
// prompt is answered with its path.
TEST(PreferencesTest, ChoosingTheMailClient) {
    ProgramHarness harness;
    const QString client = harness.dir() + "/mailclient";
    QFile script(client);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    harness.start();
    // The responder is set after start(), so it answers only prompts raised by the commands below;
    // it fills in the script path only for open-file requests and returns an empty response
    // otherwise.
    harness.answer = [&](const prompts::Request& request) {
        prompts::Response response;
        if (request.kind == prompts::Request::Kind::OpenFile)
            response.fileName = client;
        return response;
    };
    harness.trigger("men_default_mailclient");
    EXPECT_EQ(harness.settings().read("MC_Path"), client.toStdString());
    EXPECT_TRUE(harness.enabled("btn_start_client"));

    // Starting the client sends exactly one StartProgram request for the stored path and then ends
    // the program once.
    harness.click("btn_start_client");
    ASSERT_EQ(harness.opened.size(), 1u);
    EXPECT_EQ(harness.opened[0].kind, platform::DesktopRequest::Kind::StartProgram);
    EXPECT_EQ(harness.opened[0].program, client);
    EXPECT_EQ(harness.programEnded, 1);
    EXPECT_FALSE(harness.settings().find("Width")); // ends without the closing steps
}

// When the dialog is cancelled, MC_Path is still written as an empty string and the button is
// enabled anyway; clicking it then opens nothing but still ends the program.
TEST(PreferencesTest, CancelledMailClientDialogStillEnablesTheButton) {
    ProgramHarness harness;
    harness.start();
    harness.trigger("men_default_mailclient"); // the responder cancels
    EXPECT_EQ(harness.settings().find("MC_Path"), std::optional<std::string>(""));
    EXPECT_TRUE(harness.enabled("btn_start_client"));
    harness.click("btn_start_client");
    EXPECT_TRUE(harness.opened.empty());
    EXPECT_EQ(harness.programEnded, 1);
}

// A stored path alone enables the button at start, without the dialog.
TEST(PreferencesTest, StoredMailClientEnablesTheButtonAtStart) {
    ProgramHarness harness;
    harness.settings().write("MC_Path", "/usr/bin/mailclient");
    harness.start();
    EXPECT_TRUE(harness.enabled("btn_start_client"));
}

// The about and support items each show one window, in that order, titled Info and Support; the
// online item sends one URL request with the fixed address from app::kTarnholdOnline.
TEST(PreferencesTest, InfoWindowsAndTheMakersPage) {
    ProgramHarness harness;
    harness.start();
    harness.trigger("pop_men_about");
    harness.trigger("men_howtosupport");
    ASSERT_EQ(harness.shown.size(), 2u);
    EXPECT_EQ(harness.shown[0].title, "Info");
    EXPECT_EQ(harness.shown[1].title, "Support");
    harness.trigger("pop_men_tarnhold_online");
    ASSERT_EQ(harness.opened.size(), 1u);
    EXPECT_EQ(harness.opened[0].url, QUrl(app::kTarnholdOnline));
}

} // namespace
} // namespace pv::test
