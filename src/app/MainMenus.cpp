/*
 * Builds the main window's menu bar, its submenus and four free pop-up menus (quick connect, mail,
 * log, tray), giving every menu, item and separator the object name that routing and captions look
 * up. MenuBuilder parents every menu and action to the window and numbers the separators in the
 * order they are made. The quick connect menu is hung on a tool button that the layout must
 * already have created.
 */
#include "app/MainMenus.h"

#include "lang/MainWindowNames.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace pv::app {

namespace main_window = lang::main_window;

namespace {

class MenuBuilder {
public:
    explicit MenuBuilder(QMainWindow& window) : window_(window) {}

    QMenu* popup(const char* name) {
        // Every menu is parented to the window, not to its parent menu, so findChild on the window
        // reaches each one.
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
        // Every action is parented to the window; wireMainWindow connects only actions with that
        // parent. Taking a QWidget lets items go straight onto the menu bar too.
        auto* action = new QAction(caption, &window_);
        action->setObjectName(name);
        menu->addAction(action);
        return action;
    }
    QAction* checkItem(QWidget* menu, const char* name, const char* caption, bool checked) {
        QAction* action = item(menu, name, caption);
        action->setCheckable(true);
        // Set after setCheckable, since an action that is not checkable cannot hold a check mark.
        action->setChecked(checked);
        return action;
    }
    // Separators carry the names N1, N2, ... in the order they are made.
    void separator(QMenu* menu) {
        // Each call uses the next name, and at() checks that index against the list of separator
        // names.
        menu->addSeparator()->setObjectName(main_window::kSeparators.at(separators_++));
    }

private:
    QMainWindow& window_;
    std::size_t separators_ = 0;
};

} // namespace

void buildMainMenus(QMainWindow& window) {
    MenuBuilder make(window);
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(main_window::kMainMenu);

    QMenu* server = make.head(bar, main_window::kHmenServer, "Server");
    make.item(server, main_window::kMenServerConnect, "Connect");
    make.item(server, main_window::kMenServerDisconnect, "Disconnect");
    make.item(server, main_window::kMenCancel, "Cancel");
    make.separator(server);
    QMenu* serverData = make.sub(server, main_window::kHmenServerData, "Server data");
    make.item(serverData, main_window::kMenSdAdd, "Add");
    // Delete and Modify start disabled; nothing in this builder enables them.
    make.item(serverData, main_window::kMenSdDelete, "Delete")->setEnabled(false);
    make.separator(serverData);
    make.item(serverData, main_window::kMenSdModify, "Modify")->setEnabled(false);
    make.separator(server);
    make.item(server, main_window::kMenClose, "Close");

    QMenu* email = make.head(bar, main_window::kHmenEmail, "E-Mail");
    make.item(email, main_window::kMenMarkall, "Mark all");
    make.item(email, main_window::kMenDelete, "Delete");
    make.item(email, main_window::kMenRestore, "Restore");
    make.item(email, main_window::kMenShowEmail, "Show E-Mail");

    QMenu* options = make.head(bar, main_window::kHmenOptions, "Options");
    // The initial check marks: Show Log starts on, the other two options start off.
    make.checkItem(options, main_window::kMenDisconnect, "Disconnect after deleting", false);
    make.checkItem(options, main_window::kMenLog, "Show Log", true);
    make.checkItem(options, main_window::kMenShowHeader, "Show Header", false);
    make.separator(options);
    make.item(options, main_window::kMenFilter, "Define filter");
    make.item(options, main_window::kMenDefaultMailclient, "Set default Mail Client");
    QMenu* language = make.sub(options, main_window::kHmenLanguage, "Select language");
    // English starts checked and German unchecked.
    make.checkItem(language, main_window::kMenLangEng, "English", true);
    make.checkItem(language, main_window::kMenLangGer, "German", false);
    make.separator(options);
    make.item(options, main_window::kMenSmtp, "SMTP Settings");

    // These two items sit directly on the bar and start hidden; being parented to the window, they
    // are still wired to MenueClick.
    make.item(bar, main_window::kMenListDeleted, "Show deleted eMails")->setVisible(false);
    make.item(bar, main_window::kMenListEmails, "Show eMail list")->setVisible(false);

    QMenu* info = make.head(bar, main_window::kHmenInfo, "?");
    make.item(info, main_window::kMenAbout, "About");
    make.item(info, main_window::kMenTarnholdOnline, "Tarnhold Online");
    make.item(info, main_window::kMenHowtosupport, "How to support the author");

    // A free pop-up, never on the bar, owned by the window.
    QMenu* quickConnect = make.popup(main_window::kPopupMenQuickConnect);
    make.item(quickConnect, main_window::kMenQuickConnect, "Quick Connect");
    // This lookup needs the layout already built; InstantPopup opens the menu on any press of the
    // button.
    auto* arrow = window.findChild<QToolButton*>(main_window::kBtnQuickConnect);
    arrow->setMenu(quickConnect);
    arrow->setPopupMode(QToolButton::InstantPopup);

    QMenu* mail = make.popup(main_window::kPopupMenMail);
    make.item(mail, main_window::kMenPopupMarkall, "Mark all");
    make.item(mail, main_window::kMenPopupDelete, "Delete mail");
    make.separator(mail);
    make.item(mail, main_window::kMenPopupViewmail, "View mail");

    // The log pane's context menu handler in Form_main opens this menu by its name.
    QMenu* log = make.popup(main_window::kPopupMenLog);
    make.item(log, main_window::kMenHidelog, "Hide log");

    // A separate About / Tarnhold Online / Close menu whose items are routed on to the matching
    // main menu items.
    QMenu* tray = make.popup(main_window::kPopupTrayIcon);
    make.item(tray, main_window::kPopMenAbout, "About");
    make.item(tray, main_window::kPopMenTarnholdOnline, "Tarnhold Online");
    make.separator(tray);
    make.item(tray, main_window::kPopMenClose, "Close");
}

} // namespace pv::app
