/*
 * SmtpClient is run against a ScriptedTransport whose replies are queued before the operation
 * starts, since Connect only returns once the whole operation is over; each test then compares the
 * outcome with transport_->sent(), calls() and the events that ComposerLike recorded. Through
 * ComposerLike, one Connect runs the whole send: greeting, HELO, RSET, MAIL, RCPT, DATA, the body,
 * and QUIT from OnSuccess. FailingOpen replaces the transport when the test is about the open
 * itself. whileWaiting and handler overrides let a test act in the middle of an operation, up to
 * freeing the client in the Destroyed suite.
 */
#include "SmtpFixture.h"
#include "pop3/ScriptedTransport.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

// The client over a scripted transport: replies split anywhere, multi-line replies, a reply line
// that never ends, the failures of the connection set-up, and what event handlers may do while
// the client waits.
namespace pv::smtp {
namespace {

using platform::TransportErrorCode;
using test::ScriptedTransport;
using Lines = std::vector<std::string>;

// The commands up to DATA, in the order that OnConnect's SendMail produces them; RSET always comes
// between HELO and MAIL here.
const std::string kWholeSend = "HELO pv.test\r\nRSET\r\nMAIL FROM:<me@example.org>\r\n"
                               "RCPT TO:<bob@example.net>\r\nDATA\r\n";

class ScriptedClientTest : public testing::Test {
protected:
    void SetUp() override {
        auto transport = std::make_unique<ScriptedTransport>();
        // The client owns the transport, but this pointer stays usable for as long as client_
        // lives; the tests use it to queue replies and to read what was sent.
        transport_ = transport.get();
        client_ = std::make_unique<SmtpClient>(std::move(transport));
        // Host and port come back in calls() as "open smtp.example.org:2525 (name)".
        client_->Host = "smtp.example.org";
        client_->Port = 2525;
        composer_.attach(*client_);
    }

    // The replies of a send that goes through, up to the one for "."; then QUIT's.
    void deliverAcceptingReplies() {
        // One reply per step, in order: greeting, HELO, RSET, MAIL, RCPT, the 354 for DATA, the
        // 250 for ".", and the 221 for QUIT.
        for (const char* reply :
             {"220 ready\r\n", "250 hello\r\n", "250 reset\r\n", "250 sender ok\r\n",
              "250 recipient ok\r\n", "354 go on\r\n", "250 queued\r\n", "221 bye\r\n"})
            transport_->deliver(reply);
    }

    // The bytes after DATA up to the end of the message.
    std::string messageSent() const {
        const std::string& sent = transport_->sent();
        // The 6 skips "DATA\r\n" itself, and the 5 keeps the "\r\n.\r\n" end marker inside the
        // result.
        const auto start = sent.find("DATA\r\n") + 6;
        return sent.substr(start, sent.find("\r\n.\r\n", start) + 5 - start);
    }

    ScriptedTransport* transport_ = nullptr;
    std::unique_ptr<SmtpClient> client_;
    ComposerLike composer_;
};

TEST_F(ScriptedClientTest, ASendReadOneByteAtATime) {
    // With a piece size of 1 every reply arrives one byte per read, so the client must assemble
    // its lines across reads; the send must still look the same, and scriptDone shows that every
    // reply was consumed.
    transport_->setPieceSize(1);
    deliverAcceptingReplies();
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }), "ok");
    EXPECT_EQ(composer_.events, (Lines{"Connect", "Success"}));
    EXPECT_TRUE(transport_->sent().starts_with(kWholeSend));
    EXPECT_TRUE(transport_->sent().ends_with("\r\n.\r\nQUIT\r\n"));
    EXPECT_TRUE(messageSent().starts_with("From: Me<me@example.org>\r\n"));
    EXPECT_TRUE(messageSent().ends_with("\r\n\r\n\r\nSee you.\r\n.\r\n"));
    // A single open and a single close: after QUIT the connection is closed once and never
    // reopened.
    EXPECT_EQ(transport_->calls(), (Lines{"open smtp.example.org:2525 (name)", "close"}));
    EXPECT_TRUE(transport_->scriptDone());
}

TEST_F(ScriptedClientTest, EveryLineOfAMultiLineReplyIsRead) {
    for (const char* reply :
         {"220-one\r\n", "220-two\r\n220 three\r\n", "250-hello\r\n250 HELP\r\n",
          "250-reset\r\n 250 odd continuation\r\n250 done\r\n", "250-a\r\n250-b\r\n250 c\r\n",
          "250 recipient ok\r\n", "354-a\r\n354 go on\r\n", "250 queued\r\n", "221 bye\r\n"})
        transport_->deliver(reply);
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }), "ok");
    EXPECT_EQ(composer_.events, (Lines{"Connect", "Success"}));
    EXPECT_TRUE(transport_->scriptDone());
}

// The error carries the last line of the refusal without its CRLF, and after a refused greeting
// QUIT is the only command sent.
TEST_F(ScriptedClientTest, AGreetingRefusalReportsItsLastLine) {
    transport_->deliver("554-No service\r\n554 for you\r\n");
    transport_->deliver("221 bye\r\n");
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }), "SmtpError: 554 for you");
    EXPECT_EQ(transport_->sent(), "QUIT\r\n");
}

// The line has no digits, so it reads as code 0; the reply to MAIL is therefore a refusal whose
// text becomes the error, and QUIT follows directly.
TEST_F(ScriptedClientTest, AGarbledReplyIsARefusal) {
    for (const char* reply :
         {"220 ready\r\n", "250 hello\r\n", "250 reset\r\n", "hello, what?\r\n", "221 bye\r\n"})
        transport_->deliver(reply);
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }), "SmtpError: hello, what?");
    EXPECT_TRUE(transport_->sent().ends_with("MAIL FROM:<me@example.org>\r\nQUIT\r\n"));
}

// 70 KiB without a CRLF exceeds the 64 KiB limit: the client drops the connection with SocketError
// without sending QUIT, so only HELO was ever sent.
TEST_F(ScriptedClientTest, AReplyLineWithoutEndFailsAt64KiB) {
    transport_->deliver("220 ready\r\n");
    transport_->deliver("250 " + std::string(70 * 1024, 'x'));
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }),
              "SocketError: The server sent a reply line longer than 64 KiB.");
    EXPECT_FALSE(client_->Connected());
    EXPECT_EQ(transport_->sent(), "HELO pv.test\r\n");
}

// No reply to HELO is queued, so the wait for it ends as an abort and leaves the client
// disconnected.
TEST_F(ScriptedClientTest, NoReplyInTimeIsAnAbort) {
    transport_->deliver("220 ready\r\n");
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }), "SocketAbortError: Socket readln aborted");
    EXPECT_FALSE(client_->Connected());
}

// Before any Connect, SendMail fails at once. After Connect, an empty To list is refused before
// RSET or MAIL, and the failure still ends with QUIT and a closed connection.
TEST_F(ScriptedClientTest, ASendWithoutConnectionOrWithoutAddressesFails) {
    EXPECT_EQ(outcomeOf([&] { client_->SendMail(); }), "SmtpError: Not Connected");
    transport_->deliver("220 ready\r\n");
    transport_->deliver("250 hello\r\n");
    transport_->deliver("221 bye\r\n");
    // An empty OnConnect stops Connect after HELO, so the test can call SendMail itself.
    client_->OnConnect = [] {};
    client_->Connect();
    client_->PostMessage.ToAddress.clear();
    EXPECT_EQ(outcomeOf([&] { client_->SendMail(); }), "SmtpError: Incomplete Header");
    EXPECT_EQ(transport_->sent(), "HELO pv.test\r\nQUIT\r\n");
    EXPECT_FALSE(client_->Connected());
}

TEST_F(ScriptedClientTest, ASentMessageTakesItsRecipientsAlong) {
    // The two extra "250 ok" answer the RCPT commands added for Cc and Bcc.
    for (const char* reply :
         {"220 ready\r\n", "250 hello\r\n", "250 reset\r\n", "250 sender ok\r\n", "250 ok\r\n",
          "250 ok\r\n", "250 ok\r\n", "354 go on\r\n", "250 queued\r\n", "221 bye\r\n"})
        transport_->deliver(reply);
    client_->PostMessage.ToCarbonCopy = {"c@example.net"};
    client_->PostMessage.ToBlindCarbonCopy = {"d@example.net"};
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }), "ok");
    EXPECT_EQ(composer_.events, (Lines{"Connect", "Success"}));
    EXPECT_NE(transport_->sent().find("RCPT TO:<bob@example.net>\r\nRCPT TO:<c@example.net>\r\n"
                                      "RCPT TO:<d@example.net>\r\nDATA\r\n"),
              std::string::npos);
    // With ClearParams left at its default, a send that went through empties all three recipient
    // lists while Subject and Body stay as they were.
    EXPECT_TRUE(client_->PostMessage.ToAddress.empty());
    EXPECT_TRUE(client_->PostMessage.ToCarbonCopy.empty());
    EXPECT_TRUE(client_->PostMessage.ToBlindCarbonCopy.empty());
    EXPECT_EQ(client_->PostMessage.Subject, "FW: Lunch");
    EXPECT_EQ(client_->PostMessage.Body, (Lines{"See you."}));
}

TEST_F(ScriptedClientTest, WithoutClearParamsTheRecipientsStay) {
    deliverAcceptingReplies();
    // The same accepted send, but with ClearParams false the To list is kept.
    client_->ClearParams = false;
    client_->Connect();
    EXPECT_EQ(client_->PostMessage.ToAddress, (Lines{"Bob <bob@example.net>"}));
}

// A transport whose open fails while it looks the name up or while it connects.
class FailingOpen final : public platform::Transport {
public:
    FailingOpen(bool inLookup, TransportErrorCode code) : inLookup_(inLookup), code_(code) {}
    // Each open counts itself and raises the lookup event; it raises the connecting event only
    // when the failure comes after the lookup, and then fails with the scripted code. The other
    // members do nothing, and isOpen stays false.
    void open(const std::string&, bool, std::uint16_t, std::chrono::milliseconds) override {
        ++opens;
        notify(events_.lookup);
        if (!inLookup_)
            notify(events_.connecting);
        fail(code_, "scripted");
    }
    void send(const std::string&, std::chrono::milliseconds) override {}
    std::string receive(std::size_t, std::chrono::milliseconds) override { return {}; }
    void close() override {}
    bool isOpen() const override { return false; }

    // How many times the client tried to open, so a test can tell whether it looked the name up
    // again.
    int opens = 0;

private:
    bool inLookup_;
    TransportErrorCode code_;
};

// One row: the stage and code of the failure, the outcome text Connect must end with, and the
// events ComposerLike must record.
struct OpenFailure {
    const char* name;
    bool inLookup;
    TransportErrorCode code;
    std::string outcome;
    Lines events;
};

class ConnectionSetUp : public testing::TestWithParam<OpenFailure> {};

TEST_P(ConnectionSetUp, FailsWithItsOwnText) {
    auto transport = std::make_unique<FailingOpen>(GetParam().inLookup, GetParam().code);
    FailingOpen& failing = *transport;
    SmtpClient client(std::move(transport));
    ComposerLike composer;
    composer.attach(client);
    EXPECT_EQ(outcomeOf([&] { client.Connect(); }), GetParam().outcome);
    EXPECT_EQ(composer.events, GetParam().events);
    // There is exactly one open even when OnInvalidHost is raised, because ComposerLike's handler
    // leaves handled false.
    EXPECT_EQ(failing.opens, 1);
}

// The same code reads differently by stage: TimedOut is "Host Lookup Timed Out" in the lookup but
// "Connection Timed out" once connecting. HostNotFound alone raises OnInvalidHost, and
// ConnectionRefused and NetworkError share "Connection Failed".
INSTANTIATE_TEST_SUITE_P(Failures, ConnectionSetUp,
                         testing::Values(OpenFailure{"lookup timed out",
                                                     true,
                                                     TransportErrorCode::TimedOut,
                                                     "SocketError: Host Lookup Timed Out",
                                                     {}},
                                         OpenFailure{"lookup cancelled",
                                                     true,
                                                     TransportErrorCode::Interrupted,
                                                     "SocketError: Host Lookup Canceled",
                                                     {}},
                                         OpenFailure{"name not found",
                                                     true,
                                                     TransportErrorCode::HostNotFound,
                                                     "SocketError: Null Remote Address",
                                                     {"InvalidHost"}},
                                         OpenFailure{"connection timed out",
                                                     false,
                                                     TransportErrorCode::TimedOut,
                                                     "SocketError: Connection Timed out",
                                                     {}},
                                         OpenFailure{"connection cancelled",
                                                     false,
                                                     TransportErrorCode::Interrupted,
                                                     "SocketError: Connection Canceled",
                                                     {}},
                                         OpenFailure{"connection refused",
                                                     false,
                                                     TransportErrorCode::ConnectionRefused,
                                                     "SocketError: Connection Failed",
                                                     {}},
                                         OpenFailure{"network error",
                                                     false,
                                                     TransportErrorCode::NetworkError,
                                                     "SocketError: Connection Failed",
                                                     {}}),
                         test::NameFromRow());

TEST(ConnectionSetUp, AHandledInvalidHostThatStaysInvalidFailsAfterOneMoreLookup) {
    auto transport = std::make_unique<FailingOpen>(true, TransportErrorCode::HostNotFound);
    FailingOpen& failing = *transport;
    SmtpClient client(std::move(transport));
    int asked = 0;
    // Setting handled makes the client look the name up once more; when that fails too it gives up
    // without asking again, so there is one question and two opens.
    client.OnInvalidHost = [&](bool& handled) {
        ++asked;
        handled = true;
    };
    EXPECT_EQ(outcomeOf([&] { client.Connect(); }), "SocketError: Null Remote Address");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(failing.opens, 2);
}

TEST_F(ScriptedClientTest, AHeloRefusedTwiceFailsAfterOneRetry) {
    for (const char* reply : {"220 ready\r\n", "501 who?\r\n", "501 still who?\r\n", "221 bye\r\n"})
        transport_->deliver(reply);
    int asked = 0;
    // A 501 to HELO raises OnAuthenticationFailed; a handler that sets handled gets one repeat of
    // HELO, and a second refusal ends the operation with QUIT.
    client_->OnAuthenticationFailed = [&](bool& handled) {
        ++asked;
        handled = true;
    };
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }), "SmtpError: Authentication failed");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(transport_->sent(), "HELO pv.test\r\nHELO pv.test\r\nQUIT\r\n");
}

TEST_F(ScriptedClientTest, ASecondSendWhileOneWaitsIsIgnored) {
    transport_->deliver("220 ready\r\n");
    transport_->deliver("250 hello\r\n");
    transport_->deliver("250 reset\r\n");
    // These calls run while the client waits for the reply to RSET; sent() still starts with
    // exactly kWholeSend and only one Connect event is recorded, so neither call sent anything or
    // restarted the send.
    transport_->whileWaiting([&] {
        client_->SendMail();
        client_->Connect();
    });
    for (const char* reply : {"250 sender ok\r\n", "250 recipient ok\r\n", "354 go on\r\n",
                              "250 queued\r\n", "221 bye\r\n"})
        transport_->deliver(reply);
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }), "ok");
    EXPECT_TRUE(transport_->sent().starts_with(kWholeSend));
    EXPECT_EQ(composer_.events, (Lines{"Connect", "Success"}));
}

TEST_F(ScriptedClientTest, DisconnectWhileWaitingCancelsWithoutQuit) {
    transport_->deliver("220 ready\r\n");
    transport_->deliver("250 hello\r\n");
    // Disconnect inside the wait after RSET ends Connect with an abort and no QUIT, and leaves the
    // client neither connected nor busy.
    transport_->whileWaiting([&] { client_->Disconnect(); });
    EXPECT_EQ(outcomeOf([&] { client_->Connect(); }), "SocketAbortError: Socket readln aborted");
    EXPECT_EQ(transport_->sent(), "HELO pv.test\r\nRSET\r\n");
    EXPECT_FALSE(client_->Connected());
    EXPECT_FALSE(client_->Busy());
}

// Each row destroys the client at another moment; the operation must end with SocketAbortError
// and nothing may touch the destroyed object (the sanitizers watch).
struct Destruction {
    const char* name;
    Lines replies;
    // Sets the moment of destruction, either through a whileWaiting callback or a replaced handler
    // that resets client at that point.
    void (*arm)(std::unique_ptr<SmtpClient>& client, ScriptedTransport& transport);
};

const Destruction kDestructions[] = {
    {"while waiting for the greeting",
     {},
     [](std::unique_ptr<SmtpClient>& client, ScriptedTransport& transport) {
         transport.whileWaiting([&client] { client.reset(); });
     }},
    {"while waiting in the send",
     {"220 ready\r\n", "250 hello\r\n", "250 reset\r\n"},
     [](std::unique_ptr<SmtpClient>& client, ScriptedTransport& transport) {
         transport.whileWaiting([&client] { client.reset(); });
     }},
    {"in OnAuthenticationFailed",
     {"220 ready\r\n", "550 no\r\n"},
     [](std::unique_ptr<SmtpClient>& client, ScriptedTransport&) {
         // "550 no" refuses HELO and raises OnAuthenticationFailed, where the client is freed.
         client->OnAuthenticationFailed = [&client](bool&) { client.reset(); };
     }},
    {"in OnFailure",
     {"220 ready\r\n", "250 hello\r\n", "250 reset\r\n", "250 sender ok\r\n", "250 ok\r\n",
      "354 go on\r\n", "554 refused\r\n", "221 bye\r\n"},
     [](std::unique_ptr<SmtpClient>& client, ScriptedTransport&) {
         client->OnFailure = [&client] { client.reset(); };
     }},
};

class Destroyed : public testing::TestWithParam<Destruction> {};

TEST_P(Destroyed, EndsTheOperationWithoutTouchingTheClient) {
    auto transport = std::make_unique<ScriptedTransport>();
    ScriptedTransport& scripted = *transport;
    auto client = std::make_unique<SmtpClient>(std::move(transport));
    client->UserID = "pv.test";
    client->PostMessage = sampleMessage();
    // Connect is called through raw because client itself becomes null during the operation.
    SmtpClient* raw = client.get();
    client->OnConnect = [raw] { raw->SendMail(); };
    for (const std::string& reply : GetParam().replies)
        scripted.deliver(reply);
    GetParam().arm(client, scripted);
    EXPECT_EQ(outcomeOf([&] { raw->Connect(); }),
              "SocketAbortError: The SMTP client was closed while it waited for the server.");
    // Checks that the reset really happened at the armed moment.
    EXPECT_EQ(client, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Moments, Destroyed, testing::ValuesIn(kDestructions), test::NameFromRow());

} // namespace
} // namespace pv::smtp
