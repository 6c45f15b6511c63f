/*
 * Maps component names to commands through two constant tables, one for buttons and one for menu
 * items, and connects the main window's widgets to them. DispatchCommand and MenueClick both go
 * through route, which runs the table lookup under runGuarded so that unhandled errors reach
 * AppException. Several rows re-enter the other routine or their own, such as tray items to menu
 * items and menu items to buttons, so each command lives in one row. Those re-entries run nested,
 * and only the outermost route catches.
 */
#include "app/CommandRouter.h"

#include "accounts/ui/AccountCommands.h"
#include "accounts/ui/AccountNames.h"
#include "app/AppException.h"
#include "app/Form_main.h"
#include "app/Program.h"
#include "app/ShellCommands.h"
#include "filters/ui/FilterCommands.h"
#include "filters/ui/FilterNames.h"
#include "lang/MainWindowNames.h"
#include "session/ui/MailboxSession.h"
#include "windows/ui/Form_log.h"

#include <QAbstractButton>
#include <QAction>
#include <QSignalBlocker>

namespace pv::app {
namespace {

namespace account_names = accounts::ui::names;
namespace filter_names = filters::ui::names;
namespace log_names = windows::ui::names;
namespace main_window = lang::main_window;

void dispatch(Program& program, std::string_view name) {
    // Converted with the view's explicit length, so the name needs no terminator.
    DispatchCommand(program, QString::fromLatin1(name.data(), qsizetype(name.size())));
}

// A row whose command belongs to the account or filter commands: the name is handed on to them.
template <const char* Name> constexpr CommandRoute toAccounts() {
    return {Name, [](Program& p) { p.accountCommands().run(Name); }};
}
template <const char* Name> constexpr CommandRoute toFilters() {
    return {Name, [](Program& p) { p.filterCommands().dispatch(Name); }};
}

// Buttons of the filter windows, account dialogs and log window share this table with the main
// window's, so a click in any of them reaches its command by object name alone.
constexpr CommandRoute kDispatchRoutes[] = {
    toFilters<filter_names::kBtnFilterdefCancel>(),
    toFilters<filter_names::kBtnFilterdefOk>(),
    toFilters<filter_names::kBtnFilterCancel>(),
    toFilters<filter_names::kBtnFilterOk>(),
    toFilters<filter_names::kBtnFilterNew>(),
    toFilters<filter_names::kBtnFilterEdit>(),
    toFilters<filter_names::kBtnFilterDelete>(),
    toAccounts<account_names::kBtnOk>(),
    toAccounts<account_names::kBtnPassCancel>(),
    {log_names::kHmenClose, [](Program& p) { p.logWindow().close(); }},
    {log_names::kHmenSave, [](Program& p) { p.logWindow().saveLog(); }},
    toAccounts<account_names::kBtnServerCancel>(),
    toAccounts<account_names::kBtnServerCreate>(),
    toAccounts<account_names::kBtnServerSave>(),
    toAccounts<account_names::kBtnQcCancel>(),
    toAccounts<account_names::kBtnQcConnect>(),
    {main_window::kMemoLog, [](Program& p) { p.shell().showLogWindow(); }},
    toAccounts<main_window::kBtnTreeAdd>(),
    toAccounts<main_window::kBtnTreeDelete>(),
    toAccounts<main_window::kBtnTreeModify>(),
    {main_window::kBtnMarkAll, [](Program& p) { p.session().MarkAll(); }},
    {main_window::kBtnStartClient, [](Program& p) { p.shell().startMailClient(); }},
    {main_window::kBtnCancel, [](Program& p) { p.session().Cancel(); }},
    {main_window::kBtnRestore, [](Program& p) { p.session().Restore(); }},
    toAccounts<main_window::kMenQuickConnect>(),
    {main_window::kBtnMailDelete, [](Program& p) { p.session().DeleteMarked(); }},
    {main_window::kBtnDisconnect, [](Program& p) { p.session().Disconnect(); }},
    {main_window::kBtnConnect, [](Program& p) { p.session().Connect(); }},
};

// Tray items and men_hidelog run MenueClick again under the main menu item's name, and many menu
// items run DispatchCommand with the matching button's name; only the final rows hold the actual
// work.
constexpr CommandRoute kMenuRoutes[] = {
    {main_window::kPopMenAbout, [](Program& p) { MenueClick(p, main_window::kMenAbout); }},
    {main_window::kPopMenTarnholdOnline,
     [](Program& p) { MenueClick(p, main_window::kMenTarnholdOnline); }},
    {main_window::kPopMenClose, [](Program& p) { MenueClick(p, main_window::kMenClose); }},
    {main_window::kMenHidelog, [](Program& p) { MenueClick(p, main_window::kMenLog); }},
    {main_window::kMenAbout, [](Program& p) { p.shell().showAbout(); }},
    {main_window::kMenTarnholdOnline, [](Program& p) { p.shell().openTarnholdOnline(); }},
    {main_window::kMenHowtosupport, [](Program& p) { p.shell().showSupport(); }},
    {main_window::kMenDefaultMailclient, [](Program& p) { p.shell().chooseMailClient(); }},
    {main_window::kMenDisconnect, [](Program& p) { p.shell().toggleDisconnectAfterDeleting(); }},
    {main_window::kMenShowHeader, [](Program& p) { p.shell().toggleShowHeader(); }},
    toFilters<main_window::kMenFilter>(),
    {main_window::kMenPopupMarkall, [](Program& p) { dispatch(p, main_window::kBtnMarkAll); }},
    {main_window::kMenPopupDelete, [](Program& p) { dispatch(p, main_window::kBtnMailDelete); }},
    {main_window::kMenPopupViewmail, [](Program& p) { p.session().OpenMessage(); }},
    {main_window::kMenServerConnect, [](Program& p) { dispatch(p, main_window::kBtnConnect); }},
    {main_window::kMenServerDisconnect,
     [](Program& p) { dispatch(p, main_window::kBtnDisconnect); }},
    {main_window::kMenCancel, [](Program& p) { dispatch(p, main_window::kBtnCancel); }},
    {main_window::kMenClose, [](Program& p) { p.window().close(); }},
    {main_window::kMenSdAdd, [](Program& p) { dispatch(p, main_window::kBtnTreeAdd); }},
    {main_window::kMenSdDelete, [](Program& p) { dispatch(p, main_window::kBtnTreeDelete); }},
    {main_window::kMenSdModify, [](Program& p) { dispatch(p, main_window::kBtnTreeModify); }},
    {main_window::kMenMarkall, [](Program& p) { dispatch(p, main_window::kBtnMarkAll); }},
    {main_window::kMenDelete, [](Program& p) { dispatch(p, main_window::kBtnMailDelete); }},
    {main_window::kMenRestore, [](Program& p) { dispatch(p, main_window::kBtnRestore); }},
    {main_window::kMenShowEmail, [](Program& p) { p.session().OpenMessage(); }},
    {main_window::kMenSmtp, [](Program& p) { p.shell().showSmtpSettings(); }},
    {main_window::kMenLangEng, [](Program& p) { p.shell().chooseLanguage(lang::Language::Eng); }},
    {main_window::kMenLangGer, [](Program& p) { p.shell().chooseLanguage(lang::Language::Ger); }},
    {main_window::kMenListDeleted, [](Program& p) { p.session().showDeletedList(); }},
    {main_window::kMenListEmails, [](Program& p) { p.session().showMailList(); }},
    {main_window::kMenLog, [](Program& p) { p.shell().toggleLog(); }},
};

void route(Program& program, platform::gui::CommandTable<Program> routes, const QString& name) {
    // Forwarding rows call DispatchCommand or MenueClick again from inside this call; runGuarded
    // sees them as nested, so one error prompts once.
    runGuarded([&] { platform::gui::runCommand(routes, program, name); });
}

} // namespace

// Hands out the same arrays the two routines search, in the same order.
platform::gui::CommandTable<Program> dispatchRoutes() {
    return kDispatchRoutes;
}
platform::gui::CommandTable<Program> menuRoutes() {
    return kMenuRoutes;
}

void DispatchCommand(Program& program, const QString& componentName) {
    route(program, kDispatchRoutes, componentName);
}

void MenueClick(Program& program, const QString& itemName) {
    route(program, kMenuRoutes, itemName);
}

void wireMainWindow(Program& program) {
    Form_main& window = program.window();
    // findChildren searches the whole tree, including dialogs parented to the window; the window()
    // test keeps only buttons that sit in the main window itself.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Only the main window's own buttons: the dialogs route theirs through componentClick.
        // The count-only check box is an option, not a command.
        if (button->window() == &window && button->objectName().startsWith("btn_"))
            QObject::connect(button, &QAbstractButton::clicked, &window, [&program, button] {
                DispatchCommand(program, button->objectName());
            });
    }
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        // Menu items are created with the window as parent, while separators belong to their
        // menus; both the separator test and the parent test keep the N1, N2, ... separators out.
        if (name.isEmpty() || action->isSeparator() || action->parent() != &window)
            continue;
        // The quick connect drop-down is a button's menu and routes like a button.
        if (name == main_window::kMenQuickConnect) {
            // The quick connect item is not checkable, so it skips the undo of the check mark done
            // below.
            QObject::connect(action, &QAction::triggered, &window,
                             [&program, name] { DispatchCommand(program, name); });
            continue;
        }
        QObject::connect(action, &QAction::triggered, &window,
                         [&program, action, name](bool checked) {
                             // The commands set check marks themselves (men_hidelog toggles
                             // men_log too), so the menu's own toggle is taken back first.
                             if (action->isCheckable()) {
                                 // Signals are blocked while the toggle is undone, so nothing
                                 // reacts to it. Example: Show Log is checked, a click unchecks it
                                 // and sends checked = false; it is set back to true and toggleLog
                                 // then sets the mark it decides on.
                                 const QSignalBlocker quiet(action);
                                 action->setChecked(!checked);
                             }
                             MenueClick(program, name);
                         });
    }
    // A double click in the log pane routes under the log pane's own component name, like a
    // button.
    QObject::connect(&window, &Form_main::logDoubleClicked, &window,
                     [&program] { DispatchCommand(program, main_window::kMemoLog); });
}

} // namespace pv::app
