// Language choice, the error handler and the tray.

#include "app/DefaultLanguage.h"
#include "app/TrayController.h"
#include "session/ui/ProgramHarness.h"

#include <stdexcept>

namespace pv::test {
namespace {

// One desktop setting and the language it must produce.
struct DesktopCase {
    const char* name;
    app::KeyboardAndLocale desktop;
    lang::Language expected;
};

class DefaultLanguageTest : public ::testing::TestWithParam<DesktopCase> {};

// The first entry of a comma-separated layout list wins over the locale. de, at and ch give
// German, but ch with variant fr gives English. With no layout, a locale of "de" or one starting
// "de_" gives German, while "dev" does not; everything else is English.
TEST_P(DefaultLanguageTest, FirstKeyboardLayoutThenLocale) {
    EXPECT_EQ(app::defaultLanguage(GetParam().desktop), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultLanguageTest,
    ::testing::Values(
        DesktopCase{"german_layout", {"de", "", "en_US"}, lang::Language::Ger},
        DesktopCase{"german_first_of_two", {"de,us", ",", "en_US"}, lang::Language::Ger},
        DesktopCase{"english_first_of_two", {"us,de", "", "de_DE"}, lang::Language::Eng},
        DesktopCase{"austrian_layout", {"at", "", "C"}, lang::Language::Ger},
        DesktopCase{"swiss_german_layout", {"ch", "", "C"}, lang::Language::Ger},
        DesktopCase{"swiss_french_layout", {"ch", "fr", "fr_CH"}, lang::Language::Eng},
        DesktopCase{"no_layout_german_locale", {"", "", "de_DE"}, lang::Language::Ger},
        DesktopCase{"no_layout_swiss_locale", {"", "", "de_CH"}, lang::Language::Ger},
        DesktopCase{"no_layout_austrian_locale", {"", "", "de_AT"}, lang::Language::Ger},
        DesktopCase{"no_layout_plain_de", {"", "", "de"}, lang::Language::Ger},
        DesktopCase{"no_layout_other_locale", {"", "", "en_GB"}, lang::Language::Eng},
        DesktopCase{"not_a_german_prefix", {"", "", "dev"}, lang::Language::Eng},
        DesktopCase{"nothing_known", {"", "", ""}, lang::Language::Eng}),
    [](const auto& info) { return std::string(info.param.name); });

// One harness is started three times with the same settings. A Swiss layout picks German while
// nothing is stored; picking English stores "eng", which then beats a German keyboard, and picking
// German beats an English one. The restore button text shows that the translation follows.
TEST(LanguageTest, GermanLayoutUntilEnglishIsPicked) {
    ProgramHarness harness;
    harness.start({"ch", "", "de_CH"});
    EXPECT_EQ(harness.program().language(), lang::Language::Ger);
    EXPECT_TRUE(harness.action("men_lang_ger")->isChecked());
    EXPECT_FALSE(harness.action("men_lang_eng")->isChecked());
    harness.trigger("men_lang_eng");
    EXPECT_EQ(harness.settings().read("Language"), "eng");
    EXPECT_TRUE(harness.action("men_lang_eng")->isChecked());
    EXPECT_FALSE(harness.action("men_lang_ger")->isChecked());
    // The program is ended between starts, so the next start reads the stored language again.
    harness.endProgram();

    harness.start({"de", "", "de_DE"}); // the stored choice wins over the keyboard
    EXPECT_EQ(harness.program().language(), lang::Language::Eng);
    EXPECT_TRUE(harness.action("men_lang_eng")->isChecked());
    EXPECT_EQ(harness.get<QAbstractButton>("btn_restore")->text(), "Restore");
    harness.trigger("men_lang_ger");
    harness.endProgram();

    harness.start({"us", "", "en_US"});
    EXPECT_TRUE(harness.action("men_lang_ger")->isChecked());
    EXPECT_EQ(harness.get<QAbstractButton>("btn_restore")->text(), QString::fromUtf8("Rückgängig"));
}

// Switching to German stores "ger" and translates the list captions and the session log lines.
TEST(LanguageTest, SwitchingChangesSessionTextsAndColumnCaptions) {
    ProgramHarness harness;
    harness.start();
    harness.trigger("men_lang_ger");
    EXPECT_EQ(harness.settings().read("Language"), "ger");
    const QAbstractItemModel* model = harness.list("email_list")->model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Größe"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Nr");
    // A quick connection to nowhere logs its first lines in German.
    harness.session().setQuickConnection({"", "user", "secret"});
    harness.session().Connect();
    const QStringList log = harness.sessionLog();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], "-- Verbinde");
    EXPECT_EQ(log[1], "-- Verbinde zu ,");
}

// runGuarded catches the error and asks a yes/no question. The inner error also skips the rest of
// the outer command, so after stays false. Answering no leaves the program running (0 ends) and
// answering yes ends it once.
TEST(AppExceptionTest, AnErrorEscapingACommandAsksWhetherToEnd) {
    struct Case {
        bool answerYes;
        int ended;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        ProgramHarness harness;
        // The first field of the response carries the yes or no answer.
        harness.answer = [&](const prompts::Request&) {
            return prompts::Response{c.answerYes, {}};
        };
        bool after = false;
        app::runGuarded([&] {
            app::runGuarded([] { throw std::runtime_error("broken"); });
            after = true; // a nested command's error ends the outer command too
        });
        EXPECT_FALSE(after);
        ASSERT_EQ(harness.shown.size(), 1u);
        EXPECT_EQ(harness.shown[0].kind, prompts::Request::Kind::YesNo);
        EXPECT_EQ(harness.shown[0].text, "General Error! Do you wish to end the programm?");
        EXPECT_EQ(harness.programEnded, c.ended);
    }
}

// The program's own tray controller is not active here, so minimising leaves the window visible.
TEST(TrayTest, WithoutATrayMinimisingKeepsTheWindow) {
    ProgramHarness harness;
    harness.start();
    app::TrayController& tray = harness.program().tray();
    tray.MinimizeProgramm();
    EXPECT_FALSE(tray.active());
    EXPECT_TRUE(harness.window().isVisible());
}

TEST(TrayTest, MinimiseHidesToTheTrayAndDoubleClickRestores) {
    ProgramHarness harness;
    harness.start();
    // This controller is built with its last argument true, so minimising hides the window; a
    // double click shows it again and leaves the controller inactive.
    app::TrayController tray(harness.window(), harness.get<QMenu>("popup_tray_icon"), true);
    tray.MinimizeProgramm();
    EXPECT_FALSE(harness.window().isVisible());
    tray.TrayIconDblClick();
    EXPECT_FALSE(tray.active());
    EXPECT_TRUE(harness.window().isVisible());
}

} // namespace
} // namespace pv::test
