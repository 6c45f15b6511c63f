// The one promise of the session, in the real main window against the fake POP3 server: a message
// leaves the server only when the user deleted it or a rule matched it, and only when the
// connection ends with QUIT; whatever happens in between (clicks during a wait, odd replies,
// dropped and stalled connections, errors) leaves the lists telling the truth and the window ready
// for the next step.

#include "app/AppException.h"
#include "app/ShellCommands.h"
#include "platform/SettingsFile.h"
#include "pop3/FakePop3Server.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"
#include "session/ui/SessionMail.h"

#include <QHeaderView>
#include <cerrno>
#include <stdexcept>

namespace pv::test {
namespace {

using session::ui_state::Connected;
using session::ui_state::Idle;

const QString kKeptEverything =
    "-- The connection ended without QUIT: the server kept every message of this connection.";

// A server fault: the command after `skip` commands of this verb gets `action`.
struct ServerFault {
    std::string verb;
    Pop3Action action;
    int skip;

    void applyTo(FakePop3Server& server) const { server.on(verb, action, 1, skip); }
};

class SessionIntegrityTest : public ::testing::Test {
protected:
    // Messages 1..count; the subjects sort in the reverse order of the numbers.
    void fill(int count) {
        for (int n = 1; n <= count; ++n)
            server.addMessage(mail(n, "Subject " + std::string(1, char('A' + count - n))));
    }
    void startWithAccount() {
        harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
        harness.start();
        harness.usePort(server.portText());
    }
    int state() { return harness.session().uiState(); }
    int rows(const QString& list) { return harness.list(list)->model()->rowCount(); }
    void sortBy(int column) { harness.list("email_list")->header()->sectionClicked(column); }
    // Runs `action` once, right after the client has sent `line` and before the answer is read.
    void whileWaitingFor(const std::string& line, std::function<void()> action) {
        harness.program().pop().OnAwaitingReply = [line, action = std::move(action),
                                                   done = false](pop3::Sender,
                                                                 const std::string& sent) mutable {
            if (done || sent != line + "\r\n")
                return;
            done = true;
            action();
        };
    }
    bool quitReceived() { return !verbsOf(server.commands(), "QUIT").empty(); }
    // How many messages the server keeps once it has dealt with the client's QUIT.
    std::size_t mailboxAfterQuit() {
        EXPECT_TRUE(server.waitUntilHandled("QUIT"));
        return server.messages().size();
    }
    // The window is ready for the next connection: idle, the account tree and Connect usable.
    void expectReadyToConnect() {
        EXPECT_EQ(state(), Idle);
        EXPECT_TRUE(harness.enabled("grp_server"));
        EXPECT_TRUE(harness.enabled("hmen_server_data"));
        EXPECT_TRUE(harness.enabled("btn_connect"));
        EXPECT_FALSE(harness.enabled("btn_cancel"));
        EXPECT_FALSE(harness.session().busy());
    }

    FakePop3Server server;
    ProgramHarness harness;
};

TEST_F(SessionIntegrityTest, SortingWhileADeleteWaitsDeletesTheMarkedMessages) {
    fill(6);
    startWithAccount();
    harness.click("btn_connect");
    harness.selectRows({0, 1}); // messages 1 and 2
    whileWaitingFor("DELE 2", [&] { sortBy(4); });
    harness.click("btn_mail_delete");

    EXPECT_EQ(verbsOf(server.commands(), "DELE"), (std::vector<std::string>{"DELE 2", "DELE 1"}));
    EXPECT_EQ(harness.column("email_list_deleted", 0), (QStringList{"2", "1"}));
    EXPECT_EQ(harness.column("email_list", 0), (QStringList{"6", "5", "4", "3"}));
    // Every row still shows its own message.
    EXPECT_EQ(harness.column("email_list", 4),
              (QStringList{"Subject A", "Subject B", "Subject C", "Subject D"}));
    harness.click("btn_disconnect");
    EXPECT_EQ(mailboxAfterQuit(), 4u);
}

TEST_F(SessionIntegrityTest, SortingDuringTheFetchKeepsEveryRowWithItsMessage) {
    fill(6);
    harness.settings().rewriteRun("RULE", {"e|0|0|Subject E"}); // filters message 2
    startWithAccount();
    whileWaitingFor("TOP 4 0", [&] { sortBy(4); });
    harness.click("btn_connect");

    EXPECT_EQ(rows("email_list"), 5);
    EXPECT_EQ(harness.column("email_list_deleted", 0), (QStringList{"2"}));
    for (int row = 0; row < 5; ++row) {
        const int number = harness.cell("email_list", row, 0).toInt();
        EXPECT_EQ(harness.cell("email_list", row, 4),
                  QString("Subject %1").arg(QChar('A' + 6 - number)));
        EXPECT_EQ(harness.cell("email_list", row, 3),
                  QString("Sender %1 <s@example.org>").arg(number));
    }
}

TEST_F(SessionIntegrityTest, ScanListingWithWordsAfterTheSize) {
    fill(2);
    server.on("STAT", Pop3Action::reply("+OK 2 2500 octets\r\n"));
    server.on("LIST", Pop3Action::reply("+OK 1 1234 octets\r\n"));
    startWithAccount();
    harness.click("btn_connect");
    EXPECT_TRUE(harness.shown.empty()); // no "General Error!"
    EXPECT_EQ(state(), Connected);
    EXPECT_EQ(harness.statusText(2), "3 KByte");
    EXPECT_EQ(harness.column("email_list", 1), (QStringList{"1 KByte", "1 KByte"}));
}

// An error that no command expects, at any command: the connection ends without QUIT, the error
// handler asks once, and the window is ready for the next connection.
TEST_F(SessionIntegrityTest, AnErrorInsideACommandLeavesNothingHalfDone) {
    struct Case {
        const char* name;
        std::string failingLine;
        const char* command; // after connecting; none: the error comes during the fetch
    };
    const Case cases[] = {
        {"header loop", "TOP 2 0", nullptr},
        {"filter deletion", "DELE 3", nullptr},
        {"delete marked", "DELE 2", "btn_mail_delete"},
        {"restore", "RSET ", "btn_restore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePop3Server local;
        for (int n = 1; n <= 3; ++n)
            local.addMessage(mail(n));
        ProgramHarness program;
        program.settings().rewriteRun("RULE", {"three|0|0|Subject 3"});
        program.addAccount("home", FakePop3Server::host(), "user", true, "secret");
        program.start();
        program.usePort(local.portText());
        const auto throwAt = [line = c.failingLine + "\r\n"](pop3::Sender,
                                                             const std::string& sent) {
            if (sent == line)
                throw std::runtime_error("unexpected");
        };
        if (!c.command)
            program.program().pop().OnSendTextToSocket = throwAt;
        program.click("btn_connect");
        if (c.command) {
            program.selectRows({0, 1});
            program.program().pop().OnSendTextToSocket = throwAt;
            program.click(c.command);
        }
        ASSERT_EQ(program.shown.size(), 1u);
        EXPECT_EQ(program.shown[0].text, "General Error! Do you wish to end the programm?");
        EXPECT_EQ(program.session().uiState(), Idle);
        EXPECT_TRUE(program.enabled("btn_connect"));
        EXPECT_TRUE(program.enabled("grp_server"));
        EXPECT_EQ(program.list("email_list_deleted")->model()->rowCount(), 0);
        EXPECT_TRUE(verbsOf(local.commands(), "QUIT").empty());
        EXPECT_EQ(local.messages().size(), 3u);
        EXPECT_EQ(program.programEnded, 0);
    }
}

TEST_F(SessionIntegrityTest, AGarbledCountEndsTheConnectionWithoutQuit) {
    fill(2);
    server.on("STAT", Pop3Action::reply("+OK many\r\n"));
    startWithAccount();
    harness.click("btn_connect");
    EXPECT_EQ(harness.shown.size(), 1u); // "General Error!", answered No
    expectReadyToConnect();
    EXPECT_FALSE(quitReceived());
}

TEST_F(SessionIntegrityTest, LeavingForTheMailClientQuitsFirst) {
    fill(3);
    startWithAccount();
    harness.program().setMailClientPath("/usr/bin/mailclient");
    harness.click("btn_connect");
    harness.selectRows({0});
    harness.click("btn_mail_delete");
    app::DispatchCommand(harness.program(), "btn_start_client");

    EXPECT_EQ(harness.programEnded, 1);
    ASSERT_EQ(harness.opened.size(), 1u);
    EXPECT_EQ(mailboxAfterQuit(), 2u); // the deletion was carried out before the client started
}

TEST_F(SessionIntegrityTest, LeavingForTheMailClientDuringTheFetchFinishesItFirst) {
    fill(4);
    startWithAccount();
    harness.program().setMailClientPath("/usr/bin/mailclient");
    whileWaitingFor("TOP 2 0",
                    [&] { app::DispatchCommand(harness.program(), "btn_start_client"); });
    harness.click("btn_connect");
    EXPECT_TRUE(harness.waitFor([&] { return harness.programEnded == 1; }));
    EXPECT_TRUE(server.waitUntilHandled("QUIT"));
    if (!pipelinedRun()) // sent ahead, later headers were asked for before the click
        EXPECT_EQ(verbsOf(server.commands(), "TOP").back(), "TOP 2 0");
    EXPECT_EQ(harness.opened.size(), 1u);
}

TEST_F(SessionIntegrityTest, TrayCloseCarriesOutTheDeletions) {
    fill(2);
    startWithAccount();
    harness.click("btn_connect");
    harness.selectRows({1});
    harness.click("btn_mail_delete");
    harness.trigger("pop_men_close");
    EXPECT_EQ(mailboxAfterQuit(), 1u);
}

TEST_F(SessionIntegrityTest, YesToAGeneralErrorQuitsOnlyAnIdleConnection) {
    fill(2);
    startWithAccount();
    harness.answer = [](const prompts::Request&) { return prompts::Response{true, {}}; };
    harness.click("btn_connect");
    harness.selectRows({0});
    harness.click("btn_mail_delete");
    // An error outside any server command: the connection is idle and ends with QUIT.
    app::runGuarded([] { throw std::runtime_error("broken"); });
    EXPECT_EQ(harness.programEnded, 1);
    EXPECT_EQ(mailboxAfterQuit(), 1u);
}

TEST_F(SessionIntegrityTest, YesToAGeneralErrorDuringACommandCommitsNothing) {
    fill(3);
    startWithAccount();
    harness.answer = [](const prompts::Request&) { return prompts::Response{true, {}}; };
    harness.click("btn_connect");
    harness.selectRows({0, 1});
    whileWaitingFor("DELE 1", [] { throw std::runtime_error("broken"); });
    harness.click("btn_mail_delete");
    EXPECT_EQ(harness.programEnded, 1);
    EXPECT_FALSE(quitReceived());
    EXPECT_EQ(server.messages().size(), 3u);
}

// A connection that ends without QUIT deleted nothing: the rows sent DELE go back, unmarked, and
// the log says that the server kept everything.
TEST_F(SessionIntegrityTest, ALostConnectionPutsTheDeletedRowsBack) {
    auto closing = std::make_unique<FakePop3Server>();
    for (int n = 1; n <= 4; ++n)
        closing->addMessage(mail(n, n == 3 ? "[SPAM] offer" : ""));
    harness.settings().rewriteRun("RULE", {"spam|0|0|[SPAM]"});
    harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
    harness.start();
    harness.usePort(closing->portText());
    harness.click("btn_connect");
    harness.selectRows({0});
    harness.click("btn_mail_delete");
    ASSERT_EQ(harness.column("email_list_deleted", 0), (QStringList{"3", "1"}));

    closing.reset();
    ASSERT_TRUE(harness.waitFor([&] { return state() == Idle; }));
    EXPECT_EQ(harness.column("email_list", 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(rows("email_list_deleted"), 0);
    EXPECT_TRUE(harness.list("email_list_deleted")->isHidden());
    EXPECT_FALSE(harness.action("men_list_deleted")->isVisible());
    EXPECT_TRUE(harness.list("email_list")->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(harness.sessionLog().count(kKeptEverything), 1);
    EXPECT_TRUE(harness.shown.empty());
    expectReadyToConnect();
}

TEST_F(SessionIntegrityTest, RowsComeBackInTheOrderTheListWasSortedBy) {
    fill(5);
    harness.settings().rewriteRun("RULE", {"d|0|0|Subject D"}); // filters message 2
    startWithAccount();
    harness.click("btn_connect");
    sortBy(4);
    harness.selectRows({0}); // message 5
    // The first DELE (the filter's) went through; this one drops the connection.
    server.on("DELE", Pop3Action::drop(0), 1);
    harness.click("btn_mail_delete");
    EXPECT_EQ(state(), Idle);
    EXPECT_EQ(harness.column("email_list", 0), (QStringList{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(harness.sessionLog().count(kKeptEverything), 1);
}

TEST_F(SessionIntegrityTest, ARefusedPasswordStoreIsReportedAndTheConnectionGoesOn) {
    fill(2);
    harness.addAccount("home", FakePop3Server::host(), "user", true);
    harness.start();
    harness.usePort(server.portText());
    harness.answer = [](const prompts::Request& request) {
        if (request.kind == prompts::Request::Kind::Modal) {
            request.dialog->findChild<QLineEdit*>("edit_password")->setText("secret");
            request.dialog->findChild<QPushButton*>("btn_ok")->click();
        }
        return prompts::Response{};
    };
    platform::settings_file::failWritesForTesting(ENOSPC);
    harness.click("btn_connect");
    platform::settings_file::failWritesForTesting(0);

    EXPECT_EQ(state(), Connected);
    EXPECT_EQ(rows("email_list"), 2);
    const QStringList log = harness.sessionLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& line) {
        return line.startsWith("-- The password could not be saved: ");
    }));
    EXPECT_TRUE(std::any_of(harness.shown.begin(), harness.shown.end(), [](const ShownPrompt& p) {
        return p.text.startsWith("-- The password could not be saved: ");
    }));
    // Nothing was stored: the next connection asks again.
    EXPECT_EQ(harness.storedAccounts().size(), 1u);
    EXPECT_EQ(harness.storedAccounts()[0].find("secret"), std::string::npos);
}

TEST_F(SessionIntegrityTest, AfterALostConnectionConnectWorksAtOnce) {
    fill(3);
    server.on("TOP", Pop3Action::drop(0), 1);
    startWithAccount();
    harness.click("btn_connect");
    expectReadyToConnect();
    harness.click("btn_connect");
    EXPECT_EQ(state(), Connected);
    EXPECT_EQ(rows("email_list"), 3);
}

TEST_F(SessionIntegrityTest, TheLogTellsWhatEndedTheConnection) {
    struct Case {
        const char* name;
        ServerFault fault;
        QString expected;
        QString notExpected;
    };
    const Case cases[] = {
        {"drop at TOP 3",
         {"TOP", Pop3Action::drop(0), 2},
         "POP: The remote host closed the connection",
         "POP: 2 " + QString::number(mail(2).size())},
        {"drop at RSET",
         {"RSET", Pop3Action::drop(0), 0},
         "POP: The remote host closed the connection",
         "POP: Marked to be deleted."},
        {"refused STAT",
         {"STAT", Pop3Action::refuse("Mailbox locked"), 0},
         "POP: Mailbox locked",
         "There is no need to delete e-mails."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePop3Server local;
        for (int n = 1; n <= 4; ++n)
            local.addMessage(mail(n));
        local.on("DELE", Pop3Action::reply("+OK Marked to be deleted.\r\n"));
        ProgramHarness program;
        program.addAccount("home", FakePop3Server::host(), "user", true, "secret");
        program.start();
        program.usePort(local.portText());
        c.fault.applyTo(local);
        program.click("btn_connect");
        if (c.fault.verb == "RSET") {
            program.selectRows({0});
            program.click("btn_mail_delete");
            program.click("btn_restore");
        }
        const QStringList log = program.sessionLog();
        EXPECT_TRUE(log.contains(c.expected)) << log.join('\n').toStdString();
        EXPECT_FALSE(log.contains(c.notExpected));
        EXPECT_EQ(program.session().uiState(), Idle);
        EXPECT_TRUE(program.shown.empty());
    }
}

TEST_F(SessionIntegrityTest, AStalledServerShowsWhatArrivedAndCancelCutsItOff) {
    fill(6);
    harness.settings().rewriteRun("RULE", {"e|0|0|Subject E"}); // filters message 2
    startWithAccount();
    harness.program().pop().Timeout = std::chrono::seconds(20);
    // TOP 5 will never be answered. One command at a time, rows 1 to 4 and their log lines show
    // while TOP 5 waits. Sent ahead, the rule's DELE 2 went out after TOP 5, so its answer never
    // comes either: while it waits the list stops at message 2. Once the connection is cut off,
    // both end alike: the DELE counts as taken, as it was one at a time, and what arrived shows.
    server.on("TOP", Pop3Action::stall(), 1, 4);
    const int shownRows = pipelinedRun() ? 1 : 3;
    const QString waitingAfter =
        pipelinedRun() ? "-- Retrieving header #2" : "-- Retrieving header #5";
    bool shownWhileWaiting = false;
    QTimer whileStalled;
    whileStalled.setInterval(20);
    QObject::connect(&whileStalled, &QTimer::timeout, [&] {
        // What arrived shows while the server is silent; then the user cancels.
        if (rows("email_list") != shownRows || rows("email_list_deleted") != 1 ||
            !harness.sessionLog().contains(waitingAfter))
            return;
        shownWhileWaiting = true;
        whileStalled.stop();
        harness.click("btn_cancel");
    });
    whileStalled.start();
    harness.click("btn_connect");
    whileStalled.stop();

    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_EQ(state(), Idle);
    EXPECT_FALSE(quitReceived());
    const QStringList log = harness.sessionLog();
    EXPECT_TRUE(log.contains("-- Canceled"));
    EXPECT_EQ(log.count(kKeptEverything), 1);
    // The filter's deletion did not happen either: its row is back.
    EXPECT_EQ(harness.column("email_list", 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(log.mid(log.indexOf("-- Filtering mail #2")),
              (QStringList{"-- Filtering mail #2", "-- Retrieving header #3",
                           "-- Reading header information", "-- Retrieving header #4",
                           "-- Reading header information", "-- Retrieving header #5",
                           "-- Canceled", kKeptEverything}));
    EXPECT_EQ(rows("email_list_deleted"), 0);
    EXPECT_TRUE(harness.shown.empty());
    expectReadyToConnect();
}

// A fault after a rule matched message 2 ends the fetch where it ends one command at a time,
// though sent ahead the rule's DELE 2 goes out after the later headers were asked for: rows and
// log lines up to the fault, message 2 back in the list, and no QUIT.
TEST_F(SessionIntegrityTest, AFaultAfterARuleMatchEndsTheFetchWhereItWouldOneByOne) {
    const QString closed = "POP: The remote host closed the connection";
    const QStringList upToTwo{"-- Retrieving header #2", "-- Reading header information"};
    const QStringList upToFive =
        upToTwo + QStringList{"-- Filtering mail #2",          "-- Retrieving header #3",
                              "-- Reading header information", "-- Retrieving header #4",
                              "-- Reading header information", "-- Retrieving header #5"};
    const QStringList firstFour{"1", "2", "3", "4"};
    struct Case {
        const char* name;
        ServerFault fault;
        QStringList rows;
        QStringList logFromTwo; // the session log from "-- Retrieving header #2" on
    };
    const Case cases[] = {
        {"drop at TOP 5",
         {"TOP", Pop3Action::drop(0), 4},
         firstFour,
         upToFive + QStringList{closed, kKeptEverything}},
        {"refused LIST 5",
         {"LIST", Pop3Action::refuse("No such message"), 4},
         firstFour,
         upToFive +
             QStringList{"-- Reading header information", "POP: No such message", kKeptEverything}},
        {"refused DELE 2",
         {"DELE", Pop3Action::refuse("Mailbox is read-only"), 0},
         {"1", "2"},
         upToTwo + QStringList{"POP: Mailbox is read-only", kKeptEverything}},
        {"drop at DELE 2",
         {"DELE", Pop3Action::drop(0), 0},
         {"1", "2"},
         upToTwo + QStringList{closed, kKeptEverything}},
    };
    harness.settings().rewriteRun("RULE", {"e|0|0|Subject E"}); // filters message 2
    startWithAccount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePop3Server local;
        for (int n = 1; n <= 6; ++n)
            local.addMessage(mail(n, "Subject " + std::string(1, char('A' + 6 - n))));
        c.fault.applyTo(local);
        harness.usePort(local.portText());
        const qsizetype before = harness.sessionLog().size();
        harness.click("btn_connect");

        const QStringList log = harness.sessionLog().mid(before);
        EXPECT_EQ(log.mid(log.indexOf("-- Retrieving header #2")), c.logFromTwo)
            << log.join('\n').toStdString();
        EXPECT_EQ(harness.column("email_list", 0), c.rows);
        EXPECT_EQ(rows("email_list_deleted"), 0);
        EXPECT_TRUE(verbsOf(local.commands(), "QUIT").empty());
        EXPECT_TRUE(harness.shown.empty());
        expectReadyToConnect();
    }
}

} // namespace
} // namespace pv::test
