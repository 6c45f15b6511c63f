// The mailbox session in the real main window, against the fake POP3 server.

#include "pop3/FakePop3Server.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"
#include "session/ui/SessionMail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QTreeWidget>
#include <algorithm>

namespace pv::test {
namespace {

// Each test gets a fresh fake server and harness. Members are destroyed in reverse order, so the
// harness and its connection go away before the server they point at.
class SessionWorkflowTest : public ::testing::Test {
protected:
    // Message n on the server holds mail(n), numbered from 1, so row texts and DELE numbers match
    // the loop counter. With a count of 0 nothing is added.
    void fill(int count) {
        for (int n = 1; n <= count; ++n)
            server.addMessage(mail(n));
    }
    // An account with a stored password, started and pointed at the server.
    void startWithAccount() {
        // The account name is stored and shown in upper case ("HOME"), and the stored record keeps
        // the saved-password flag and the password as separate '|' fields.
        harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
        harness.start();
        // The port is applied after start(), as the server's port in text form.
        harness.usePort(server.portText());
    }
    // Compared against the session::ui_state constants, such as Connected while the mailbox is
    // open and Idle once the connection is gone.
    int state() { return harness.session().uiState(); }

    FakePop3Server server;
    ProgramHarness harness;
};

TEST_F(SessionWorkflowTest, FullRoundFetchSortMarkDeleteRestore) {
    fill(10);
    startWithAccount();
    harness.click("btn_connect");

    // Three connecting lines, then two lines per header. With 10 messages that is 3 + 20 = 23
    // entries, and the count is reused below to slice off the fetch part of the log.
    QStringList expected{"-- Connecting", "-- Connecting to127.0.0.1,", "   please wait ...."};
    for (int n = 1; n <= 10; ++n)
        expected << QString("-- Retrieving header #%1").arg(n) << "-- Reading header information";
    EXPECT_EQ(harness.sessionLog(), expected);
    EXPECT_EQ(state(), session::ui_state::Connected);
    // Status field 1 holds the message count.
    EXPECT_EQ(harness.statusText(1), "10 Mails");
    EXPECT_EQ(harness.get<QLineEdit>("edit_account_used")->text(), "HOME");

    // Row texts: the size comes from LIST, date, sender and subject from the header.
    EXPECT_EQ(harness.cell("email_list", 0, 0), "1");
    // The size cell is the byte count of mail(1) followed by " Byte".
    EXPECT_EQ(harness.cell("email_list", 0, 1),
              QString::fromStdString(std::to_string(mail(1).size()) + " Byte"));
    EXPECT_EQ(harness.cell("email_list", 0, 2), "07 Dec 2026");
    EXPECT_EQ(harness.cell("email_list", 0, 3), "Sender 1 <s@example.org>");
    EXPECT_EQ(harness.cell("email_list", 0, 4), "Subject 1");
    // Only headers are fetched: TOP n 0 and one LIST per message.
    const auto commands = server.commands();
    // The first header request is for message 1 with zero body lines, which asks for the header
    // only.
    EXPECT_EQ(verbsOf(commands, "TOP").front(), "TOP 1 0");
    // Ten commands match "list", one per message, for the ten sizes.
    EXPECT_EQ(verbsOf(commands, "list").size(), 10u);
    // No RETR means no message body was ever downloaded.
    EXPECT_TRUE(verbsOf(commands, "RETR").empty());

    // Sorting is by text: 10 comes before 2.
    harness.list("email_list")->header()->sectionClicked(0);
    EXPECT_EQ(harness.column("email_list", 0),
              (QStringList{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));

    // Mark messages 2 and 5 (rows 2 and 5 after sorting) and delete: the last row goes first.
    harness.selectRows({2, 5});
    harness.click("btn_mail_delete");
    // The deletions go from the highest message number down: 5 before 2.
    EXPECT_EQ(verbsOf(server.commands(), "DELE"), (std::vector<std::string>{"DELE 5", "DELE 2"}));
    // mid(23) drops the fetch lines, leaving two per-message lines and the summary.
    EXPECT_EQ(harness.sessionLog().mid(expected.size()),
              (QStringList{"-- Deleting mail #5", "-- Deleting mail #2",
                           "-- Marked mails were deleted"}));
    // Status field 4 keeps the last per-message line, not the summary.
    EXPECT_EQ(harness.statusText(4), "-- Deleting mail #2");
    // The deleted list records rows in the order they were deleted.
    EXPECT_EQ(harness.column("email_list_deleted", 0), (QStringList{"5", "2"}));
    // 10 rows minus 2 deleted leaves 8.
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 8);
    EXPECT_TRUE(harness.action("men_list_deleted")->isVisible());
    EXPECT_TRUE(harness.enabled("btn_restore"));
    EXPECT_TRUE(harness.enabled("men_restore"));

    // The deleted list shows in place of the mailbox's, and Delete is off there.
    harness.trigger("men_list_deleted");
    EXPECT_TRUE(harness.list("email_list")->isHidden());
    EXPECT_FALSE(harness.list("email_list_deleted")->isHidden());
    // Delete has nothing to act on while the deleted list is shown, so both the button and the
    // menu entry are off.
    EXPECT_FALSE(harness.enabled("btn_mail_delete"));
    EXPECT_FALSE(harness.enabled("men_delete"));
    harness.trigger("men_list_emails");
    EXPECT_FALSE(harness.list("email_list")->isHidden());
    EXPECT_TRUE(harness.enabled("btn_mail_delete"));

    // Restore: RSET, then QUIT; the server deletes nothing; the rows stay on screen.
    harness.click("btn_restore");
    // Quitting completes asynchronously, so the test polls until QUIT is the last command the
    // server received.
    EXPECT_TRUE(harness.waitFor([&] { return server.commands().back() == "QUIT"; }));
    const auto last = server.commands();
    // RSET comes just before QUIT, so the server drops its deletion marks and still holds all 10
    // messages.
    EXPECT_EQ(last[last.size() - 2], "RSET ");
    EXPECT_EQ(server.messages().size(), 10u);
    EXPECT_EQ(state(), session::ui_state::Idle);
    // Restore does not list the mailbox again: the 8 remaining rows stay as they were.
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 8);
    EXPECT_TRUE(harness.enabled("grp_server"));
    EXPECT_FALSE(harness.get<QLabel>("logo")->isHidden());
}

// Disconnecting sends QUIT, and the server then carries out the marked deletions.
TEST_F(SessionWorkflowTest, DisconnectCarriesOutTheDeletions) {
    fill(3);
    startWithAccount();
    harness.click("btn_connect");
    // Without a sort, rows 0 and 2 are messages 1 and 3, which leaves only mail(2).
    harness.selectRows({0, 2});
    harness.click("btn_mail_delete");
    harness.click("btn_disconnect");
    // The server removes messages only after QUIT, so the count is polled.
    EXPECT_TRUE(harness.waitFor([&] { return server.messages().size() == 1u; }));
    EXPECT_EQ(server.commands().back(), "QUIT");
    EXPECT_EQ(server.messages().front(), mail(2));
    EXPECT_EQ(state(), session::ui_state::Idle);
}

// Here men_disconnect is triggered before connecting. The delete alone then leads to QUIT, with no
// click on Disconnect.
TEST_F(SessionWorkflowTest, DisconnectAfterDeletingQuitsAtOnce) {
    fill(2);
    startWithAccount();
    harness.trigger("men_disconnect");
    harness.click("btn_connect");
    harness.selectRows({1});
    harness.click("btn_mail_delete");
    EXPECT_TRUE(harness.waitFor([&] { return server.commands().back() == "QUIT"; }));
    // Row 1 was message 2, so one message remains on the server.
    EXPECT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(harness.sessionLog().back(), "Your connection has been terminated.");
    EXPECT_EQ(state(), session::ui_state::Idle);
    // Once idle, Restore and the deleted-list menu entry are gone, since the deletions were
    // already carried out.
    EXPECT_FALSE(harness.enabled("btn_restore"));
    EXPECT_FALSE(harness.action("men_list_deleted")->isVisible());
}

// An empty selection sends no DELE, but it still logs the summary and enables Restore.
TEST_F(SessionWorkflowTest, DeleteWithoutMarkedRowsStillEnablesRestore) {
    fill(2);
    startWithAccount();
    harness.click("btn_connect");
    harness.selectRows({});
    harness.click("btn_mail_delete");
    EXPECT_TRUE(verbsOf(server.commands(), "DELE").empty());
    EXPECT_EQ(harness.sessionLog().back(), "-- Marked mails were deleted");
    EXPECT_TRUE(harness.enabled("btn_restore"));
}

TEST_F(SessionWorkflowTest, DeletingEveryRowDisablesMarkAndDelete) {
    fill(2);
    startWithAccount();
    harness.click("btn_connect");
    harness.click("btn_mark_all");
    harness.click("btn_mail_delete");
    // Mark all selects both rows. They are deleted from the highest number down, and with no rows
    // left Mark all and Delete turn off.
    EXPECT_EQ(verbsOf(server.commands(), "DELE"), (std::vector<std::string>{"DELE 2", "DELE 1"}));
    EXPECT_FALSE(harness.enabled("btn_mark_all"));
    EXPECT_FALSE(harness.enabled("btn_mail_delete"));
    EXPECT_TRUE(harness.enabled("btn_restore"));
}

TEST_F(SessionWorkflowTest, CancelDuringTheFetchStopsBeforeTheNextHeader) {
    fill(10);
    startWithAccount();
    // Press Cancel while header 3 is on its way: header 3 is completed and listed.
    harness.program().pop().OnAwaitingReply = [&](pop3::Sender, const std::string& line) {
        if (line == "TOP 3 0\r\n")
            harness.click("btn_cancel");
    };
    harness.click("btn_connect");
    if (!pipelinedRun()) // sent ahead, later headers were asked for before the click
        EXPECT_EQ(verbsOf(server.commands(), "TOP").back(), "TOP 3 0");
    // Only the headers up to the one in flight are listed: 3 of the 10 messages.
    EXPECT_EQ(harness.column("email_list", 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(state(), session::ui_state::Connected);
    // Nothing was deleted, so Restore stays off.
    EXPECT_FALSE(harness.enabled("btn_restore"));
    // After the stopped fetch, exactly one row is selected: the first.
    const auto selected = harness.list("email_list")->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 0);
}

TEST_F(SessionWorkflowTest, ServerMenuCancelActsLikeTheButton) {
    fill(4);
    startWithAccount();
    // The same hook, triggering the menu entry while header 2 is awaited.
    harness.program().pop().OnAwaitingReply = [&](pop3::Sender, const std::string& line) {
        if (line == "TOP 2 0\r\n")
            harness.trigger("men_cancel");
    };
    harness.click("btn_connect");
    // Headers 1 and 2 are listed, as with the Cancel button.
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 2);
}

TEST_F(SessionWorkflowTest, EmptyMailbox) {
    // No messages are added, so the server's mailbox is empty.
    startWithAccount();
    harness.click("btn_connect");
    // Status field 2 holds the total size, 0 Byte for an empty mailbox.
    EXPECT_EQ(harness.statusText(1), "0 Mails");
    EXPECT_EQ(harness.statusText(2), "0 Byte");
    const QStringList log = harness.sessionLog();
    // With nothing to delete, the session ends by itself and logs why.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"There is no need to delete e-mails.",
                                                    "Your connection has been terminated."}));
    // The session sends QUIT on its own, without a click on Disconnect.
    EXPECT_TRUE(harness.waitFor([&] { return server.commands().back() == "QUIT"; }));
    EXPECT_EQ(state(), session::ui_state::Idle);
}

TEST_F(SessionWorkflowTest, ServerClosingTheConnectionWhileConnected) {
    // A separate server held by a unique_ptr, so the test can destroy it while connected. The
    // fixture's server is not used.
    auto closing = std::make_unique<FakePop3Server>();
    closing->addMessage(mail(1));
    closing->addMessage(mail(2));
    harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
    harness.start();
    harness.usePort(closing->portText());
    harness.click("btn_connect");
    ASSERT_EQ(state(), session::ui_state::Connected);

    // Destroying the fake server closes the connection from the server's side.
    closing.reset();
    // The session notices the closed connection asynchronously, so the state is polled.
    EXPECT_TRUE(harness.waitFor([&] { return state() == session::ui_state::Idle; }));
    EXPECT_FALSE(harness.get<QLabel>("logo")->isHidden());
    EXPECT_TRUE(harness.get<QWidget>("memo_header")->isHidden());
    // The listed rows survive the lost connection.
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 2);
    EXPECT_FALSE(harness.enabled("btn_disconnect"));
    // A server that goes away produces no message box.
    EXPECT_TRUE(harness.shown.empty());
}

TEST_F(SessionWorkflowTest, ConnectionThatCannotBeOpened) {
    // The port from RefusingPort refuses connections, so the socket fails to open.
    RefusingPort refusing;
    harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
    harness.start();
    harness.usePort(std::to_string(refusing.port()));
    harness.click("btn_connect");
    // mid(3) skips the three connecting lines, leaving the socket error and the advice lines.
    const QStringList log = harness.sessionLog();
    // The client reports the failed socket first, with the connection's own reason.
    EXPECT_EQ(log.mid(3), (QStringList{
                              "POP: Connection refused",
                              "POP: A connection to the pop3 server cannot be established !!!!",
                              "POP   - Are you connected to the Internet?",
                              "POP   - Do you use the correct server namen?",
                              "POP   - Are you behind a firewall?",
                              "POP   - Maybe the server is temporarily not available!",
                          }));
    // Exactly one message box points the user to the log.
    ASSERT_EQ(harness.shown.size(), 1u);
    EXPECT_EQ(harness.shown[0].text, "No connection to the server possible,\ncheck the log!");
    EXPECT_EQ(state(), session::ui_state::Idle);
    EXPECT_TRUE(harness.enabled("btn_connect"));
}

struct RefusedLoginCase {
    const char* name;
    // The whole reply line, including the "-ERR " prefix.
    const char* refusal; // the server's answer to PASS
    // Whether the stored account record still holds the password after the refusal.
    bool passwordKept;
};

class RefusedLoginTest : public SessionWorkflowTest,
                         public ::testing::WithParamInterface<RefusedLoginCase> {};

TEST_P(RefusedLoginTest, StoredPasswordIsDroppedUnlessTheRefusalIsTemporary) {
    server.addMessage(mail(1));
    // The server answers PASS with the case's refusal line, CRLF-terminated.
    server.on("PASS", Pop3Action::reply(std::string(GetParam().refusal) + "\r\n"));
    startWithAccount();
    harness.click("btn_connect");

    const QStringList log = harness.sessionLog();
    // mid(5) drops the five characters of "-ERR ": "-ERR Authentication failed." becomes "POP:
    // Authentication failed.".
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"POP: " + QString(GetParam().refusal).mid(5),
                                                    "Your connection has been terminated."}));
    ASSERT_EQ(harness.shown.size(), 1u);
    EXPECT_EQ(harness.shown[0].text, "Your connection has been terminated.");
    EXPECT_EQ(state(), session::ui_state::Idle);
    const std::vector<std::string> stored = harness.storedAccounts();
    ASSERT_EQ(stored.size(), 1u);
    // A kept password ends the record with "secret|". A dropped one leaves the record ending right
    // after the flag field.
    EXPECT_EQ(stored[0], GetParam().passwordKept ? "HOME|127.0.0.1|user|true|secret|"
                                                 : "HOME|127.0.0.1|user|true|");
}

// Only the plain refusal drops the password. The three with a bracketed code in the reply keep it.
// Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedLoginTest,
    ::testing::Values(RefusedLoginCase{"wrong_password", "-ERR Authentication failed.", false},
                      RefusedLoginCase{"mailbox_in_use", "-ERR [IN-USE] Mailbox locked.", true},
                      RefusedLoginCase{"login_delay", "-ERR [LOGIN-DELAY] Wait a while.", true},
                      RefusedLoginCase{"server_busy", "-ERR [SYS/TEMP] Try again later.", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TypedPasswordCase {
    const char* name;
    bool savePassword;
    // The password the server accepts. The dialog always types "secret".
    const char* serverPassword;
    // The UI state expected after the connect attempt.
    int expectedState;
    // The single account record expected in storage afterwards.
    const char* storedAfter;
};

class TypedPasswordTest : public SessionWorkflowTest,
                          public ::testing::WithParamInterface<TypedPasswordCase> {};

TEST_P(TypedPasswordTest, PromptAndRemember) {
    server.addMessage(mail(1));
    server.setLogin("user", GetParam().serverPassword);
    // No password is stored, so connecting opens the modal password prompt.
    harness.addAccount("home", FakePop3Server::host(), "user", GetParam().savePassword);
    harness.start();
    harness.usePort(server.portText());
    // The callback answers each prompt. For the modal one, it types the password and confirms.
    // Every prompt gets a default Response.
    harness.answer = [](const prompts::Request& request) {
        if (request.kind == prompts::Request::Kind::Modal) {
            request.dialog->findChild<QLineEdit*>("edit_password")->setText("secret");
            request.dialog->findChild<QPushButton*>("btn_ok")->click();
        }
        return prompts::Response{};
    };
    harness.click("btn_connect");
    EXPECT_EQ(state(), GetParam().expectedState);
    // Exactly one PASS goes out, carrying the typed password.
    EXPECT_EQ(verbsOf(server.commands(), "PASS"), (std::vector<std::string>{"PASS secret"}));
    EXPECT_EQ(harness.storedAccounts(), (std::vector<std::string>{GetParam().storedAfter}));
}

// Saving on with an accepted password stores it. Saving off stores nothing. A refused password is
// not stored even with saving on.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedPasswordTest,
    ::testing::Values(TypedPasswordCase{"remembered", true, "secret", session::ui_state::Connected,
                                        "HOME|127.0.0.1|user|true|secret|"},
                      TypedPasswordCase{"not_saved", false, "secret", session::ui_state::Connected,
                                        "HOME|127.0.0.1|user|false|"},
                      TypedPasswordCase{"refused_is_not_remembered", true, "other",
                                        session::ui_state::Idle, "HOME|127.0.0.1|user|true|"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionWorkflowTest, CancelledPasswordPromptDoesNotContactTheServer) {
    // No saved password, so a prompt is needed before any connection.
    harness.addAccount("home", FakePop3Server::host(), "user", false);
    harness.start();
    harness.usePort(server.portText());
    harness.answer = [](const prompts::Request& request) {
        if (request.kind == prompts::Request::Kind::Modal)
            request.dialog->findChild<QPushButton*>("btn_pass_cancel")->click();
        return prompts::Response{};
    };
    harness.click("btn_connect");
    EXPECT_EQ(harness.sessionLog(), (QStringList{"-- Connecting", "-- Canceled"}));
    // The server never saw a connection.
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(state(), session::ui_state::Idle);
    EXPECT_TRUE(harness.enabled("grp_server"));
}

// The password would travel unencrypted to another machine: asked first, and a No contacts
// nobody and stores nothing.
TEST_F(SessionWorkflowTest, NoEncryptionToAnotherMachineIsConfirmedFirst) {
    // A host name other than this machine.
    harness.addAccount("home", "pop.example.org", "user", true, "secret");
    harness.start();
    const auto before = harness.storedAccounts();
    harness.click("btn_connect");
    // No answer callback is set here, so the Yes/No question gets the harness's default reply. As
    // the log shows, that cancels the connection.
    ASSERT_EQ(harness.shown.size(), 1u);
    EXPECT_EQ(harness.shown[0].kind, prompts::Request::Kind::YesNo);
    EXPECT_TRUE(harness.shown[0].text.contains("unencrypted to pop.example.org"));
    EXPECT_EQ(harness.sessionLog(), (QStringList{"-- Connecting", "-- Canceled"}));
    // Nothing in the stored accounts changed because of the question.
    EXPECT_EQ(harness.storedAccounts(), before);
    EXPECT_EQ(state(), session::ui_state::Idle);
}

TEST_F(SessionWorkflowTest, NoEncryptionToThisMachineIsNotAsked) {
    fill(1);
    startWithAccount();
    harness.click("btn_connect");
    EXPECT_EQ(state(), session::ui_state::Connected);
    // Every shown prompt is checked, and its text is printed if one was a Yes/No question.
    for (const ShownPrompt& prompt : harness.shown)
        EXPECT_NE(prompt.kind, prompts::Request::Kind::YesNo) << prompt.text.toStdString();
}

class QuickConnectionTest : public SessionWorkflowTest,
                            public ::testing::WithParamInterface<bool> {};

TEST_P(QuickConnectionTest, LeavesTheAccountsAlone) {
    const bool refused = GetParam();
    // When refused, the server expects "other" while the dialog types "secret".
    if (refused)
        server.setLogin("user", "other");
    server.addMessage(mail(1));
    // The saved account points at another host and user, so only the dialog's values can reach the
    // fake server.
    harness.addAccount("home", "elsewhere.invalid", "other", true);
    harness.start();
    harness.usePort(server.portText());
    const auto before = harness.storedAccounts();
    harness.answer = [this](const prompts::Request& request) {
        if (request.kind == prompts::Request::Kind::Modal) {
            request.dialog->findChild<QLineEdit*>("edit_server")->setText("127.0.0.1");
            request.dialog->findChild<QLineEdit*>("edit_username")->setText("user");
            request.dialog->findChild<QLineEdit*>("edit_password")->setText("secret");
            request.dialog->findChild<QComboBox*>("box_security")->setCurrentText("None");
            // The port comes from the spin box, not from usePort.
            request.dialog->findChild<QSpinBox*>("edit_port")->setValue(server.port());
            request.dialog->findChild<QPushButton*>("btn_qc_connect")->click();
        }
        return prompts::Response{};
    };
    harness.trigger("men_quick_connect");
    // The account field shows the fixed "Quick Connect" text instead of a stored account's name.
    EXPECT_EQ(harness.get<QLineEdit>("edit_account_used")->text(), "Quick Connect");
    EXPECT_EQ(state(), refused ? session::ui_state::Idle : session::ui_state::Connected);
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), refused ? 0 : 1);
    // Whether accepted or refused, the stored accounts stay exactly as before.
    EXPECT_EQ(harness.storedAccounts(), before);
}

INSTANTIATE_TEST_SUITE_P(AcceptedAndRefused, QuickConnectionTest, ::testing::Bool());

TEST_F(SessionWorkflowTest, CountOnlyModeFetchesNoHeader) {
    fill(3);
    startWithAccount();
    // With header_nein checked, only message numbers are fetched.
    harness.get<QCheckBox>("header_nein")->setChecked(true);
    harness.click("btn_connect");
    EXPECT_TRUE(verbsOf(server.commands(), "TOP").empty());
    EXPECT_EQ(harness.sessionLog().back(), "Only the number of e-mails will be shown");
    EXPECT_EQ(harness.column("email_list", 0), (QStringList{"1", "2", "3"}));
    // Without headers, the sender column shows "-" in every row.
    EXPECT_EQ(harness.column("email_list", 3), (QStringList{"-", "-", "-"}));
    EXPECT_EQ(state(), session::ui_state::Connected);
}

TEST_F(SessionWorkflowTest, HeaderPaneShowsTheClickedRowsOwnHeader) {
    // The second argument gives each mail its subject, chosen so that sorting by subject reverses
    // the order.
    server.addMessage(mail(1, "b second"));
    server.addMessage(mail(2, "a first"));
    startWithAccount(); // "Show Header" is on by default
    harness.click("btn_connect");
    auto* memo = harness.get<QPlainTextEdit>("memo_header");
    EXPECT_FALSE(memo->isHidden());
    // At first the pane shows row 0, which is message 1.
    EXPECT_TRUE(memo->toPlainText().contains("Subject: b second"));

    QTreeView* view = harness.list("email_list");
    // After the sort, "a first" (message 2) is row 0.
    view->header()->sectionClicked(4); // by subject
    const QModelIndex first = view->model()->index(0, 0);
    // The row is selected and then clicked. The pane follows the clicked row's message, not its
    // position before the sort.
    view->selectionModel()->select(first,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->clicked(first);
    EXPECT_TRUE(memo->toPlainText().contains("Subject: a first"));
}

TEST_F(SessionWorkflowTest, DeletedRowsShowTheirOwnHeader) {
    server.addMessage(mail(1, "kept"));
    server.addMessage(mail(2, "[SPAM] gone"));
    // The single rule record catches message 2 during the fetch, so it lands in the deleted list.
    harness.settings().rewriteRun("RULE", {"spam|0|2|[SPAM]"});
    startWithAccount();
    harness.click("btn_connect");
    harness.trigger("men_list_deleted");
    QTreeView* deleted = harness.list("email_list_deleted");
    // A click on a deleted row fills the header pane just as in the main list.
    deleted->clicked(deleted->model()->index(0, 0));
    EXPECT_TRUE(harness.get<QPlainTextEdit>("memo_header")->toPlainText().contains("[SPAM] gone"));
}

TEST_F(SessionWorkflowTest, CountOnlyRowsNeitherShowHeadersNorSort) {
    fill(10);
    startWithAccount();
    harness.get<QCheckBox>("header_nein")->setChecked(true);
    harness.click("btn_connect");
    QTreeView* view = harness.list("email_list");
    // Row 1 has no header to show, so the pane stays empty.
    view->clicked(view->model()->index(1, 0));
    EXPECT_TRUE(harness.get<QPlainTextEdit>("memo_header")->toPlainText().isEmpty());
    view->header()->sectionClicked(0); // sorted as text, 10 would come before 2
    // mid(1, 2) takes rows 1 and 2, which stay "2" and "3" because count-only rows keep their
    // order.
    EXPECT_EQ(harness.column("email_list", 0).mid(1, 2), (QStringList{"2", "3"}));
}

TEST_F(SessionWorkflowTest, EncodedSenderAndSubjectAreDecoded) {
    // A raw message with encoded-word sender and subject headers and no Date header.
    server.addMessage("From: =?ISO-8859-1?Q?J=FCrgen?= <j@example.org>\r\n"
                      "Subject: =?UTF-8?B?w4RwZmVs?=\r\n\r\nx\r\n");
    startWithAccount();
    harness.click("btn_connect");
    // The expected texts are given as UTF-8 bytes, so the cells must hold the decoded text.
    EXPECT_EQ(harness.cell("email_list", 0, 3), QString::fromUtf8("J\xc3\xbcrgen <j@example.org>"));
    EXPECT_EQ(harness.cell("email_list", 0, 4), QString::fromUtf8("\xc3\x84pfel"));
    // Without a Date header the date cell shows "---".
    EXPECT_EQ(harness.cell("email_list", 0, 2), "---");
}

TEST_F(SessionWorkflowTest, FilterRulesDeleteDuringTheFetch) {
    server.addMessage(mail(1, "hello"));
    server.addMessage(mail(2, "[SPAM] cheap"));
    server.addMessage(mail(3, "[spam] cheap"));
    // Two rules match message 2; the third record cannot be resolved and is skipped.
    harness.settings().rewriteRun("RULE", {"spam|0|0|[SPAM]", "cheap|0|3|cheap", "broken|7|0|x"});
    startWithAccount();
    harness.click("btn_connect");

    // Message 2 matches two rules but is deleted only once. Each deletion is sent as soon as its
    // header matches.
    EXPECT_EQ(verbsOf(server.commands(), "DELE"), (std::vector<std::string>{"DELE 2", "DELE 3"}));
    EXPECT_EQ(harness.column("email_list", 0), (QStringList{"1"}));
    EXPECT_EQ(harness.column("email_list_deleted", 0), (QStringList{"2", "3"}));
    const QStringList log = harness.sessionLog();
    // Each filtered message is logged once, however many rules match it.
    EXPECT_EQ(log.count("-- Filtering mail #2"), 1);
    EXPECT_EQ(log.count("-- Filtering mail #3"), 1);
    // The unresolved record is reported in the log exactly once.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const QString& line) { return line.contains("broken"); }),
              1);
    // Mails deleted by filters make the deleted list and Restore available, as a manual delete
    // does.
    EXPECT_TRUE(harness.action("men_list_deleted")->isVisible());
    EXPECT_TRUE(harness.enabled("btn_restore"));
    EXPECT_EQ(state(), session::ui_state::Connected);
}

TEST_F(SessionWorkflowTest, EveryMessageFilteredLeavesTheListEmpty) {
    server.addMessage(mail(1));
    server.addMessage(mail(2));
    // This single rule matches both messages, so the fetch deletes everything.
    harness.settings().rewriteRun("RULE", {"all|1|0|Sender"});
    startWithAccount();
    harness.click("btn_connect");
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 0);
    // With no row left, the header pane stays empty.
    EXPECT_TRUE(harness.get<QPlainTextEdit>("memo_header")->toPlainText().isEmpty());
    EXPECT_TRUE(harness.enabled("btn_restore"));
}

TEST_F(SessionWorkflowTest, RefusedTopEndsTheConnectionWithoutAGeneralError) {
    fill(3);
    // The third argument limits which TOP requests are refused. The refusal is logged and the
    // connection ends.
    server.on("TOP", Pop3Action::refuse("No such message"), 1);
    startWithAccount();
    harness.click("btn_connect");
    EXPECT_EQ(state(), session::ui_state::Idle);
    EXPECT_TRUE(harness.sessionLog().contains("POP: No such message"));
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 0);
    // A protocol refusal shows no message box, and the program keeps running.
    EXPECT_TRUE(harness.shown.empty()); // no "General Error!"
    EXPECT_EQ(harness.programEnded, 0);
}

TEST_F(SessionWorkflowTest, RefusedDeleteEndsTheConnectionAndKeepsTheRow) {
    fill(3);
    // Every DELE is refused.
    server.on("DELE", Pop3Action::refuse("Mailbox is read-only"));
    startWithAccount();
    harness.click("btn_connect");
    harness.selectRows({0, 2});
    harness.click("btn_mail_delete");
    // Sent ahead, DELE 1 went out too; the connection ends without QUIT all the same.
    EXPECT_EQ(verbsOf(server.commands(), "DELE"),
              (pipelinedRun() ? std::vector<std::string>{"DELE 3", "DELE 1"}
                              : std::vector<std::string>{"DELE 3"}));
    // The refusal ends the connection with no QUIT, so the server carries out no deletion.
    EXPECT_TRUE(verbsOf(server.commands(), "QUIT").empty());
    EXPECT_TRUE(harness.sessionLog().contains("POP: Mailbox is read-only"));
    EXPECT_EQ(state(), session::ui_state::Idle);
    // The refused row stays in the main list, and the deleted list stays empty.
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 3);
    EXPECT_EQ(harness.list("email_list_deleted")->model()->rowCount(), 0);
    EXPECT_TRUE(harness.shown.empty());
}

TEST_F(SessionWorkflowTest, ServerVanishingDuringTheFetchEndsOnlyTheCommand) {
    fill(3);
    // The server drops the connection in place of answering a TOP.
    server.on("TOP", Pop3Action::drop(0), 1);
    startWithAccount();
    harness.click("btn_connect");
    EXPECT_EQ(state(), session::ui_state::Idle);
    EXPECT_TRUE(harness.shown.empty());
    // Only the command ends: no prompt is shown, and Connect is available again.
    EXPECT_TRUE(harness.enabled("btn_connect"));
}

TEST_F(SessionWorkflowTest, NoSecondServerOperationWhileOneRuns) {
    fill(4);
    startWithAccount();
    // The nested calls run inside the hook, while header 2 is awaited.
    harness.program().pop().OnAwaitingReply = [&](pop3::Sender, const std::string& line) {
        if (line != "TOP 2 0\r\n")
            return;
        // A second Connect, a Delete through the list's popup menu, Disconnect, Restore and the
        // Enter key in the tree all arrive while the fetch waits for the server.
        app::DispatchCommand(harness.program(), "btn_connect");
        app::MenueClick(harness.program(), "men_popup_delete");
        app::DispatchCommand(harness.program(), "btn_disconnect");
        app::DispatchCommand(harness.program(), "btn_restore");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key press synchronously, inside the hook.
        QApplication::sendEvent(harness.get<QTreeWidget>("tree_POP"), &enter);
    };
    harness.click("btn_connect");
    const auto commands = server.commands();
    // Every nested request was ignored: one login, no DELE, no QUIT, all 4 rows listed, and the
    // session still connected.
    EXPECT_EQ(verbsOf(commands, "USER").size(), 1u);
    EXPECT_TRUE(verbsOf(commands, "DELE").empty());
    EXPECT_TRUE(verbsOf(commands, "QUIT").empty());
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 4);
    EXPECT_EQ(state(), session::ui_state::Connected);
}

TEST_F(SessionWorkflowTest, ClosingTheWindowDuringTheFetchWaitsForTheCommand) {
    fill(5);
    startWithAccount();
    harness.program().pop().OnAwaitingReply = [&](pop3::Sender, const std::string& line) {
        if (line == "TOP 2 0\r\n")
            harness.window().close();
    };
    harness.click("btn_connect");
    // The fetch stopped after the header in flight, then the window closed with QUIT.
    if (!pipelinedRun()) // sent ahead, later headers were asked for before the close
        EXPECT_EQ(verbsOf(server.commands(), "TOP").back(), "TOP 2 0");
    // The window hides after the command in flight, and QUIT follows asynchronously.
    EXPECT_TRUE(harness.waitFor([&] { return !harness.window().isVisible(); }));
    EXPECT_TRUE(harness.waitFor([&] { return server.commands().back() == "QUIT"; }));
    // Closing stores the window width in the settings.
    EXPECT_EQ(harness.settings().read("Width"), std::to_string(harness.window().width()));
}

TEST_F(SessionWorkflowTest, ClosingTheWindowWhileConnectedSendsQuit) {
    fill(2);
    startWithAccount();
    harness.click("btn_connect");
    harness.selectRows({0});
    // One message is marked and deleted, and the window is then closed through the menu.
    harness.click("btn_mail_delete");
    harness.trigger("men_close");
    EXPECT_FALSE(harness.window().isVisible());
    // QUIT on close makes the server carry out the marked deletion, leaving one message.
    EXPECT_TRUE(harness.waitFor([&] { return server.messages().size() == 1u; }));
    EXPECT_EQ(server.commands().back(), "QUIT");
}

} // namespace
} // namespace pv::test
