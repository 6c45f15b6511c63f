/*
 * Runs the client against a real POP3 server started by DovecotServer, with user alice and a
 * mailbox of three messages. Each test skips when that server is not available. SetUp points the
 * client at the server's host and port and attaches the event log; connectAndLogin then clears the
 * events, so each test sees only its own. The tests cover a wrong password, STAT sizes, TOP and
 * LIST, dot-stuffing on RETR, and DELE with and without RSET before QUIT.
 */
#include "ClientFixture.h"
#include "dovecot/DovecotServer.h"
#include "mail/message/MailMessage.h"

#include <fstream>
#include <optional>

// The client against a real Dovecot that the test starts from a throwaway configuration.
namespace pv::pop3 {
namespace {

using test::DovecotServer;

const std::string kFirst = "From: a@example.org\r\nSubject: first\r\n\r\nHello.\r\n";
// The lines ".", "..", ".leading" and "." are stuffed by the server and must come back exactly as
// written.
const std::string kStuffed = "From: b@example.org\r\nSubject: dots\r\n\r\n.\r\n..\r\n.leading\r\n"
                             "middle . dot\r\n.\r\n";
const std::string kThird = "From: c@example.org\r\nSubject: third\r\n\r\nBye.\r\n";

// Splits CR LF ended text into lines without their ends, e.g. "a\r\nb\r\n" gives {"a", "b"}; all
// three messages end with CR LF.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class DovecotTest : public ::testing::Test {
protected:
    // The skip comes first, so server_ is only built when a server can run.
    void SetUp() override {
        PV_SKIP_WITHOUT_DOVECOT();
        server_.emplace(std::vector<DovecotServer::User>{{"alice", "secret"}});
        for (const auto* text : {&kFirst, &kStuffed, &kThird})
            server_->addMessage("alice", *text);
        client_.Host = DovecotServer::host();
        client_.Port = server_->portText();
        client_.UserId = "alice";
        client_.UserPasswd = "secret";
        log_.attach(client_);
    }

    void connectAndLogin() {
        client_.Connect();
        ASSERT_FALSE(client_.Failed()) << server_->log();
        ASSERT_TRUE(client_.Login()) << server_->log();
        log_.events.clear();
    }

    // Optional, so the server is built in SetUp after the skip check rather than with the fixture.
    std::optional<DovecotServer> server_;
    Pop3Client client_;
    EventLog log_;
};

// A failed Login drops the connection and reports the server's text; the same client can then
// connect again.
TEST_F(DovecotTest, AWrongPasswordIsRefusedAndTheRightOneThenWorks) {
    client_.UserPasswd = "wrong";
    client_.Connect();
    ASSERT_TRUE(client_.Connected());
    EXPECT_FALSE(client_.Login());
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"Connecting", "Connect(socket)", "Disconnect(socket)",
                                        "Error(client,2001,[AUTH] Authentication failed.)"}));
    EXPECT_FALSE(client_.Connected());
    client_.UserPasswd = "secret";
    connectAndLogin();
    EXPECT_TRUE(client_.Connected());
}

// MailboxSize is the sum of the raw message sizes. The server refuses the command sent after STAT,
// which marks Failed but neither disconnects nor raises an event.
TEST_F(DovecotTest, StatCountsAndTheRefusedLastKeepsTheConnection) {
    connectAndLogin();
    client_.GetStat();
    EXPECT_EQ(client_.MsgCount(), 3u);
    EXPECT_EQ(client_.MailboxSize(),
              std::to_string(kFirst.size() + kStuffed.size() + kThird.size()));
    EXPECT_EQ(client_.NewMsgCount(), 0);
    EXPECT_EQ(client_.ReplyStatus(), "-ERR");
    EXPECT_TRUE(client_.Failed());
    EXPECT_TRUE(client_.Connected());
    EXPECT_EQ(log_.events, std::vector<std::string>{});
}

TEST_F(DovecotTest, TopAndListForEveryMessage) {
    connectAndLogin();
    client_.GetStat();
    const std::string* texts[] = {&kFirst, &kStuffed, &kThird};
    for (std::uint32_t n = 1; n <= 3; ++n) {
        const auto& text = *texts[n - 1];
        // Everything up to and including the blank line; the header reply keeps its ".\r\n"
        // terminator.
        const auto header = text.substr(0, text.find("\r\n\r\n") + 4);
        EXPECT_EQ(client_.GetMsgHeader(n), header + ".\r\n") << n;
        EXPECT_EQ(client_.GetMsgSize(n), std::to_string(text.size())) << n;
    }
    EXPECT_TRUE(client_.Connected());
}

TEST_F(DovecotTest, RetrieveUndoesTheDotStuffing) {
    connectAndLogin();
    client_.GetUIDLsOnRetrieve = true;
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    ASSERT_TRUE(client_.RetrieveMsg(2, msg));
    EXPECT_EQ(msg.RawMail, linesOf(kStuffed));
    EXPECT_EQ(msg.Size, static_cast<std::int32_t>(kStuffed.size()));
    EXPECT_FALSE(msg.UIDL.empty());
    EXPECT_EQ(log_.events.front(), "BeforeRetrieve(2)");
    EXPECT_EQ(log_.events.back(), "AfterRetrieve");
}

// DELE only marks messages and RSET clears the marks, so the mailbox still holds three after the
// new login.
TEST_F(DovecotTest, DeleteThenResetThenQuitLeavesTheMail) {
    connectAndLogin();
    client_.GetStat();
    client_.DeleteMsg(1);
    client_.DeleteMsg(3);
    EXPECT_EQ(client_.MsgCount(), 1u);
    client_.Reset();
    EXPECT_FALSE(client_.Failed());
    client_.Disconnect();
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"Delete(1)", "Delete(3)", "Disconnect(socket)"}));
    // QUIT is not awaited; a fresh login waits until the server has let go of the mailbox.
    connectAndLogin();
    client_.GetStat();
    EXPECT_EQ(client_.MsgCount(), 3u);
    EXPECT_EQ(server_->messageFiles("alice").size(), 3u);
}

TEST_F(DovecotTest, DeleteThenQuitRemovesTheMessageFile) {
    const auto before = server_->messageFiles("alice");
    connectAndLogin();
    client_.GetStat();
    client_.DeleteMsg(2);
    client_.Disconnect();
    // Polls until the server has removed the file, since Disconnect returns without waiting for
    // QUIT's reply.
    ASSERT_TRUE(server_->waitForMessageCount("alice", 2)) << server_->log();
    connectAndLogin();
    client_.GetStat();
    EXPECT_EQ(client_.MsgCount(), 2u);
    const auto after = server_->messageFiles("alice");
    ASSERT_EQ(after.size(), 2u);
    // The file of message 2 is gone; the others stay (moved to cur/ once seen).
    EXPECT_EQ(after[0].filename().string().substr(0, before[0].filename().string().size()),
              before[0].filename().string());
    EXPECT_EQ(after[1].filename().string().substr(0, before[2].filename().string().size()),
              before[2].filename().string());
}

} // namespace
} // namespace pv::pop3
