// The component names that the program declares, against the windows it builds and the tables that
// route by name: a declared name is a component of its window, a component is declared, and a
// routed name is a declared one.

#include "accounts/ui/AccountCommands.h"
#include "accounts/ui/AccountNames.h"
#include "app/CommandRouter.h"
#include "app/SplashWindow.h"
#include "app/WindowNames.h"
#include "filters/ui/FilterCommands.h"
#include "filters/ui/FilterNames.h"
#include "lang/MainWindowNames.h"
#include "reply/ui/Form_email.h"
#include "reply/ui/Form_smtp_settings.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"
#include "windows/ui/Form_log.h"

#include <QDialog>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pv::test {
namespace {

namespace account_names = accounts::ui::names;
namespace app_names = app::names;
namespace filter_names = filters::ui::names;
namespace log_names = windows::ui::names;
namespace main_window = lang::main_window;
namespace viewer_names = reply::ui::names;
namespace smtp_names = reply::ui::names;

// The components of every window under their declared names.
std::vector<const char*> mainWindowComponents() {
    // The fixed list ends here; the status-bar panel names and the separator names are appended
    // after it from their own arrays, so this vector holds the fixed names followed by every entry
    // of main_window::kStatusPanels and then of main_window::kSeparators.
    std::vector<const char*> names = {
        main_window::kFormMainClient,
        main_window::kPanelMainTop,
        main_window::kBtnConnect,
        main_window::kBtnQuickConnect,
        main_window::kBtnDisconnect,
        main_window::kBtnCancel,
        main_window::kBevel3,
        main_window::kBtnMarkAll,
        main_window::kBtnMailDelete,
        main_window::kBtnRestore,
        main_window::kBtnStartClient,
        main_window::kBevel1,
        main_window::kPanelMainLeft,
        main_window::kPanelSubTop,
        main_window::kGrpServer,
        main_window::kTreePOP,
        main_window::kLblAccount,
        main_window::kEditAccountUsed,
        main_window::kPanelServer,
        main_window::kBtnTreeAdd,
        main_window::kBtnTreeDelete,
        main_window::kBevel2,
        main_window::kBtnTreeModify,
        main_window::kGrpHeader,
        main_window::kLogo,
        main_window::kMemoHeader,
        main_window::kConnectionAnimation,
        main_window::kConnectionMovie,
        main_window::kHeaderNein,
        main_window::kGrpEmails,
        main_window::kEmailList,
        main_window::kEmailListDeleted,
        main_window::kPanelMainRight,
        main_window::kGrpLog,
        main_window::kMemoLog,
        main_window::kStatusLeiste,
        main_window::kMainMenu,
        main_window::kHmenServer,
        main_window::kMenServerConnect,
        main_window::kMenServerDisconnect,
        main_window::kMenCancel,
        main_window::kHmenServerData,
        main_window::kMenSdAdd,
        main_window::kMenSdDelete,
        main_window::kMenSdModify,
        main_window::kMenClose,
        main_window::kHmenEmail,
        main_window::kMenMarkall,
        main_window::kMenDelete,
        main_window::kMenRestore,
        main_window::kMenShowEmail,
        main_window::kHmenOptions,
        main_window::kMenDisconnect,
        main_window::kMenLog,
        main_window::kMenShowHeader,
        main_window::kMenFilter,
        main_window::kMenDefaultMailclient,
        main_window::kHmenLanguage,
        main_window::kMenLangEng,
        main_window::kMenLangGer,
        main_window::kMenSmtp,
        main_window::kMenListDeleted,
        main_window::kMenListEmails,
        main_window::kHmenInfo,
        main_window::kMenAbout,
        main_window::kMenTarnholdOnline,
        main_window::kMenHowtosupport,
        main_window::kPopupMenQuickConnect,
        main_window::kMenQuickConnect,
        main_window::kPopupMenMail,
        main_window::kMenPopupMarkall,
        main_window::kMenPopupDelete,
        main_window::kMenPopupViewmail,
        main_window::kPopupMenLog,
        main_window::kMenHidelog,
        main_window::kPopupTrayIcon,
        main_window::kPopMenAbout,
        main_window::kPopMenTarnholdOnline,
        main_window::kPopMenClose,
        main_window::kTrayIcon,
    };
    // Appending keeps the declared names in one vector; a panel added to kStatusPanels or a
    // separator added to kSeparators needs no change to this list.
    names.insert(names.end(), main_window::kStatusPanels.begin(), main_window::kStatusPanels.end());
    names.insert(names.end(), main_window::kSeparators.begin(), main_window::kSeparators.end());
    return names;
}
// A vector rather than an array because its length comes from the two appended arrays; it is built
// once at static initialization, and DeclaredWindow views it through a span like the fixed arrays
// below.
const std::vector<const char*> kMainWindow = mainWindowComponents();
// The log window declares its memo and its two menu entries; anything else named inside it fails
// the two-way check.
const char* const kLogWindow[] = {log_names::kMemoLog, log_names::kHmenClose, log_names::kHmenSave};
// Several of these names (kGrpServer, kLblServerName, kLblUserName, kLblSecurity, ...) are also
// declared for other windows; names are only compared within one window, so the same name in two
// windows is allowed.
const char* const kAccountSettings[] = {
    account_names::kGrpServer,     account_names::kLblDescription,  account_names::kEditDescription,
    account_names::kHint1,         account_names::kLblServerName,   account_names::kEditServerName,
    account_names::kHint2,         account_names::kLblUserName,     account_names::kEditUserName,
    account_names::kHint3,         account_names::kCheckSavePass,   account_names::kBtnServerCreate,
    account_names::kBtnServerSave, account_names::kBtnServerCancel, account_names::kLblSecurity,
    account_names::kBoxSecurity,   account_names::kLblPort,         account_names::kEditPort,
};
// Besides its own group, edit and buttons, the password dialog declares kPopupF4 and kN1 from
// platform::gui::names; the quick-connect dialog declares the same two.
const char* const kPassword[] = {
    account_names::kGrpPasswd,     account_names::kEditPassword,   account_names::kBtnOk,
    account_names::kBtnPassCancel, platform::gui::names::kPopupF4, platform::gui::names::kN1,
};
// The kLblShow... labels are declared here like any other component, so the viewer must hold them
// under these names.
const char* const kViewer[] = {
    viewer_names::kPanelLeft,      viewer_names::kPanelRight,      viewer_names::kBtnEmailReply,
    viewer_names::kBtnSaveEmail,   viewer_names::kBtnEmailDelete,  viewer_names::kBtnEmailClose,
    viewer_names::kHeaderPage,     viewer_names::kSheetHeader,     viewer_names::kSheetAttach,
    viewer_names::kLblEmailSender, viewer_names::kLblEmailSubject, viewer_names::kLblEmailDate,
    viewer_names::kLblShowSender,  viewer_names::kLblShowSubject,  viewer_names::kLblShowDate,
    viewer_names::kAttachmentList, viewer_names::kBtnSaveAttach,   viewer_names::kMemoEmail,
};
// smtp_names and viewer_names alias the same reply::ui namespace, so kGrpServer, kLblDescription
// and the like here are reply::ui constants, not the account ones used above.
const char* const kSmtpSettings[] = {
    smtp_names::kGrpServer,       smtp_names::kTreeSmtp,         smtp_names::kGrpSmtpDetails,
    smtp_names::kLblDescription,  smtp_names::kEditDescription,  smtp_names::kLblServerName,
    smtp_names::kEditServerName,  smtp_names::kLblFullName,      smtp_names::kEditFullName,
    smtp_names::kLblEmailAddress, smtp_names::kEditEmailAddress, smtp_names::kLblUserName,
    smtp_names::kEditUserName,    smtp_names::kLblComment,       smtp_names::kBtnTreeAdd,
    smtp_names::kBtnTreeDelete,   smtp_names::kBtnTreeModify,    smtp_names::kBtnServerClose,
    smtp_names::kLblSecurity,     smtp_names::kBoxSecurity,      smtp_names::kLblPort,
    smtp_names::kEditPort,        smtp_names::kCheckSavePass,
};
// The quick-connect dialog shares kLblServerName, kLblUserName, kLblSecurity, kBoxSecurity,
// kLblPort and kEditPort with the account settings dialog, and also declares kPopupF4 and kN1.
const char* const kQuickConnect[] = {
    account_names::kGrpQuickconnect, account_names::kLblServerName,  account_names::kEditServer,
    account_names::kLblUserName,     account_names::kEditUsername,   account_names::kLblPassword,
    account_names::kEditPassword,    account_names::kBtnQcConnect,   account_names::kBtnQcCancel,
    account_names::kLblSecurity,     account_names::kBoxSecurity,    account_names::kLblPort,
    account_names::kEditPort,        platform::gui::names::kPopupF4, platform::gui::names::kN1,
};
// kBtnInfoOk is declared for both this window and the support window below.
const char* const kAboutBox[] = {app_names::kLblAbout, app_names::kBtnInfoOk};
// The filter list window: its group, the rule list and the five buttons.
const char* const kFilterList[] = {
    filter_names::kGrpFilter,       filter_names::kListViewRules,   filter_names::kBtnFilterNew,
    filter_names::kBtnFilterEdit,   filter_names::kBtnFilterDelete, filter_names::kBtnFilterOk,
    filter_names::kBtnFilterCancel,
};
// The rule definition dialog: the name edit, the two combo boxes with kLblOfmail between them, the
// parameter edit and OK/Cancel.
const char* const kFilterDefinition[] = {
    filter_names::kGrpFilterDefinition, filter_names::kLblFiltername,
    filter_names::kEditFiltername,      filter_names::kBoxMailFields,
    filter_names::kLblOfmail,           filter_names::kBoxMailOperator,
    filter_names::kEditParameter,       filter_names::kBtnFilterdefOk,
    filter_names::kBtnFilterdefCancel,
};
// kLblEmailSender and kLblEmailSubject are also declared for the viewer; here they belong to the
// reply window.
const char* const kReply[] = {
    viewer_names::kPanel1,          viewer_names::kLblEmailSendto,  viewer_names::kLblSendTo,
    viewer_names::kLblEmailSubject, viewer_names::kEditSendSubject, viewer_names::kLblEmailSender,
    viewer_names::kBoxSmtp,         viewer_names::kBtnSend,         viewer_names::kMemoEmail,
};
// Only the memo and the OK button; no window title name is declared here because the window itself
// is matched by kTFormSupport.
const char* const kSupport[] = {app_names::kMemoSupport, app_names::kBtnInfoOk};
// The splash window is not one of the twelve; it is checked on its own at the end of the first
// test.
const char* const kSplash[] = {app_names::kSplashPicture, app_names::kLblVersion,
                               app_names::kSplashProgress};

// Pairs a window's object name with a non-owning view of its declared component names; every array
// viewed here is a namespace-scope constant, so the spans stay valid for the whole run.
struct DeclaredWindow {
    const char* window;
    std::span<const char* const> components;
};

// The program's twelve windows.
const DeclaredWindow kWindows[] = {
    {main_window::kFormMain, kMainWindow},
    {log_names::kFormLog, kLogWindow},
    {account_names::kFormSsettings, kAccountSettings},
    {account_names::kFormPassword, kPassword},
    {viewer_names::kFormEmail, kViewer},
    {viewer_names::kFormReply, kReply},
    {smtp_names::kFormSmtpSettings, kSmtpSettings},
    {account_names::kFormQuickconnect, kQuickConnect},
    {app_names::kTAboutBox, kAboutBox},
    {filter_names::kFormFilter, kFilterList},
    {filter_names::kFormFilterdefinition, kFilterDefinition},
    {app_names::kTFormSupport, kSupport},
};

// Names that Qt gives to the parts of its own widgets.
bool isQtPart(const std::string& name) {
    // Qt names the inner parts of its widgets itself, for example a scroll area's viewport
    // "qt_scrollarea_viewport"; those names, and the two exact scroll button names, are skipped so
    // they need not be declared.
    return name.starts_with("qt_") || name.starts_with('_') || name == "ScrollLeftButton" ||
           name == "ScrollRightButton";
}

// The names of a window's own components: those of another window below it (a dialog whose
// parent it is) are that window's.
void collectNames(const QObject* parent, std::set<std::string>& names) {
    // Depth-first over every descendant; a QDialog child is skipped together with its whole
    // subtree, because each dialog is checked as a window of its own.
    for (const QObject* child : parent->children()) {
        if (qobject_cast<const QDialog*>(child))
            continue;
        // An unnamed object adds no name, but the recursion below still runs for it, so a named
        // widget inside an unnamed container is still collected.
        const std::string name = child->objectName().toStdString();
        if (!name.empty() && !isQtPart(name))
            names.insert(name);
        // Recursing also under Qt's own parts means a named component placed inside one of them is
        // still found.
        collectNames(child, names);
    }
}

// Reports both directions separately: a found name missing from the declaration, and a declared
// name with no object behind it; each mismatch is its own failure message.
void expectDeclaredNamesAreItsComponents(const QWidget& window, const DeclaredWindow& declared) {
    SCOPED_TRACE(declared.window);
    // The window's object name must equal the declared one, so a dialog found by name and a
    // renamed window are both caught.
    EXPECT_EQ(window.objectName().toStdString(), declared.window);
    std::set<std::string> found;
    collectNames(&window, found);
    // Building a set removes duplicates, so a name listed twice in one declaration is counted
    // once.
    const std::set<std::string> names(declared.components.begin(), declared.components.end());
    for (const std::string& name : found)
        EXPECT_TRUE(names.contains(name)) << name << " is a component but not declared";
    for (const std::string& name : names)
        EXPECT_TRUE(found.contains(name)) << name << " is declared but no component";
}

// Each of the twelve windows is looked up and compared against its list; the main window is
// kFormMain itself and every other one is a direct child dialog of it.
TEST(ComponentNames, EveryWindowHasExactlyItsDeclaredComponents) {
    ProgramHarness harness;
    // With the animation file beside the program, the window holds its movie too.
    ASSERT_TRUE(QFile::copy(QString(std::getenv("PV_SOURCE_DIR")) + "/src/app/connection.gif",
                            harness.dir() + "/connection.gif"));
    // The file is copied before start() and the second argument points start-up at that directory,
    // so the window is built with its movie component present.
    harness.start({"us", "", "en_US"}, harness.dir());
    // A window missing from the list above counts too.
    EXPECT_EQ(harness.window().findChildren<QDialog*>(Qt::FindDirectChildrenOnly).size() + 1,
              std::ssize(kWindows));
    // For kFormMain the main window is used directly; every other entry is searched among the main
    // window's direct child dialogs by object name.
    for (const DeclaredWindow& declared : kWindows) {
        QWidget* window = &harness.window();
        // Compares the text, not the pointers, since declared.window and kFormMain may be
        // different pointers to equal strings.
        if (declared.window != std::string_view(main_window::kFormMain))
            window =
                harness.window().findChild<QDialog*>(declared.window, Qt::FindDirectChildrenOnly);
        // ASSERT ends the test at the first missing window, since the check below would
        // dereference it.
        ASSERT_NE(window, nullptr) << declared.window;
        expectDeclaredNamesAreItsComponents(*window, declared);
    }

    // The splash window is built here on its own, not by the harness, and is compared like any
    // other window.
    app::SplashWindow splash(app::Program::windowCount);
    expectDeclaredNamesAreItsComponents(splash, {app_names::kSplash, kSplash});
}

// Every name a routing or state table looks up must be declared for at least one window; the check
// does not care which window.
TEST(ComponentNames, EveryNameATableUsesIsDeclared) {
    // The union of all twelve windows' names; the splash names are not included.
    std::set<std::string> declared;
    for (const DeclaredWindow& window : kWindows)
        declared.insert(window.components.begin(), window.components.end());
    std::vector<std::string_view> used;
    // The dispatch and menu routes, the account and filter command tables, one state's control
    // rows and the menu twins all contribute names.
    for (const app::CommandRoute& row : app::dispatchRoutes())
        used.push_back(row.name);
    for (const app::CommandRoute& row : app::menuRoutes())
        used.push_back(row.name);
    for (const auto& row : accounts::ui::AccountCommands::commandTable())
        used.push_back(row.name);
    for (const auto& row : filters::ui::FilterCommands::commandTable())
        used.push_back(row.name);
    // Only the rows returned for state 0 with the flag true are read here.
    for (const session::ControlEnabled& row : session::controlsForUiState(0, true))
        used.push_back(row.control);
    // Each twin adds two names, its menu item and its button, and both must be declared.
    for (const session::MenuTwin& twin : session::menuTwins()) {
        used.push_back(twin.menuItem);
        used.push_back(twin.button);
    }
    // A std::string is built for each lookup because the set's default comparator takes
    // std::string, not std::string_view.
    for (std::string_view name : used)
        EXPECT_TRUE(declared.contains(std::string(name))) << name << " is used but not declared";
}

} // namespace
} // namespace pv::test
