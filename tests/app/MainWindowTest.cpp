// The main window as start-up builds it: its controls, routing, preferences and shell commands.

#include "app/DefaultLanguage.h"
#include "app/MainWindowLayout.h"
#include "app/ShellCommands.h"
#include "app/TrayController.h"
#include "pop3/FakePop3Server.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMovie>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <stdexcept>

namespace pv::test {
namespace {

// A fresh harness per test; each test calls start() itself so it can add accounts or copy files
// first.
class MainWindowTest : public ::testing::Test {
protected:
    ProgramHarness harness;
};

// The names are searched through the main window's whole tree; menus are widgets, so the popup and
// top menus are in the first list.
TEST_F(MainWindowTest, EveryComponentExistsUnderItsName) {
    harness.start();
    const char* const widgets[] = {"Panel_main_top",
                                   "btn_connect",
                                   "btn_quick_connect",
                                   "btn_disconnect",
                                   "btn_cancel",
                                   "Bevel1",
                                   "Bevel3",
                                   "btn_mark_all",
                                   "btn_mail_delete",
                                   "btn_restore",
                                   "btn_start_client",
                                   "Status_leiste",
                                   "panel_main_right",
                                   "grp_log",
                                   "memo_log",
                                   "panel_main_left",
                                   "Panel_sub_top",
                                   "grp_server",
                                   "tree_POP",
                                   "lbl_account",
                                   "edit_account_used",
                                   "Panel_server",
                                   "btn_tree_add",
                                   "btn_tree_delete",
                                   "Bevel2",
                                   "btn_tree_modify",
                                   "grp_header",
                                   "logo",
                                   "memo_header",
                                   "connection_animation",
                                   "header_nein",
                                   "grp_emails",
                                   "email_list",
                                   "email_list_deleted",
                                   "popup_men_quick_connect",
                                   "popup_men_log",
                                   "popup_men_mail",
                                   "popup_tray_icon",
                                   "hmen_server",
                                   "hmen_server_data",
                                   "hmen_email",
                                   "hmen_options",
                                   "hmen_language",
                                   "hmen_info"};
    // findChild searches recursively, so a name only has to exist somewhere below the main window.
    for (const char* name : widgets)
        EXPECT_NE(harness.window().findChild<QWidget*>(name), nullptr) << name;
    // Menu entries are QActions, not widgets, so they are looked up as actions.
    const char* const items[] = {"men_server_connect",
                                 "men_server_disconnect",
                                 "men_cancel",
                                 "men_sd_add",
                                 "men_sd_delete",
                                 "men_sd_modify",
                                 "men_close",
                                 "men_markall",
                                 "men_delete",
                                 "men_restore",
                                 "men_show_email",
                                 "men_disconnect",
                                 "men_log",
                                 "men_show_header",
                                 "men_filter",
                                 "men_default_mailclient",
                                 "men_lang_eng",
                                 "men_lang_ger",
                                 "men_smtp",
                                 "men_list_deleted",
                                 "men_list_emails",
                                 "men_about",
                                 "men_tarnhold_online",
                                 "men_howtosupport",
                                 "men_quick_connect",
                                 "men_hidelog",
                                 "men_popup_markall",
                                 "men_popup_delete",
                                 "men_popup_viewmail",
                                 "pop_men_about",
                                 "pop_men_tarnhold_online",
                                 "pop_men_close"};
    for (const char* name : items)
        EXPECT_NE(harness.window().findChild<QAction*>(name), nullptr) << name;
}

// Fixed pixel sizes, colours, captions and start-up visibility of the main window after start()
// with no account stored.
TEST_F(MainWindowTest, DesignedLookAndStartState) {
    harness.start();
    EXPECT_EQ(harness.window().windowTitle(), "Pruneview");
    EXPECT_EQ(harness.window().palette().color(QPalette::Window), QColor(0x58, 0x62, 0x7F));
    // The first two log lines written at start-up.
    EXPECT_EQ(harness.logLines(), (QStringList{"Tarnhold", "Pruneview 3.1.0.1"}));
    EXPECT_EQ(harness.get<QToolButton>("btn_connect")->size(), QSize(73, 38));
    EXPECT_EQ(harness.get<QToolButton>("btn_connect")->text(), "Connect");
    EXPECT_EQ(harness.get<QToolButton>("btn_mark_all")->text(), "Mark All");
    EXPECT_EQ(harness.get<QToolButton>("btn_start_client")->text(), "Mail Client");
    EXPECT_EQ(harness.get<QWidget>("panel_main_right")->width(), 194);
    EXPECT_EQ(harness.get<QWidget>("grp_header")->width(), 366);
    EXPECT_EQ(harness.get<QWidget>("Panel_sub_top")->height(), 177);
    EXPECT_EQ(harness.get<QGroupBox>("grp_emails")->title(), " eMails ");
    EXPECT_EQ(harness.get<QCheckBox>("header_nein")->text(),
              "Don't show Sender / Subject / Size / Date");
    // The four status panels are named Status_leiste_0 to Status_leiste_3; for example panel 2 is
    // Status_leiste_2 with width 70.
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_EQ(harness.get<QLabel>(QString("Status_leiste_%1").arg(panel))->width(),
                  (std::array{33, 70, 70, 20})[panel]);
    EXPECT_FALSE(harness.list("email_list")->isHidden());
    EXPECT_TRUE(harness.list("email_list_deleted")->isHidden());
    EXPECT_TRUE(harness.get<QWidget>("memo_header")->isHidden());
    EXPECT_FALSE(harness.action("men_list_deleted")->isVisible());
    EXPECT_FALSE(harness.enabled("btn_start_client"));
    EXPECT_FALSE(harness.enabled("btn_connect")); // no account stored
    EXPECT_TRUE(harness.enabled("btn_quick_connect"));
    const QAbstractItemModel* model = harness.list("email_list")->model();
    QStringList captions;
    // Reads each column's header caption; column 3 is Sender, whose width is checked below.
    for (int column = 0; column < model->columnCount(); ++column)
        captions << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Nr", "Size", "Date", "Sender", "Subject"}));
    EXPECT_EQ(harness.list("email_list")->columnWidth(3), 200);
}

// Checks the colours and cursor of the log pane and that a right-click there opens its menu.
TEST_F(MainWindowTest, TheLogPaneIsNavyOnTheButtonFaceAndOffersHideLog) {
    harness.start();
    auto* pane = harness.get<platform::gui::LogView>("memo_log");
    EXPECT_EQ(pane->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    // The pane's base colour equals the button colour rather than the usual white.
    EXPECT_EQ(pane->palette().color(QPalette::Base), pane->palette().color(QPalette::Button));
    EXPECT_EQ(pane->viewport()->cursor().shape(), Qt::ArrowCursor);
    auto* menu = harness.window().findChild<QMenu*>("popup_men_log");
    const QPoint at(10, 10);
    // The event position is in viewport coordinates and its global position is mapped from it.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, pane->viewport()->mapToGlobal(at));
    // sendEvent delivers at once, so the menu is visible when the next line reads it.
    QApplication::sendEvent(pane->viewport(), &rightClick);
    EXPECT_TRUE(menu->isVisible());
    // The menu holds exactly one action, the hide-log item.
    EXPECT_EQ(menu->actions(), QList<QAction*>{harness.action("men_hidelog")});
    // Hidden again so the popup does not stay open after the test.
    menu->hide();
}

// windowsCreated records the window count after each created window; twelve windows give 1 to 12
// in order.
TEST_F(MainWindowTest, StartSequenceCreatesTheTwelveWindowsInOrder) {
    harness.start();
    EXPECT_EQ(harness.windowsCreated, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    const char* const windows[] = {"Form_log",           "Form_email", "Form_reply",
                                   "Form_smtp_settings", "TAboutBox",  "TForm_support"};
    for (const char* name : windows)
        EXPECT_NE(harness.window().findChild<QDialog*>(name), nullptr) << name;
}

// Needs no start(): the route tables are read directly.
TEST_F(MainWindowTest, RoutingTablesKeepTheirOrder) {
    QStringList dispatch;
    for (const app::CommandRoute& route : app::dispatchRoutes())
        dispatch << QString::fromLatin1(route.name.data(), qsizetype(route.name.size()));
    EXPECT_EQ(dispatch.first(), "btn_filterdef_cancel");
    EXPECT_EQ(dispatch.last(), "btn_connect");
    EXPECT_LT(dispatch.indexOf("men_quick_connect"), dispatch.indexOf("btn_mail_delete"));
    // removeDuplicates returns how many were removed, so 0 means every name is unique.
    EXPECT_EQ(dispatch.size(), 28);
    EXPECT_EQ(dispatch.removeDuplicates(), 0);
    QStringList menu;
    for (const app::CommandRoute& route : app::menuRoutes())
        menu << QString::fromLatin1(route.name.data(), qsizetype(route.name.size()));
    EXPECT_EQ(menu.first(), "pop_men_about");
    EXPECT_EQ(menu.last(), "men_log");
    EXPECT_EQ(menu.size(), 31);
    EXPECT_EQ(menu.removeDuplicates(), 0);
}

// Every men_ action in the main window except men_quick_connect must have a menu route.
TEST_F(MainWindowTest, EveryMenuCommandItemIsRouted) {
    harness.start();
    QStringList routed;
    for (const app::CommandRoute& route : app::menuRoutes())
        routed << QString::fromLatin1(route.name.data(), qsizetype(route.name.size()));
    for (QAction* action : harness.window().findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.startsWith("men_") && name != "men_quick_connect") {
            EXPECT_TRUE(routed.contains(name)) << name.toStdString();
        }
    }
}

// Checks that one click on each dialog button runs its command once, counted by the prompts shown.
TEST_F(MainWindowTest, ADialogsButtonRunsItsCommandOnce) {
    harness.addAccount("home", "pop.example.org", "user", true);
    harness.start();
    // Called for every prompt; only the modal password dialog is answered by clicking its buttons.
    harness.answer = [](const prompts::Request& request) {
        if (request.kind == prompts::Request::Kind::Modal) {
            // OK with an empty password complains (once), then the prompt is cancelled.
            request.dialog->findChild<QPushButton*>("btn_ok")->click();
            request.dialog->findChild<QPushButton*>("btn_pass_cancel")->click();
        }
        return prompts::Response{};
    };
    harness.click("btn_connect");
    // Two prompts: the password dialog itself and the one complaint about the empty password.
    ASSERT_EQ(harness.shown.size(), 2u);
    EXPECT_EQ(harness.shown[0].kind, prompts::Request::Kind::Modal);
    EXPECT_EQ(harness.shown[1].text, "Please enter a valid password");
    // The session logs the start of the connection and its cancelling.
    EXPECT_EQ(harness.sessionLog(), (QStringList{"-- Connecting", "-- Canceled"}));
}

// Names are matched exactly: the upper-case BTN_CONNECT and the unknown men_nothing show no prompt
// and log nothing.
TEST_F(MainWindowTest, UnknownNamesDoNothing) {
    harness.start();
    app::DispatchCommand(harness.program(), "BTN_CONNECT");
    app::MenueClick(harness.program(), "men_nothing");
    EXPECT_TRUE(harness.shown.empty());
    EXPECT_EQ(harness.sessionLog(), QStringList{});
}

// For each state 0 to 4, every control in the state table has the table's enabled value and each
// menu item matches its twin button.
TEST_F(MainWindowTest, UiStatesSetTheTableAndTheMenuTwins) {
    harness.addAccount("home", "pop.example.org", "user", true);
    harness.start();
    // A hidden menu item also reads as disabled; show the two list items to see their state.
    harness.action("men_list_deleted")->setVisible(true);
    harness.action("men_list_emails")->setVisible(true);
    for (int state = 0; state <= 4; ++state) {
        harness.session().SetUiState(state);
        for (const session::ControlEnabled& row : session::controlsForUiState(state, true)) {
            const QString name =
                QString::fromLatin1(row.control.data(), qsizetype(row.control.size()));
            EXPECT_EQ(harness.enabled(name), row.enabled)
                << "state " << state << " " << row.control;
        }
        for (const session::MenuTwin& twin : session::menuTwins())
            EXPECT_EQ(harness.enabled(QString::fromLatin1(twin.menuItem.data())),
                      harness.enabled(QString::fromLatin1(twin.button.data())))
                << twin.menuItem;
    }
    // Out of range: nothing changes but the twins are copied again.
    harness.session().SetUiState(3);
    // Set to 3 first so the state kept after the out-of-range 7 is known.
    harness.session().SetUiState(7);
    EXPECT_EQ(harness.session().uiState(), 3);
    EXPECT_TRUE(harness.enabled("btn_disconnect"));
}

// With one stored account, selecting its top node enables the six commands and selecting its child
// node disables them.
TEST_F(MainWindowTest, TreeSelectionDecidesConnectRemoveAndModify) {
    harness.addAccount("home", "pop.example.org", "user", true);
    harness.start();
    auto* tree = harness.get<QTreeWidget>("tree_POP");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    // The selected account's name is shown upper-cased: "home" becomes "HOME".
    EXPECT_EQ(harness.get<QLineEdit>("edit_account_used")->text(), "HOME");
    const char* const commands[] = {"btn_tree_delete", "btn_tree_modify", "men_sd_delete",
                                    "men_sd_modify",   "btn_connect",     "men_server_connect"};
    for (const char* name : commands)
        EXPECT_TRUE(harness.enabled(name)) << name;
    // child(0) of the account node is the server node.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)); // the server node
    for (const char* name : commands)
        EXPECT_FALSE(harness.enabled(name)) << name;
    // Enter with a child node selected does nothing.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter with the server node selected leaves the session log empty.
    QApplication::sendEvent(tree, &enter);
    EXPECT_EQ(harness.sessionLog(), QStringList{});
    tree->setCurrentItem(tree->topLevelItem(0));
    for (const char* name : commands)
        EXPECT_TRUE(harness.enabled(name)) << name;
    // Removing the last account disables them again.
    harness.click("btn_tree_delete");
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    for (const char* name : commands)
        EXPECT_FALSE(harness.enabled(name)) << name;
}

// Return on the tree connects to the fake server with the stored account.
TEST_F(MainWindowTest, EnterInTheTreeConnects) {
    FakePop3Server server;
    server.addMessage("Subject: one\r\n\r\nx\r\n");
    harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
    harness.start();
    // The fake server's port is set after start() and before the connect.
    harness.usePort(server.portText());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(harness.get<QTreeWidget>("tree_POP"), &enter);
    EXPECT_EQ(harness.session().uiState(), session::ui_state::Connected);
}

TEST_F(MainWindowTest, ConnectionAnimationRunsWhileConnectingWhenItsFileIsThere) {
    ASSERT_TRUE(QFile::copy(QString(std::getenv("PV_SOURCE_DIR")) + "/src/app/connection.gif",
                            harness.dir() + "/connection.gif"));
    FakePop3Server server;
    harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
    harness.start({"us", "", "en_US"}, harness.dir());
    harness.usePort(server.portText());
    auto* animation = harness.get<QLabel>("connection_animation");
    ASSERT_NE(animation->movie(), nullptr);
    EXPECT_TRUE(animation->isHidden());
    bool runningWhileConnecting = false;
    // Runs for each line sent to the server; at the line starting with USER it records whether the
    // animation is shown and its movie running.
    harness.program().pop().OnSendTextToSocket = [&](pop3::Sender, const std::string& line) {
        // rfind with position 0 only matches at the start, so this tests that the line begins with
        // USER.
        if (line.rfind("USER", 0) == 0)
            runningWhileConnecting =
                !animation->isHidden() && animation->movie()->state() == QMovie::Running;
    };
    harness.click("btn_connect");
    EXPECT_TRUE(runningWhileConnecting);
    // Once the connect is finished the animation is hidden again.
    EXPECT_TRUE(animation->isHidden());
}

// Without the file copied beside the program, the label gets no movie.
TEST_F(MainWindowTest, NoAnimationFileLeavesTheAnimationEmpty) {
    harness.start({"us", "", "en_US"}, harness.dir());
    EXPECT_EQ(harness.get<QLabel>("connection_animation")->movie(), nullptr);
}

} // namespace
} // namespace pv::test
