#include "app/MainMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace pv::app {
namespace {

class MenuBuilder {
public:
    explicit MenuBuilder(QMainWindow& window) : window_(window) {}

    QMenu* popup(const char* name) {
        auto* menu = new QMenu(&window_);
        menu->setObjectName(name);
        return menu;
    }
    QMenu* head(QMenuBar* bar, const char* name, const char* caption) {
        QMenu* menu = popup(name);
        menu->setTitle(caption);
        bar->addMenu(menu);
        return menu;
    }
    QMenu* sub(QMenu* parent, const char* name, const char* caption) {
        QMenu* menu = popup(name);
        menu->setTitle(caption);
        parent->addMenu(menu);
        return menu;
    }
    QAction* item(QWidget* menu, const char* name, const char* caption) {
        auto* action = new QAction(caption, &window_);
        action->setObjectName(name);
        menu->addAction(action);
        return action;
    }
    QAction* checkItem(QWidget* menu, const char* name, const char* caption, bool checked) {
        QAction* action = item(menu, name, caption);
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    }
    // Separators carry the names N1, N2, ... in the order they are made.
    void separator(QMenu* menu) {
        menu->addSeparator()->setObjectName(QString("N%1").arg(++separators_));
    }

private:
    QMainWindow& window_;
    int separators_ = 0;
};

} // namespace

void buildMainMenus(QMainWindow& window) {
    MenuBuilder make(window);
    QMenuBar* bar = window.menuBar();
    bar->setObjectName("MainMenu");

    QMenu* server = make.head(bar, "hmen_server", "Server");
    make.item(server, "men_server_connect", "Connect");
    make.item(server, "men_server_disconnect", "Disconnect");
    make.item(server, "men_cancel", "Cancel");
    make.separator(server);
    QMenu* serverData = make.sub(server, "hmen_server_data", "Server data");
    make.item(serverData, "men_sd_add", "Add");
    make.item(serverData, "men_sd_delete", "Delete")->setEnabled(false);
    make.separator(serverData);
    make.item(serverData, "men_sd_modify", "Modify")->setEnabled(false);
    make.separator(server);
    make.item(server, "men_close", "Close");

    QMenu* email = make.head(bar, "hmen_email", "E-Mail");
    make.item(email, "men_markall", "Mark all");
    make.item(email, "men_delete", "Delete");
    make.item(email, "men_restore", "Restore");
    make.item(email, "men_show_email", "Show E-Mail");

    QMenu* options = make.head(bar, "hmen_options", "Options");
    make.checkItem(options, "men_disconnect", "Disconnect after deleting", false);
    make.checkItem(options, "men_log", "Show Log", true);
    make.checkItem(options, "men_show_header", "Show Header", false);
    make.separator(options);
    make.item(options, "men_filter", "Define filter");
    make.item(options, "men_default_mailclient", "Set default Mail Client");
    QMenu* language = make.sub(options, "hmen_language", "Select language");
    make.checkItem(language, "men_lang_eng", "English", true);
    make.checkItem(language, "men_lang_ger", "German", false);
    make.separator(options);
    make.item(options, "men_smtp", "SMTP Settings");

    make.item(bar, "men_list_deleted", "Show deleted eMails")->setVisible(false);
    make.item(bar, "men_list_emails", "Show eMail list")->setVisible(false);

    QMenu* info = make.head(bar, "hmen_info", "?");
    make.item(info, "men_about", "About");
    make.item(info, "men_tarnhold_online", "Tarnhold Online");
    make.item(info, "men_howtosupport", "How to support the author");

    QMenu* quickConnect = make.popup("popup_men_quick_connect");
    make.item(quickConnect, "men_quick_connect", "Quick Connect");
    auto* arrow = window.findChild<QToolButton*>("btn_quick_connect");
    arrow->setMenu(quickConnect);
    arrow->setPopupMode(QToolButton::InstantPopup);

    QMenu* mail = make.popup("popup_men_mail");
    make.item(mail, "men_popup_markall", "Mark all");
    make.item(mail, "men_popup_delete", "Delete mail");
    make.separator(mail);
    make.item(mail, "men_popup_viewmail", "View mail");

    QMenu* log = make.popup("popup_men_log");
    make.item(log, "men_hidelog", "Hide log");

    QMenu* tray = make.popup("popup_tray_icon");
    make.item(tray, "pop_men_about", "About");
    make.item(tray, "pop_men_tarnhold_online", "Tarnhold Online");
    make.separator(tray);
    make.item(tray, "pop_men_close", "Close");
}

} // namespace pv::app
