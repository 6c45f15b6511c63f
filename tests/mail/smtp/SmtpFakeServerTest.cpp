/*
 * Runs SmtpClient without extensions against FakeSmtpServer over loopback TCP. In the table test
 * the server gets at most one override, keyed by "GREETING", a command word, or "." for the end of
 * data, that replies, closes or stalls at that step. The other steps get the server's own answers,
 * which accept the send when no override is set. The fixture tests then cover repeated Connect
 * calls against one server, the invalid-host and HELO-refusal handlers, CRLF inside values, and
 * how text beyond ASCII is encoded.
 */
#include "SmtpFixture.h"
#include "net/LoopbackServer.h"
#include "smtp/FakeSmtpServer.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

// The client over real TCP against our scripted server: one row for every way a send can end,
// asserting what the caller is told, which events came, what the server received, and that no
// connection is left behind.
namespace pv::smtp {
namespace {

using test::FakeSmtpServer;
using test::SmtpAction;
using Lines = std::vector<std::string>;

// The commands of a complete send as the fake server records them, starting with HELO and the
// fixture's name.
const Lines kWholeSend = {kHelo, "RSET", kMail, kRcpt, "DATA", ".", "QUIT"};

// The commands of a whole send up to and including `last`, then QUIT when `quit`.
Lines sentUpTo(const std::string& last, bool quit) {
    // Copies kWholeSend until `last` has been copied, so a `last` not in the list yields all of
    // it. Example: sentUpTo("RSET", true) is kHelo, RSET, QUIT. With quit false it ends at RSET,
    // as after a close or stall.
    Lines lines;
    for (const std::string& line : kWholeSend) {
        lines.push_back(line);
        if (line == last)
            break;
    }
    if (quit)
        lines.push_back("QUIT");
    return lines;
}

// step is empty for no override; events are what the composer recorded, commands what the server
// received.
struct Outcome {
    const char* name;
    std::string step; // where the server does something else
    SmtpAction action;
    std::string outcome;
    Lines events;
    Lines commands;
};

const SmtpAction kClose = SmtpAction::close();
const SmtpAction kStall = SmtpAction::stall();
SmtpAction reply(std::string text) {
    return SmtpAction::reply(std::move(text));
}

// What the rows fix: a refused greeting gets QUIT and no events, and a refused HELO gives
// "Authentication failed" with its event. Errors at RSET, MAIL or DATA follow Connect and get
// QUIT, while a refused RCPT is skipped and the send succeeds. A refusal after the message adds
// Failure. A bad reply to QUIT still returns ok but reports its error through Disconnect. A close
// or a stall sends no QUIT.
const Outcome kOutcomes[] = {
    {"accepted", "", {}, "ok", {"Connect", "Success"}, kWholeSend},
    {"multi-line greeting",
     "GREETING",
     reply("220-fake.test first line\r\n220-second line\r\n220 ready\r\n"),
     "ok",
     {"Connect", "Success"},
     kWholeSend},
    {"multi-line replies to every command",
     "MAIL",
     reply("250-first\r\n250-second\r\n250 ok\r\n"),
     "ok",
     {"Connect", "Success"},
     kWholeSend},
    {"greeting 554",
     "GREETING",
     reply("554 No service here\r\n"),
     "SmtpError: 554 No service here",
     {},
     {"QUIT"}},
    {"greeting 421",
     "GREETING",
     reply("421 Too busy\r\n"),
     "SmtpError: 421 Too busy",
     {},
     {"QUIT"}},
    {"HELO 550",
     "HELO",
     reply("550 Not welcome\r\n"),
     "SmtpError: Authentication failed",
     {"AuthenticationFailed"},
     {kHelo, "QUIT"}},
    {"HELO 421",
     "HELO",
     reply("421 Later\r\n"),
     "SmtpError: Authentication failed",
     {"AuthenticationFailed"},
     {kHelo, "QUIT"}},
    {"RSET 502",
     "RSET",
     reply("502 Not here\r\n"),
     "SmtpError: 502 Not here",
     {"Connect"},
     sentUpTo("RSET", true)},
    {"RSET 451",
     "RSET",
     reply("451 Try later\r\n"),
     "SmtpError: 451 Try later",
     {"Connect"},
     sentUpTo("RSET", true)},
    {"MAIL 550",
     "MAIL",
     reply("550 Sender refused\r\n"),
     "SmtpError: 550 Sender refused",
     {"Connect"},
     sentUpTo(kMail, true)},
    {"MAIL 452",
     "MAIL",
     reply("452 Full\r\n"),
     "SmtpError: 452 Full",
     {"Connect"},
     sentUpTo(kMail, true)},
    {"RCPT 550 is skipped",
     "RCPT",
     reply("550 No such user\r\n"),
     "ok",
     {"Connect", "Success"},
     kWholeSend},
    {"RCPT 450 is skipped",
     "RCPT",
     reply("450 Mailbox busy\r\n"),
     "ok",
     {"Connect", "Success"},
     kWholeSend},
    {"DATA 554",
     "DATA",
     reply("554 No valid recipients\r\n"),
     "SmtpError: 554 No valid recipients",
     {"Connect"},
     sentUpTo("DATA", true)},
    {"DATA 451",
     "DATA",
     reply("451 Later\r\n"),
     "SmtpError: 451 Later",
     {"Connect"},
     sentUpTo("DATA", true)},
    {"end of data 554",
     ".",
     reply("554 Spam\r\n"),
     "SmtpError: 554 Spam",
     {"Connect", "Failure"},
     kWholeSend},
    {"end of data 452",
     ".",
     reply("452 Full\r\n"),
     "SmtpError: 452 Full",
     {"Connect", "Failure"},
     kWholeSend},
    {"QUIT 500",
     "QUIT",
     reply("500 What\r\n"),
     "ok",
     {"Connect", "Success", "Disconnect: SmtpError: 500 What"},
     kWholeSend},
    {"closed at the greeting", "GREETING", kClose, "SocketError: 1004:", {}, {}},
    {"closed at HELO", "HELO", kClose, "SocketError: 1004:", {}, {kHelo}},
    {"closed at RSET", "RSET", kClose, "SocketError: 1004:", {"Connect"}, sentUpTo("RSET", false)},
    {"closed at MAIL", "MAIL", kClose, "SocketError: 1004:", {"Connect"}, sentUpTo(kMail, false)},
    {"closed at RCPT", "RCPT", kClose, "SocketError: 1004:", {"Connect"}, sentUpTo(kRcpt, false)},
    {"closed at DATA", "DATA", kClose, "SocketError: 1004:", {"Connect"}, sentUpTo("DATA", false)},
    // Before, the empty reply of a closed connection passed here as a sent message.
    {"closed at the end of data",
     ".",
     kClose,
     "SocketError: 1004:",
     {"Connect"},
     sentUpTo(".", false)},
    {"stall at the greeting",
     "GREETING",
     kStall,
     "SocketAbortError: Socket readln aborted",
     {},
     {}},
    {"stall at HELO", "HELO", kStall, "SocketAbortError: Socket readln aborted", {}, {kHelo}},
    {"stall at MAIL",
     "MAIL",
     kStall,
     "SocketAbortError: Socket readln aborted",
     {"Connect"},
     sentUpTo(kMail, false)},
    {"stall at the end of data",
     ".",
     kStall,
     "SocketAbortError: Socket readln aborted",
     {"Connect"},
     sentUpTo(".", false)},
};

class SendOutcome : public testing::TestWithParam<Outcome> {};

TEST_P(SendOutcome, IsReportedAndLeavesNoConnection) {
    const Outcome& row = GetParam();
    FakeSmtpServer server;
    if (!row.step.empty())
        server.on(row.step, row.action);
    SmtpClient client;
    ComposerLike composer;
    composer.attach(client);
    client.Host = FakeSmtpServer::host();
    client.Port = server.port();
    // A stall ends only when the client's read times out, so these rows shorten TimeOut to 300 ms.
    if (row.action.kind == SmtpAction::Kind::Stall)
        client.TimeOut = std::chrono::milliseconds(300);
    const std::string outcome = outcomeOf([&] { client.Connect(); });
    EXPECT_TRUE(outcomeMatches(outcome, row.outcome)) << outcome;
    EXPECT_EQ(composer.events, row.events);
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(client.Busy());
    // Waits for the server side of the one connection to end before its records are read.
    ASSERT_TRUE(server.waitUntilEnded(1));
    EXPECT_EQ(server.commands(), row.commands);
    // One message is stored when the send ends ok, including the refused-RCPT rows, or when the
    // override sits at ".". In the second case the server has the whole DATA block before it
    // refuses, closes or stalls.
    EXPECT_EQ(server.messages().size(), row.outcome == "ok" || row.step == "." ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, SendOutcome, testing::ValuesIn(kOutcomes), test::NameFromRow());

class TcpClientTest : public testing::Test {
protected:
    void SetUp() override {
        // SetUp attaches the composer and points the client at the fake server; tests change
        // handlers or fields afterwards.
        composer_.attach(client_);
        client_.Host = FakeSmtpServer::host();
        client_.Port = server_.port();
    }

    FakeSmtpServer server_;
    SmtpClient client_;
    ComposerLike composer_;
};

TEST_F(TcpClientTest, AFailedSendLeavesNoConnectionSoTheNextStartsAfresh) {
    // Each override is used once, as the expected commands show. The first connection meets 451 at
    // MAIL and never reaches ".", so the close falls on the second connection, and the third runs
    // clean.
    server_.on("MAIL", SmtpAction::reply("451 Try again\r\n"), 1);
    server_.on(".", SmtpAction::close(), 1);
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "SmtpError: 451 Try again");
    EXPECT_TRUE(outcomeOf([&] { client_.Connect(); }).starts_with("SocketError: "));
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "ok");
    ASSERT_TRUE(server_.waitUntilEnded(3));
    EXPECT_EQ(server_.connectionCount(), 3);
    // The three connections' commands back to back: up to MAIL then QUIT, up to "." with no QUIT
    // after the close, then a whole send.
    Lines expected = sentUpTo(kMail, true);
    for (const Lines& next : {sentUpTo(".", false), kWholeSend})
        expected.insert(expected.end(), next.begin(), next.end());
    EXPECT_EQ(server_.commands(), expected);
    // Connect comes once per connection that passed HELO; only the last reaches Success.
    EXPECT_EQ(composer_.events, (Lines{"Connect", "Connect", "Connect", "Success"}));
}

TEST_F(TcpClientTest, ASendAfterAFailedOneNeedsANewConnection) {
    server_.on("RSET", SmtpAction::close(), 1);
    // An empty OnConnect leaves the session open after Connect, so SendMail can be called by hand.
    client_.OnConnect = [] {};
    client_.Connect();
    ASSERT_TRUE(client_.Connected());
    EXPECT_TRUE(outcomeOf([&] { client_.SendMail(); }).starts_with("SocketError: "));
    // The failed send dropped the connection, and SendMail does not reopen it; only a new Connect
    // does.
    EXPECT_EQ(outcomeOf([&] { client_.SendMail(); }), "SmtpError: Not Connected");
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "ok");
}

TEST_F(TcpClientTest, ConnectWhileConnectedFails) {
    client_.OnConnect = [] {};
    client_.Connect();
    // The second Connect fails and leaves the first connection up until Disconnect.
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "SocketError: Already connected");
    EXPECT_TRUE(client_.Connected());
    client_.Disconnect();
    EXPECT_FALSE(client_.Connected());
    // Disconnect while disconnected reports ok.
    EXPECT_EQ(outcomeOf([&] { client_.Disconnect(); }), "ok");
}

TEST_F(TcpClientTest, AnUnresolvableHostIsOfferedToTheHandlerOnce) {
    // The .invalid domain is reserved and does not resolve. The event is recorded once and the
    // host is not looked up again, so the server sees no connection.
    client_.Host = "host.invalid";
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "SocketError: Null Remote Address");
    EXPECT_EQ(composer_.events, (Lines{"InvalidHost"}));
    EXPECT_EQ(server_.connectionCount(), 0);
}

TEST_F(TcpClientTest, AHandledInvalidHostIsLookedUpAgainWithTheNewHost) {
    client_.Host = "host.invalid";
    // Changing Host and setting handled inside the handler makes the client resolve the new host
    // and carry on.
    client_.OnInvalidHost = [&](bool& handled) {
        composer_.events.push_back("InvalidHost");
        client_.Host = FakeSmtpServer::host();
        handled = true;
    };
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "ok");
    EXPECT_EQ(composer_.events, (Lines{"InvalidHost", "Connect", "Success"}));
}

TEST_F(TcpClientTest, ARefusedConnectionFails) {
    test::RefusingPort refusing;
    // The connection is refused before any event fires, InvalidHost included.
    client_.Port = refusing.port();
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "SocketError: Connection Failed");
    EXPECT_TRUE(composer_.events.empty());
}

TEST_F(TcpClientTest, AHandledHeloRefusalSaysHeloAgainWithTheNewName) {
    server_.on("HELO", SmtpAction::reply("501 Say who you are\r\n"), 1);
    // The HELO name comes from UserID here. After the 501 the handler changes UserID, and the
    // server's second command is the repeated HELO carrying it.
    client_.OnAuthenticationFailed = [&](bool& handled) {
        client_.UserID = "second.try";
        handled = true;
    };
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "ok");
    ASSERT_TRUE(server_.waitUntilEnded(1));
    EXPECT_EQ(server_.commands().at(1), "HELO second.try");
}

TEST_F(TcpClientTest, HostileValuesSendNoCommandOfTheirOwn) {
    client_.UserID = "pv\r\nMAIL FROM:<a@evil.example>";
    client_.PostMessage.FromAddress = "me@example.org>\r\nRCPT TO:<victim@evil.example";
    client_.PostMessage.ToAddress = {"Bob <bob@example.net>\r\nRCPT TO:<victim2@evil.example>"};
    client_.PostMessage.Subject = "Hi\r\n.\r\nRSET\r\nMAIL FROM:<a@evil.example>";
    client_.PostMessage.Body = {"text\r\n.\r\nRCPT TO:<victim3@evil.example>"};
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "ok");
    ASSERT_TRUE(server_.waitUntilEnded(1));
    // Each CR LF inside a value reaches the wire as two spaces, so it cannot start a command line
    // of its own; the recipient line still equals kRcpt.
    EXPECT_EQ(server_.commands(),
              (Lines{"HELO pv  MAIL FROM:<a@evil.example>", "RSET",
                     "MAIL FROM:<me@example.org>  RCPT TO:<victim@evil.example>", kRcpt, "DATA",
                     ".", "QUIT"}));
    ASSERT_EQ(server_.messages().size(), 1u);
    const std::string data = server_.messages()[0];
    EXPECT_NE(data.find("\r\nSubject: Hi  .  RSET  MAIL FROM:<a@evil.example>\r\n"),
              std::string::npos);
    // The subject is flattened the same way. The body line made of "." goes out as "..", so it
    // does not end DATA. The CRLFs before "text" close the last header and add the blank line and
    // the body's empty first line.
    EXPECT_TRUE(data.ends_with("\r\n\r\n\r\ntext\r\n..\r\nRCPT TO:<victim3@evil.example>\r\n"));
}

TEST_F(TcpClientTest, OnlySevenBitGoesOnTheWire) {
    client_.PostMessage.FromName = "J\xC3\xB6rg";
    client_.PostMessage.ToAddress = {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD <ivan@example.net>"};
    client_.PostMessage.Subject = "Gr\xC3\xBC\xC3\x9F"
                                  "e \xE2\x82\xAC";
    client_.PostMessage.Body = {"Gr\xC3\xBC\xC3\x9F"
                                "e",
                                std::string(2000, 'x'), "5 \xE2\x82\xAC"};
    EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "ok");
    ASSERT_TRUE(server_.waitUntilEnded(1));
    ASSERT_EQ(server_.messages().size(), 1u);
    std::string wire = server_.messages()[0];
    for (const std::string& command : server_.commands())
        wire += command;
    // The message and all commands joined without separators; every byte must be below 0x80.
    for (const char c : wire)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    std::size_t start = 0;
    // Each CRLF-terminated segment must be at most 998 bytes, so the 2000-byte body line has to be
    // broken up.
    for (auto end = wire.find("\r\n"); end != std::string::npos; end = wire.find("\r\n", start)) {
        EXPECT_LE(end - start, 998u);
        start = end + 2;
    }
    // Without 8BITMIME from this HELO server, the text goes out as UTF-8 in quoted-printable.
    EXPECT_NE(server_.messages()[0].find("Content-Type: text/plain; charset=UTF-8\r\n"
                                         "Content-Transfer-Encoding: quoted-printable\r\n"),
              std::string::npos);
}

} // namespace
} // namespace pv::smtp
