/*
 * Runs Pop3Client against FakePop3Server over real loopback TCP, with the Qt event loop driving
 * the socket. The fixture seeds two messages, points the client at the server's port and records
 * events. connectAndLogin logs in and then clears the log so each test sees only its own events.
 * Pop3Action hooks make the server split, refuse, drop or stall its reply to one command. Tests
 * that depend on asynchronous closing or timers spin the loop with processEventsUntil, then
 * inspect the server's recorded commands and stored messages.
 */
#include "ClientFixture.h"
#include "mail/message/MailMessage.h"
#include "pop3/FakePop3Server.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <limits>

// The client over real TCP against our fake server: the socket path end to end, including
// replies that arrive in pieces, a server that drops the connection or stalls, and a refused port.
namespace pv::pop3 {
namespace {

using test::FakePop3Server;
using test::Pop3Action;

// Handles events until `done` holds; the limit only guards against a hanging test.
template <class Done> bool processEventsUntil(Done done) {
    // The 30-second deadline only stops a hung test; normal waits end as soon as done holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // A fresh 20 ms timer each round makes WaitForMoreEvents return even when nothing else
        // happens, so done and the deadline are rechecked at least that often.
        QTimer wakeUp;
        wakeUp.start(20);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Returns the final check, so the caller gets false only if the deadline passed before done
    // held.
    return done();
}

class TcpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Message 1 is 47 bytes (14 + 21 + 2 + 10). Message 2 is 46 bytes and has lines starting
        // with dots, to exercise stuffing over the wire.
        server_.addMessage("Subject: one\r\nFrom: a@example.org\r\n\r\nbody one\r\n");
        server_.addMessage("Subject: two\r\n\r\n.hidden dot\r\n..two dots\r\nend\r\n");
        client_.Host = FakePop3Server::host();
        client_.Port = server_.portText();
        client_.UserId = "user";
        client_.UserPasswd = "secret";
        log_.attach(client_);
    }

    void connectAndLogin() {
        client_.Connect();
        ASSERT_TRUE(client_.Connected());
        ASSERT_FALSE(client_.Failed());
        ASSERT_TRUE(client_.Login());
        log_.events.clear();
    }

    FakePop3Server server_;
    Pop3Client client_;
    EventLog log_;
};

// GetStat sends STAT then LAST. GetMsgHeader sends TOP n 0 and returns the header, the blank line
// and the terminator. GetMsgSize sends list in lower case and returns the size text.
TEST_F(TcpClientTest, ScansHeadersAndSizesAsTheSessionDoes) {
    connectAndLogin();
    client_.GetStat();
    ASSERT_EQ(client_.MsgCount(), 2u);
    EXPECT_EQ(client_.GetMsgHeader(1), "Subject: one\r\nFrom: a@example.org\r\n\r\n.\r\n");
    EXPECT_EQ(client_.GetMsgSize(1), "47");
    EXPECT_EQ(client_.GetMsgHeader(2), "Subject: two\r\n\r\n.\r\n");
    client_.Disconnect();
    ASSERT_TRUE(server_.waitUntilHandled("QUIT"));
    EXPECT_EQ(server_.commands(),
              (std::vector<std::string>{"USER user", "PASS secret", "STAT", "LAST", "TOP 1 0",
                                        "list 1", "TOP 2 0", "QUIT"}));
    // Successful commands raise no events here, so only the disconnect is logged.
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Disconnect(socket)"}));
}

// RSET undoes the first session's DELE, so both messages survive that QUIT. In the second session
// the DELE stands and QUIT removes message 1, leaving message two.
TEST_F(TcpClientTest, DeletionsTakeEffectAtQuitUnlessReset) {
    connectAndLogin();
    client_.GetStat();
    client_.DeleteMsg(1);
    client_.Reset();
    client_.Disconnect();
    ASSERT_TRUE(server_.waitUntilHandled("QUIT"));
    EXPECT_EQ(server_.messages().size(), 2u);
    connectAndLogin();
    client_.GetStat();
    client_.DeleteMsg(1);
    client_.Disconnect();
    ASSERT_TRUE(server_.waitUntilHandled("QUIT", 2));
    ASSERT_EQ(server_.messages().size(), 1u);
    EXPECT_TRUE(server_.messages()[0].starts_with("Subject: two"));
}

TEST_F(TcpClientTest, RetrievesAMessageThatArrivesInSmallPieces) {
    // The RETR reply reaches the client in several reads, so the lines and the terminator must be
    // reassembled across them.
    server_.on("RETR", Pop3Action::split({1, 2, 3}));
    connectAndLogin();
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    ASSERT_TRUE(client_.RetrieveMsg(2, msg));
    // RawMail holds the stored lines without CR LF and with their leading dots, and Size is 46,
    // the byte count of message 2.
    EXPECT_EQ(msg.RawMail,
              (std::vector<std::string>{"Subject: two", "", ".hidden dot", "..two dots", "end"}));
    EXPECT_EQ(msg.Size, 46);
    EXPECT_EQ(log_.events.back(), "AfterRetrieve");
}

TEST_F(TcpClientTest, AStatusLineInPiecesIsJudgedWhole) {
    server_.on("DELE", Pop3Action::split({1}));
    connectAndLogin();
    client_.DeleteMsg(1);
    // A +OK that arrives cut short must not be taken for a refusal, so Failed stays false and only
    // Delete(1) is logged.
    EXPECT_FALSE(client_.Failed());
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Delete(1)"}));
}

TEST_F(TcpClientTest, ARefusalEndsTheConnection) {
    // A -ERR to DELE closes the socket first and then reports the server's text under the client
    // code 2003.
    server_.on("DELE", Pop3Action::refuse("locked"));
    connectAndLogin();
    client_.DeleteMsg(1);
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"Disconnect(socket)", "Error(client,2003,locked)"}));
    EXPECT_FALSE(client_.Connected());
}

TEST_F(TcpClientTest, AConnectionDroppedInTheMiddleOfAReplyIsASocketFailure) {
    // The connection is cut partway into the TOP reply, so GetMsgHeader ends in a transport error
    // instead of returning part of a header.
    server_.on("TOP", Pop3Action::drop(12));
    connectAndLogin();
    EXPECT_EQ(outcomeOf([&] { return client_.GetMsgHeader(1); }), "TransportError 1004");
    EXPECT_EQ(log_.events, (std::vector<std::string>{
                               "Disconnect(socket)",
                               "Error(socket,1004,The remote host closed the connection)"}));
    EXPECT_FALSE(client_.Connected());
    EXPECT_TRUE(client_.Failed());
}

TEST_F(TcpClientTest, AStalledServerTimesOut) {
    server_.on("STAT", Pop3Action::stall());
    connectAndLogin();
    // The timeout is shortened only after login, so only the stalled STAT runs into it, and the
    // error text quotes the 300 ms.
    client_.Timeout = std::chrono::milliseconds(300);
    EXPECT_EQ(outcomeOf([&] {
                  client_.GetStat();
                  return std::string();
              }),
              "TransportError 1003");
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{
                  "Disconnect(socket)",
                  "Error(socket,1003,The server did not answer within 300 milliseconds.)"}));
    EXPECT_FALSE(client_.Connected());
}

TEST_F(TcpClientTest, ARefusedPortFailsTheConnect) {
    // No Disconnect event is logged because the connection never opened; the refusal is reported
    // from the socket side.
    test::RefusingPort refusing;
    client_.Port = std::to_string(refusing.port());
    client_.Connect();
    EXPECT_TRUE(client_.Failed());
    EXPECT_FALSE(client_.Connected());
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"Connecting", "Error(socket,1002,Connection refused)"}));
}

TEST_F(TcpClientTest, AHostNameIsLookedUp) {
    // A name, unlike a dotted address, adds a Lookup event before Connecting.
    client_.Host = "localhost";
    client_.Connect();
    EXPECT_TRUE(client_.Connected());
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Lookup", "Connecting", "Connect(socket)"}));
}

TEST_F(TcpClientTest, AServerThatClosesWhileNobodyWaitsIsNoticed) {
    // The server answers, then hangs up: the client learns it from the event loop.
    server_.on("list", Pop3Action::drop(std::numeric_limits<std::size_t>::max()));
    connectAndLogin();
    // The list reply arrives whole before the server hangs up, so the size is still returned; the
    // client sees the close only later, in the event loop.
    EXPECT_EQ(client_.GetMsgSize(2), "46");
    EXPECT_TRUE(processEventsUntil([&] { return !client_.Connected(); }));
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Disconnect(socket)"}));
    // Once the loop has marked the client disconnected, further commands throw instead of writing
    // to the closed socket.
    EXPECT_THROW(client_.GetMsgHeader(1), NotConnectedError);
}

TEST_F(TcpClientTest, DisconnectFromTheEventLoopEndsAWaitCleanly) {
    server_.on("TOP", Pop3Action::stall());
    connectAndLogin();
    // Sent as the TOP goes out: the client handles it while waiting for the answer.
    client_.OnSendTextToSocket = [&](Sender, const std::string& line) {
        if (line.starts_with("TOP"))
            QTimer::singleShot(50, [&] { client_.Disconnect(); });
    };
    const auto outcome = outcomeOf([&] { return client_.GetMsgHeader(1); });
    // Either of the two transport errors is accepted; the test needs the wait to end this way
    // rather than in the timeout error.
    EXPECT_TRUE(outcome == "TransportError 1006" || outcome == "TransportError 1005") << outcome;
    EXPECT_FALSE(client_.Connected());
    // Disconnect still sends QUIT, and the server records it even though the client gave up on the
    // TOP reply.
    EXPECT_TRUE(processEventsUntil([&] { return server_.commands().back() == "QUIT"; }));
}

// Abort closes without QUIT, so the DELE made earlier in this session is never committed by the
// server.
TEST_F(TcpClientTest, AbortEndsAWaitWithoutQuitSoNothingIsDeleted) {
    server_.on("TOP", Pop3Action::stall());
    connectAndLogin();
    client_.GetStat();
    client_.DeleteMsg(1);
    client_.OnSendTextToSocket = [&](Sender, const std::string& line) {
        if (line.starts_with("TOP"))
            QTimer::singleShot(50, [&] { client_.Abort(); });
    };
    const auto outcome = outcomeOf([&] { return client_.GetMsgHeader(2); });
    EXPECT_TRUE(outcome == "TransportError 1006" || outcome == "TransportError 1005") << outcome;
    EXPECT_FALSE(client_.Connected());
    // The server notices the closed connection; it never got QUIT, so message 1 stays.
    EXPECT_TRUE(processEventsUntil([&] { return server_.connectionCount() == 1; }));
    connectAndLogin();
    client_.GetStat();
    EXPECT_EQ(client_.MsgCount(), 2u);
    const auto commands = server_.commands();
    // Counting over every recorded command proves that neither session sent QUIT.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "QUIT"), 0);
}

} // namespace
} // namespace pv::pop3
