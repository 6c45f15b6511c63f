#include "app/CommandRouter.h"

#include "accounts/ui/AccountCommands.h"
#include "app/AppException.h"
#include "app/Form_main.h"
#include "app/Program.h"
#include "app/ShellCommands.h"
#include "filters/ui/FilterCommands.h"
#include "session/ui/MailboxSession.h"
#include "windows/ui/Form_log.h"

#include <QAbstractButton>
#include <QAction>
#include <QSignalBlocker>

namespace pv::app {
namespace {

void dispatch(Program& program, std::string_view name) {
    DispatchCommand(program, QString::fromLatin1(name.data(), qsizetype(name.size())));
}

void filters(Program& p, const char* name) {
    p.filterCommands().dispatch(name);
}
void accounts(Program& p, const char* name) {
    p.accountCommands().run(name);
}

constexpr CommandRoute kDispatchRoutes[] = {
    {"btn_filterdef_cancel", [](Program& p) { filters(p, "btn_filterdef_cancel"); }},
    {"btn_filterdef_ok", [](Program& p) { filters(p, "btn_filterdef_ok"); }},
    {"btn_filter_cancel", [](Program& p) { filters(p, "btn_filter_cancel"); }},
    {"btn_filter_ok", [](Program& p) { filters(p, "btn_filter_ok"); }},
    {"btn_filter_new", [](Program& p) { filters(p, "btn_filter_new"); }},
    {"btn_filter_edit", [](Program& p) { filters(p, "btn_filter_edit"); }},
    {"btn_filter_delete", [](Program& p) { filters(p, "btn_filter_delete"); }},
    {"btn_ok", [](Program& p) { accounts(p, "btn_ok"); }},
    {"btn_pass_cancel", [](Program& p) { accounts(p, "btn_pass_cancel"); }},
    {"hmen_close", [](Program& p) { p.logWindow().close(); }},
    {"hmen_save", [](Program& p) { p.logWindow().saveLog(); }},
    {"btn_server_cancel", [](Program& p) { accounts(p, "btn_server_cancel"); }},
    {"btn_server_create", [](Program& p) { accounts(p, "btn_server_create"); }},
    {"btn_server_save", [](Program& p) { accounts(p, "btn_server_save"); }},
    {"btn_qc_cancel", [](Program& p) { accounts(p, "btn_qc_cancel"); }},
    {"btn_qc_connect", [](Program& p) { accounts(p, "btn_qc_connect"); }},
    {"memo_log", [](Program& p) { p.shell().showLogWindow(); }},
    {"btn_tree_add", [](Program& p) { accounts(p, "btn_tree_add"); }},
    {"btn_tree_delete", [](Program& p) { accounts(p, "btn_tree_delete"); }},
    {"btn_tree_modify", [](Program& p) { accounts(p, "btn_tree_modify"); }},
    {"btn_mark_all", [](Program& p) { p.session().MarkAll(); }},
    {"btn_start_client", [](Program& p) { p.shell().startMailClient(); }},
    {"btn_cancel", [](Program& p) { p.session().Cancel(); }},
    {"btn_restore", [](Program& p) { p.session().Restore(); }},
    {"men_quick_connect", [](Program& p) { accounts(p, "men_quick_connect"); }},
    {"btn_mail_delete", [](Program& p) { p.session().DeleteMarked(); }},
    {"btn_disconnect", [](Program& p) { p.session().Disconnect(); }},
    {"btn_connect", [](Program& p) { p.session().Connect(); }},
};

constexpr CommandRoute kMenuRoutes[] = {
    {"pop_men_about", [](Program& p) { MenueClick(p, "men_about"); }},
    {"pop_men_tarnhold_online", [](Program& p) { MenueClick(p, "men_tarnhold_online"); }},
    {"pop_men_close", [](Program& p) { MenueClick(p, "men_close"); }},
    {"men_hidelog", [](Program& p) { MenueClick(p, "men_log"); }},
    {"men_about", [](Program& p) { p.shell().showAbout(); }},
    {"men_tarnhold_online", [](Program& p) { p.shell().openTarnholdOnline(); }},
    {"men_howtosupport", [](Program& p) { p.shell().showSupport(); }},
    {"men_default_mailclient", [](Program& p) { p.shell().chooseMailClient(); }},
    {"men_disconnect", [](Program& p) { p.shell().toggleDisconnectAfterDeleting(); }},
    {"men_show_header", [](Program& p) { p.shell().toggleShowHeader(); }},
    {"men_filter", [](Program& p) { p.filterCommands().dispatch("men_filter"); }},
    {"men_popup_markall", [](Program& p) { dispatch(p, "btn_mark_all"); }},
    {"men_popup_delete", [](Program& p) { dispatch(p, "btn_mail_delete"); }},
    {"men_popup_viewmail", [](Program& p) { p.session().OpenMessage(); }},
    {"men_server_connect", [](Program& p) { dispatch(p, "btn_connect"); }},
    {"men_server_disconnect", [](Program& p) { dispatch(p, "btn_disconnect"); }},
    {"men_cancel", [](Program& p) { dispatch(p, "btn_cancel"); }},
    {"men_close", [](Program& p) { p.window().close(); }},
    {"men_sd_add", [](Program& p) { dispatch(p, "btn_tree_add"); }},
    {"men_sd_delete", [](Program& p) { dispatch(p, "btn_tree_delete"); }},
    {"men_sd_modify", [](Program& p) { dispatch(p, "btn_tree_modify"); }},
    {"men_markall", [](Program& p) { dispatch(p, "btn_mark_all"); }},
    {"men_delete", [](Program& p) { dispatch(p, "btn_mail_delete"); }},
    {"men_restore", [](Program& p) { dispatch(p, "btn_restore"); }},
    {"men_show_email", [](Program& p) { p.session().OpenMessage(); }},
    {"men_smtp", [](Program& p) { p.shell().showSmtpSettings(); }},
    {"men_lang_eng", [](Program& p) { p.shell().chooseLanguage(lang::Language::Eng); }},
    {"men_lang_ger", [](Program& p) { p.shell().chooseLanguage(lang::Language::Ger); }},
    {"men_list_deleted", [](Program& p) { p.session().showDeletedList(); }},
    {"men_list_emails", [](Program& p) { p.session().showMailList(); }},
    {"men_log", [](Program& p) { p.shell().toggleLog(); }},
};

void route(Program& program, platform::gui::CommandTable<Program> routes, const QString& name) {
    runGuarded([&] { platform::gui::runCommand(routes, program, name); });
}

} // namespace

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
        if (name.isEmpty() || action->isSeparator() || action->parent() != &window)
            continue;
        // The quick connect drop-down is a button's menu and routes like a button.
        if (name == "men_quick_connect") {
            QObject::connect(action, &QAction::triggered, &window,
                             [&program, name] { DispatchCommand(program, name); });
            continue;
        }
        QObject::connect(action, &QAction::triggered, &window,
                         [&program, action, name](bool checked) {
                             // The commands set check marks themselves (men_hidelog toggles
                             // men_log too), so the menu's own toggle is taken back first.
                             if (action->isCheckable()) {
                                 const QSignalBlocker quiet(action);
                                 action->setChecked(!checked);
                             }
                             MenueClick(program, name);
                         });
    }
    QObject::connect(&window, &Form_main::logDoubleClicked, &window,
                     [&program] { DispatchCommand(program, "memo_log"); });
}

} // namespace pv::app
