#include "ClientFixture.h"
#include "mail/message/MailMessage.h"
#include "support/CaseName.h"

// While the client waits for the server, the user interface handles its events; a handler may
// disconnect, start another operation or destroy the client. None of that may crash or leave the
// protocol out of step.
namespace pv::pop3 {
namespace {

using platform::TransportErrorCode;

TEST_F(ScriptedClientTest, DisconnectWhileWaitingEndsTheOperationWithoutAnError) {
    connect();
    transport_->whileWaiting([&] { client_->Disconnect(); });
    EXPECT_EQ(outcomeOf([&] { return client_->GetMsgHeader(1); }), "TransportError 1006");
    EXPECT_EQ(sentSinceConnect(), "TOP 1 0\r\nQUIT\r\n");
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Disconnect(socket)"}));
    EXPECT_FALSE(client_->Connected());
    EXPECT_TRUE(client_->Failed());
}

TEST_F(ScriptedClientTest, DisconnectWhileRetrievingRemovesTheSpool) {
    connect();
    transport_->deliver("+OK 1 100\r\n");
    transport_->deliver("+OK\r\nfirst\r\n");
    transport_->whileWaiting([&] { client_->Disconnect(); });
    message::MailMessage msg;
    EXPECT_EQ(outcomeOf([&] { return std::to_string(client_->RetrieveMsg(1, msg)); }),
              "TransportError 1006");
    EXPECT_TRUE(tempDirEmpty());
    EXPECT_FALSE(client_->Connected());
}

TEST_F(ScriptedClientTest, AnotherOperationWhileWaitingIsRefusedAndTheFirstGoesOn) {
    connect();
    std::string nested;
    transport_->whileWaiting([&] { nested = outcomeOf([&] { return client_->GetMsgSize(1); }); });
    transport_->deliver("+OK\r\nSubject: a\r\n\r\n.\r\n");
    EXPECT_EQ(client_->GetMsgHeader(1), "Subject: a\r\n\r\n.\r\n");
    EXPECT_EQ(nested, "exception: Another POP3 operation is still waiting for the server.");
    EXPECT_EQ(sentSinceConnect(), "TOP 1 0\r\n");
    EXPECT_TRUE(client_->Connected());
    // And once it is done, the next one may run.
    transport_->deliver("+OK 1 99\r\n");
    EXPECT_EQ(client_->GetMsgSize(1), "99");
}

// Each row destroys the client at another moment of a refused DELE; the operation must end with
// Interrupted and nothing may touch the destroyed object (the sanitizers watch).
struct Destruction {
    const char* name;
    void (*arm)(std::unique_ptr<Pop3Client>& client, test::ScriptedTransport& transport);
    std::string outcome = "TransportError 1006"; // Interrupted
};

const Destruction kDestructions[] = {
    {"while waiting",
     [](std::unique_ptr<Pop3Client>& client, test::ScriptedTransport& transport) {
         transport.whileWaiting([&client] { client.reset(); });
     }},
    {"in OnReceiveTextFromSocket",
     [](std::unique_ptr<Pop3Client>& client, test::ScriptedTransport& transport) {
         client->OnReceiveTextFromSocket = [&client](Sender, const std::string&) {
             client.reset();
         };
         transport.deliver("-ERR locked\r\n");
     }},
    {"in OnSendTextToSocket",
     [](std::unique_ptr<Pop3Client>& client, test::ScriptedTransport&) {
         client->OnSendTextToSocket = [&client](Sender, const std::string&) { client.reset(); };
     }},
    {"in OnDisconnect",
     [](std::unique_ptr<Pop3Client>& client, test::ScriptedTransport& transport) {
         client->OnDisconnect = [&client](Sender) { client.reset(); };
         transport.deliver("-ERR locked\r\n");
     }},
    {"in OnError",
     [](std::unique_ptr<Pop3Client>& client, test::ScriptedTransport& transport) {
         client->OnError = [&client](Sender, int, const std::string&) { client.reset(); };
         transport.deliver("-ERR locked\r\n");
     }},
    {"in OnError of a socket failure",
     [](std::unique_ptr<Pop3Client>& client, test::ScriptedTransport& transport) {
         client->OnError = [&client](Sender, int, const std::string&) { client.reset(); };
         transport.failReceive(TransportErrorCode::ClosedByPeer, "closed");
     },
     "TransportError 1004"}, // the failure itself goes on to the caller
};

class DestroyedClient : public ScriptedClientTest,
                        public ::testing::WithParamInterface<Destruction> {};

TEST_P(DestroyedClient, EndsTheOperationCleanly) {
    connect();
    // The transport dies with the client; keep a transcript of our own.
    GetParam().arm(client_, *transport_);
    auto* client = client_.get();
    EXPECT_EQ(outcomeOf([&] {
                  client->DeleteMsg(1);
                  return std::string("returned");
              }),
              GetParam().outcome);
    EXPECT_EQ(client_, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pop3, DestroyedClient, ::testing::ValuesIn(kDestructions),
                         pv::test::NameFromRow());

TEST_F(ScriptedClientTest, DestroyingTheClientInOnDisconnectDuringDisconnectIsSafe) {
    connect();
    client_->OnDisconnect = [this](Sender) { client_.reset(); };
    auto* client = client_.get();
    EXPECT_NO_THROW(client->Disconnect());
    EXPECT_EQ(client_, nullptr);
}

} // namespace
} // namespace pv::pop3
