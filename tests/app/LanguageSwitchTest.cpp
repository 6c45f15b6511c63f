// Switching the language rewrites the captions of every window by component name: each entry of
// the caption table is found in each window that should show it, and shows exactly its caption
// after a switch, whichever language the program started in.

#include "accounts/ui/AccountNames.h"
#include "filters/ui/FilterNames.h"
#include "lang/CaptionTable.h"
#include "lang/MainWindowNames.h"
#include "reply/ui/Form_smtp_settings.h"
#include "reply/ui/ReplyWindowNames.h"
#include "session/ui/ProgramHarness.h"
#include "windows/ui/Form_log.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QToolButton>
#include <map>

namespace pv::test {
namespace {

// The windows, one bit each.
enum Window : unsigned {
    // One bit per window so a placement can name several; for example kMain | kSmtp is 1 | 32 =
    // 33.
    kMain = 1u << 0,
    kAccount = 1u << 1,
    kViewer = 1u << 2,
    kPassword = 1u << 3,
    kReply = 1u << 4,
    kSmtp = 1u << 5,
    kLog = 1u << 6,
    kQuick = 1u << 7,
    kFilterList = 1u << 8,
    // Ten windows in all; the about, support and splash windows have no bit because no caption key
    // is placed there.
    kRuleDefinition = 1u << 9,
};

// The map is ordered by the enum value, so expectCaptions visits the windows from kMain up to
// kRuleDefinition for each key.
const std::map<Window, const char*> kWindowNames = {
    {kMain, lang::main_window::kFormMain},
    {kAccount, accounts::ui::names::kFormSsettings},
    {kViewer, reply::ui::names::kFormEmail},
    {kPassword, accounts::ui::names::kFormPassword},
    {kReply, reply::ui::names::kFormReply},
    {kSmtp, reply::ui::names::kFormSmtpSettings},
    {kLog, windows::ui::names::kFormLog},
    {kQuick, accounts::ui::names::kFormQuickconnect},
    {kFilterList, filters::ui::names::kFormFilter},
    {kRuleDefinition, filters::ui::names::kFormFilterdefinition},
};

// One caption key and the bit set of windows where that key must show the table's caption.
struct Placement {
    const char* key;
    unsigned windows; // where the component of that name is; for a "form_" key, whose title
};

// Every key of the caption table and the windows that show it.
const Placement kPlacements[] = {
    {"form_password", kPassword},
    {"form_ssettings", kAccount},
    {"form_email", kViewer},
    {"form_reply", kReply},
    {"form_smtp_settings", kSmtp},
    {"form_quickconnect", kQuick},
    {"btn_cancel", kMain},
    {"btn_connect", kMain},
    {"btn_disconnect", kMain},
    {"btn_email_close", kViewer},
    {"btn_email_delete", kViewer},
    {"btn_email_reply", kViewer},
    {"btn_mail_delete", kMain},
    {"btn_mark_all", kMain},
    {"btn_ok", kPassword},
    {"btn_qc_cancel", kQuick},
    {"btn_qc_connect", kQuick},
    {"btn_quick_connect", kMain},
    {"btn_restore", kMain},
    {"btn_save_attach", kViewer},
    {"btn_save_email", kViewer},
    {"btn_send", kReply},
    {"btn_server_cancel", kAccount},
    {"btn_server_close", kSmtp},
    {"btn_server_create", kAccount},
    {"btn_server_save", kAccount},
    {"btn_start_client", kMain},
    {"btn_tree_add", kMain | kSmtp},
    {"btn_tree_delete", kMain | kSmtp},
    {"btn_tree_modify", kMain | kSmtp},
    {"btn_pass_cancel", kPassword},
    {"btn_filter_ok", kFilterList},
    {"btn_filter_cancel", kFilterList},
    {"btn_filter_new", kFilterList},
    {"btn_filter_edit", kFilterList},
    {"btn_filter_delete", kFilterList},
    {"btn_filterdef_ok", kRuleDefinition},
    {"btn_filterdef_cancel", kRuleDefinition},
    {"Check_save_pass", kAccount | kSmtp},
    {"header_nein", kMain},
    {"grp_emails", kMain},
    {"grp_header", kMain},
    {"grp_passwd", kPassword},
    {"grp_quickconnect", kQuick},
    {"grp_server", kMain | kAccount | kSmtp},
    {"grp_smtp_details", kSmtp},
    {"grp_log", kMain},
    {"grp_filter", kFilterList},
    {"grp_filter_definition", kRuleDefinition},
    {"lbl_comment", kSmtp},
    {"lbl_description", kAccount | kSmtp},
    {"lbl_email_address", kSmtp},
    {"lbl_email_date", kViewer},
    {"lbl_email_sender", kViewer | kReply},
    {"lbl_email_sendto", kReply},
    {"lbl_email_subject", kViewer | kReply},
    {"lbl_full_name", kSmtp},
    {"lbl_password", kQuick},
    {"lbl_send_to", kReply},
    {"lbl_server_name", kAccount | kSmtp | kQuick},
    {"lbl_show_date", kViewer},
    {"lbl_show_sender", kViewer},
    {"lbl_show_subject", kViewer},
    {"lbl_user_name", kAccount | kSmtp | kQuick},
    {"lbl_account", kMain},
    {"lbl_ofmail", kRuleDefinition},
    {"lbl_filtername", kRuleDefinition},
    {"hmen_close", kLog},
    {"hmen_email", kMain},
    {"hmen_info", kMain},
    {"hmen_language", kMain},
    {"hmen_options", kMain},
    {"hmen_save", kLog},
    {"hmen_server", kMain},
    {"hmen_server_data", kMain},
    {"pop_men_about", kMain},
    {"pop_men_tarnhold_online", kMain},
    {"pop_men_close", kMain},
    {"men_about", kMain},
    {"men_cancel", kMain},
    {"men_close", kMain},
    {"men_default_mailclient", kMain},
    {"men_delete", kMain},
    {"men_disconnect", kMain},
    {"men_lang_eng", kMain},
    {"men_lang_ger", kMain},
    {"men_list_deleted", kMain},
    {"men_list_emails", kMain},
    {"men_quick_connect", kMain},
    {"men_restore", kMain},
    {"men_markall", kMain},
    {"men_sd_add", kMain},
    {"men_sd_delete", kMain},
    {"men_sd_modify", kMain},
    {"men_server_connect", kMain},
    {"men_server_disconnect", kMain},
    {"men_show_email", kMain},
    {"men_smtp", kMain},
    {"men_tarnhold_online", kMain},
    {"men_log", kMain},
    {"men_popup_markall", kMain},
    {"men_popup_delete", kMain},
    {"men_popup_viewmail", kMain},
    {"men_hidelog", kMain},
    {"men_filter", kMain},
    {"men_show_header", kMain},
    {"men_howtosupport", kMain},
};

// Returns the main window for kFormMain, otherwise a direct child dialog of that name, or nullptr
// if there is none.
QWidget* windowNamed(ProgramHarness& harness, const char* name) {
    if (std::string_view(name) == lang::main_window::kFormMain)
        return &harness.window();
    return harness.window().findChild<QDialog*>(name, Qt::FindDirectChildrenOnly);
}

// A component of the window itself, not of a dialog below it.
QObject* componentOf(QWidget& window, const char* name) {
    // findChildren searches the whole tree, so the same name can come back from the window itself
    // and from a dialog under it (btn_tree_add is in the main window and in the SMTP dialog); the
    // first match that belongs to the window itself wins.
    for (QObject* found : window.findChildren<QObject*>(name)) {
        const QObject* up = found->parent();
        // Walks up until it reaches the window or a dialog; a match inside a child dialog stops at
        // that dialog and is rejected.
        while (up != &window && !qobject_cast<const QDialog*>(up))
            up = up->parent();
        if (up == &window)
            return found;
    }
    // No object of that name outside the child dialogs.
    return nullptr;
}

// QMenu and QGroupBox carry their caption as a title, the others as text; a QCheckBox is reached
// through QAbstractButton.
QString captionOf(const QObject& component) {
    if (auto* menu = qobject_cast<const QMenu*>(&component))
        return menu->title();
    if (auto* item = qobject_cast<const QAction*>(&component))
        return item->text();
    if (auto* label = qobject_cast<const QLabel*>(&component))
        return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(&component))
        return group->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(&component))
        return button->text();
    // This text is not a caption in either language, so an object of any other type fails the
    // comparison with a readable message.
    return "(not a captioned component)";
}

// Dereferences the lookup without a check, so the key must be in the caption table;
// TheTableHoldsExactlyTheKeysTheWindowsHave checks that every placed key is there.
QString expected(lang::Language language, std::string_view key) {
    const std::string_view caption = *lang::CaptionFor(language, key);
    // Each carriage return becomes a line feed, so a table entry "a\rb" is expected on screen as
    // "a\nb".
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()))
        .replace('\r', '\n');
}

// For each key, checks every window whose bit is set in its placement.
void expectCaptions(ProgramHarness& harness, lang::Language language) {
    SCOPED_TRACE(std::string(lang::languageCode(language)));
    for (const Placement& placement : kPlacements)
        for (const auto& [bit, windowName] : kWindowNames) {
            if (!(placement.windows & bit))
                continue;
            SCOPED_TRACE(std::string(placement.key) + " in " + windowName);
            QWidget* window = windowNamed(harness, windowName);
            // ASSERT returns from expectCaptions at the first missing window or component, so the
            // remaining keys are not checked for that language.
            ASSERT_NE(window, nullptr);
            // For a form_ key the placement names the window whose title shows the caption, so no
            // component is looked up.
            if (std::string_view(placement.key).starts_with("form_")) {
                EXPECT_EQ(window->windowTitle(), expected(language, placement.key));
                continue;
            }
            const QObject* component = componentOf(*window, placement.key);
            ASSERT_NE(component, nullptr) << "no component of this name";
            EXPECT_EQ(captionOf(*component), expected(language, placement.key));
        }
}

// Runs once starting in English and once in German, switches to the other language and back, and
// checks every caption after each step.
TEST(LanguageSwitch, EveryWindowShowsTheTablesCaptionsInEitherOrder) {
    // The desktop keyboard and locale decide the starting language; other is the language switched
    // to.
    struct Start {
        app::KeyboardAndLocale desktop;
        lang::Language language, other;
    };
    for (const Start& start :
         {Start{{"us", "", "en_US"}, lang::Language::Eng, lang::Language::Ger},
          Start{{"de", "", "de_DE"}, lang::Language::Ger, lang::Language::Eng}}) {
        ProgramHarness harness;
        harness.start(start.desktop);
        expectCaptions(harness, start.language);
        // Maps a language to the menu item that switches to it.
        const auto menuItem = [](lang::Language language) {
            return language == lang::Language::Ger ? "men_lang_ger" : "men_lang_eng";
        };
        // The round trip shows both that switching sets every caption and that switching back
        // restores the starting ones.
        harness.trigger(menuItem(start.other));
        expectCaptions(harness, start.other);
        harness.trigger(menuItem(start.language));
        expectCaptions(harness, start.language);
    }
}

// Checks both that no key is placed twice and that the placed keys are exactly the table's keys,
// in both directions.
TEST(LanguageSwitch, TheTableHoldsExactlyTheKeysTheWindowsHave) {
    std::set<std::string_view> placed;
    for (const Placement& placement : kPlacements)
        EXPECT_TRUE(placed.insert(placement.key).second) << placement.key << " twice";
    std::set<std::string_view> inTable;
    for (const lang::CaptionRow& row : lang::captionTable())
        inTable.insert(row.name);
    // Set equality reports table keys without a placement and placements without a table key.
    EXPECT_EQ(inTable, placed);
}

// Everything here runs with the program switched to German.
TEST(LanguageSwitch, WhatStaysTheSameAndWhatDiffers) {
    ProgramHarness harness;
    harness.start();
    harness.trigger("men_lang_ger");
    // The same word, spelled as each window has it.
    EXPECT_EQ(captionOf(*componentOf(*windowNamed(harness, windows::ui::names::kFormLog),
                                     windows::ui::names::kHmenClose)),
              "Schliessen");
    // The viewer's close button uses a different spelling of the same word than the log window's
    // menu item.
    EXPECT_EQ(captionOf(*componentOf(*windowNamed(harness, reply::ui::names::kFormEmail),
                                     reply::ui::names::kBtnEmailClose)),
              QString::fromUtf8("Schließen"));
    EXPECT_EQ(harness.get<QToolButton>("btn_restore")->text(), QString::fromUtf8("Rückgängig"));
    // The main window, the log window and the filter windows keep their titles.
    for (const char* name : {windows::ui::names::kFormLog, filters::ui::names::kFormFilter,
                             filters::ui::names::kFormFilterdefinition}) {
        // Each title is read in German, compared after switching to English, and the language is
        // set back to German so the next window starts from the same state.
        QWidget* window = windowNamed(harness, name);
        const QString title = window->windowTitle();
        harness.trigger("men_lang_eng");
        EXPECT_EQ(window->windowTitle(), title) << name;
        harness.trigger("men_lang_ger");
    }
    // The main window's title stays the same after the switches above.
    EXPECT_EQ(harness.window().windowTitle(), "Pruneview");
    // Separators keep their "-" in every language.
    for (const char* separator : lang::main_window::kSeparators)
        EXPECT_TRUE(harness.action(separator)->isSeparator()) << separator;
}

} // namespace
} // namespace pv::test
