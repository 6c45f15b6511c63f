// The session in the real main window against a real Dovecot.

#include "dovecot/DovecotServer.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"

#include <QHeaderView>
#include <fstream>
#include <sstream>

namespace pv::test {
namespace {

// Builds message n to alice with its own sender; the body line ends in CRLF so a search for
// message 1 cannot match 10, 11 or 12.
std::string message(int n, const std::string& subject) {
    return "Date: Tue, 8 Dec 2026 09:30:00 +0100\r\n"
           "From: Friend " +
           std::to_string(n) + " <friend" + std::to_string(n) +
           "@example.org>\r\n"
           "To: alice@example.org\r\n"
           "Subject: " +
           subject +
           "\r\n"
           "\r\n"
           "Text of message " +
           std::to_string(n) + "\r\n";
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DovecotSessionTest : public ::testing::Test {
protected:
    // Stores twelve messages for alice, number 7 with a [SPAM] subject, and the account, but
    // leaves starting the program to each test so it can write settings first.
    void SetUp() override {
        PV_SKIP_WITHOUT_DOVECOT();
        server = std::make_unique<DovecotServer>();
        for (int n = 1; n <= 12; ++n)
            server->addMessage("alice",
                               message(n, n == 7 ? "[SPAM] offer" : "Note " + std::to_string(n)));
        harness.addAccount("dovecot", DovecotServer::host(), "alice", true, "secret");
    }

    std::unique_ptr<DovecotServer> server;
    ProgramHarness harness;
};

TEST_F(DovecotSessionTest, FetchSortMarkDeleteAndDisconnect) {
    // The filter rule runs at connect, so message 7 is already in the deleted list and eleven rows
    // remain, while the status still counts all 12.
    harness.settings().rewriteRun("RULE", {"spam|0|2|[SPAM]"});
    harness.start();
    harness.usePort(server->portText());
    harness.click("btn_connect");
    ASSERT_EQ(harness.session().uiState(), session::ui_state::Connected) << server->log();

    EXPECT_EQ(harness.statusText(1), "12 Mails");
    EXPECT_EQ(harness.column("email_list_deleted", 0), (QStringList{"7"}));
    EXPECT_TRUE(harness.sessionLog().contains("-- Filtering mail #7"));
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 11);
    EXPECT_EQ(harness.cell("email_list", 0, 2), "08 Dec 2026");
    EXPECT_EQ(harness.cell("email_list", 0, 3), "Friend 1 <friend1@example.org>");

    // Clicking the number header sorts the numbers as text.
    harness.list("email_list")->header()->sectionClicked(0);
    EXPECT_EQ(harness.column("email_list", 0),
              (QStringList{"1", "10", "11", "12", "2", "3", "4", "5", "6", "8", "9"}));
    harness.selectRows({1, 4}); // messages 10 and 2
    harness.click("btn_mail_delete");
    const QStringList log = harness.sessionLog();
    // The log shows 2 deleted before 10, although 10 sits higher in the sorted list.
    EXPECT_EQ(log.mid(log.size() - 3), (QStringList{"-- Deleting mail #2", "-- Deleting mail #10",
                                                    "-- Marked mails were deleted"}));
    harness.click("btn_disconnect");
    // QUIT commits the three deletions, 2, 7 and 10, leaving nine files.
    ASSERT_TRUE(server->waitForMessageCount("alice", 9)) << server->log();
    std::string left;
    for (const auto& file : server->messageFiles("alice"))
        left += contents(file);
    for (int gone : {2, 7, 10})
        EXPECT_EQ(left.find("Text of message " + std::to_string(gone) + "\r\n"), std::string::npos)
            << gone;
    EXPECT_EQ(harness.session().uiState(), session::ui_state::Idle);
}

TEST_F(DovecotSessionTest, RestoreUndoesFilterAndUserDeletions) {
    harness.settings().rewriteRun("RULE", {"spam|0|2|[SPAM]"});
    harness.start();
    harness.usePort(server->portText());
    harness.click("btn_connect");
    ASSERT_EQ(harness.session().uiState(), session::ui_state::Connected) << server->log();
    // Marking all and deleting puts the eleven listed rows beside the filtered one, twelve in all.
    harness.click("btn_mark_all");
    harness.click("btn_mail_delete");
    EXPECT_EQ(harness.list("email_list_deleted")->model()->rowCount(), 12);
    // Restore leaves the session Idle; since no QUIT committed the deletions, the server still
    // holds all twelve, as the next connection shows.
    harness.click("btn_restore");
    EXPECT_EQ(harness.session().uiState(), session::ui_state::Idle);
    // A new connection sees every message again (and restores its own filtering once more).
    harness.click("btn_connect");
    EXPECT_EQ(harness.statusText(1), "12 Mails");
    harness.click("btn_restore");
    EXPECT_EQ(server->messageFiles("alice").size(), 12u);
}

// A connection that ends without QUIT commits nothing on a real server either, and the window
// puts the deleted rows back.
TEST_F(DovecotSessionTest, AConnectionCutOffAfterDeletionsKeepsEveryMessage) {
    harness.settings().rewriteRun("RULE", {"spam|0|2|[SPAM]"});
    harness.start();
    harness.usePort(server->portText());
    harness.click("btn_connect");
    ASSERT_EQ(harness.session().uiState(), session::ui_state::Connected) << server->log();
    // Rows 0 to 2 are messages 1 to 3 in the unsorted list.
    harness.selectRows({0, 1, 2});
    // An error that no command expects, while the third DELE waits: the connection is cut off.
    harness.program().pop().OnSendTextToSocket = [](pop3::Sender, const std::string& line) {
        if (line == "DELE 1\r\n")
            throw std::runtime_error("unexpected");
    };
    harness.click("btn_mail_delete");
    // The cut-off connection returns the session to Idle and puts every deleted row back, the
    // filtered message 7 included, so twelve rows show and the deleted list is empty.
    EXPECT_EQ(harness.session().uiState(), session::ui_state::Idle);
    EXPECT_EQ(harness.list("email_list")->model()->rowCount(), 12);
    EXPECT_EQ(harness.list("email_list_deleted")->model()->rowCount(), 0);
    // Dovecot has let the connection go without expunging anything.
    harness.program().pop().OnSendTextToSocket = nullptr;
    harness.click("btn_connect");
    EXPECT_EQ(harness.statusText(1), "12 Mails");
    // A final Restore before counting leaves the twelve files untouched.
    harness.click("btn_restore");
    EXPECT_EQ(server->messageFiles("alice").size(), 12u);
}

TEST_F(DovecotSessionTest, WrongPasswordIsForgotten) {
    // Ends the fixture's program so only the second harness, stored with a wrong password, runs
    // against the server.
    harness.endProgram();
    ProgramHarness other;
    other.addAccount("dovecot", DovecotServer::host(), "alice", true, "wrong");
    other.start();
    other.usePort(server->portText());
    other.click("btn_connect");
    EXPECT_EQ(other.session().uiState(), session::ui_state::Idle);
    EXPECT_EQ(other.sessionLog().back(), "Your connection has been terminated.");
    // After the failed login the stored account keeps its name, host and user, but its last field,
    // set from the password argument, is empty.
    EXPECT_EQ(other.storedAccounts(), (std::vector<std::string>{"DOVECOT|127.0.0.1|alice|true|"}));
}

} // namespace
} // namespace pv::test
