/*
 * Drives Pop3Client::Connect over a scripted transport for each Security setting. It checks the
 * bytes sent, the transport calls made and the events logged, and whether the client ends
 * connected, failed and encrypted. Each table row scripts the server's replies up front and may
 * make encryption fail, and one parameterised test compares the whole outcome. After any failed
 * connect the test also proves that Login throws and that no USER line was written. The remaining
 * tests pin how a CAPA reply becomes a capability list and how HasCapability matches names.
 */
#include "ClientFixture.h"
#include "mail/pop3/Pop3Text.h"
#include "support/CaseName.h"

#include <optional>

// Implicit TLS, STLS after CAPA, and the guarantee that STARTTLS never goes on in plain text.
namespace pv::pop3 {
namespace {

using platform::Security;
using platform::TransportErrorCode;

// One Connect scenario: the scripted server chunks, an optional encryption failure, and the
// expected bytes sent, transport calls, logged events and final connected and encrypted flags.
struct SecurityCase {
    const char* name;
    Security security;
    std::vector<std::string> server; // one receive each
    // When set, the transport's encrypt call fails with this code and with the text the test body
    // passes.
    std::optional<TransportErrorCode> encryptionFails;
    std::string sent;
    std::vector<std::string> calls;
    std::vector<std::string> events;
    bool connected;
    bool encrypted;
};

// In every StartTls row CAPA goes out first, and encrypt appears in the calls only after a +OK to
// STLS. A missing STLS or any refusal leads to close with nothing sent beyond CAPA or STLS.
const SecurityCase kSecurityCases[] = {
    {"SSL/TLS encrypts before the greeting",
     Security::ImplicitTls,
     {"+OK ready\r\n"},
     std::nullopt,
     "",
     {"open 10.0.0.1:995 (address)", "encrypt"},
     {"Connecting", "Connect(socket)"},
     true,
     true},
    {"STARTTLS asks CAPA, then STLS, then encrypts",
     Security::StartTls,
     {"+OK ready\r\n", "+OK Capability list follows\r\nTOP\r\nUIDL\r\nSTLS\r\n.\r\n",
      "+OK Begin TLS negotiation now.\r\n"},
     std::nullopt,
     "CAPA\r\nSTLS\r\n",
     {"open 10.0.0.1:995 (address)", "encrypt"},
     {"Connecting", "Connect(socket)"},
     true,
     true},
    {"STARTTLS finds STLS in any case in a CAPA reply split anywhere",
     Security::StartTls,
     {"+OK ready\r\n", "+OK\r\nSASL PLAIN\r\nst", "ls\r", "\n.", "\r\n", "+OK go\r\n"},
     std::nullopt,
     "CAPA\r\nSTLS\r\n",
     {"open 10.0.0.1:995 (address)", "encrypt"},
     {"Connecting", "Connect(socket)"},
     true,
     true},
    {"no STLS offered ends the connection before anything else is sent",
     Security::StartTls,
     {"+OK ready\r\n", "+OK\r\nTOP\r\nUSER\r\n.\r\n"},
     std::nullopt,
     "CAPA\r\n",
     {"open 10.0.0.1:995 (address)", "close"},
     {"Connecting", "Connect(socket)", "Disconnect(socket)",
      "Error(client,2011,The server does not offer STLS.)"},
     false,
     false},
    {"a refused CAPA counts as no STLS offered",
     Security::StartTls,
     {"+OK ready\r\n", "-ERR Unknown command\r\n"},
     std::nullopt,
     "CAPA\r\n",
     {"open 10.0.0.1:995 (address)", "close"},
     {"Connecting", "Connect(socket)", "Disconnect(socket)",
      "Error(client,2011,The server does not offer STLS.)"},
     false,
     false},
    {"a refused STLS ends the connection",
     Security::StartTls,
     {"+OK ready\r\n", "+OK\r\nSTLS\r\n.\r\n", "-ERR TLS not available\r\n"},
     std::nullopt,
     "CAPA\r\nSTLS\r\n",
     {"open 10.0.0.1:995 (address)", "close"},
     {"Connecting", "Connect(socket)", "Disconnect(socket)",
      "Error(client,2012,TLS not available)"},
     false,
     false},
    {"a refused certificate ends the connection with its reason",
     Security::StartTls,
     {"+OK ready\r\n", "+OK\r\nSTLS\r\n.\r\n", "+OK go\r\n"},
     TransportErrorCode::CertificateRefused,
     "CAPA\r\nSTLS\r\n",
     {"open 10.0.0.1:995 (address)", "encrypt", "close"},
     {"Connecting", "Connect(socket)", "Disconnect(socket)",
      "Error(socket,1008,The certificate is self-signed)"},
     false,
     false},
    {"SSL/TLS with a failed handshake reads no greeting",
     Security::ImplicitTls,
     {},
     TransportErrorCode::EncryptionFailed,
     "",
     {"open 10.0.0.1:995 (address)", "encrypt", "close"},
     {"Connecting", "Connect(socket)", "Disconnect(socket)",
      "Error(socket,1009,The certificate is self-signed)"},
     false,
     false},
    {"None asks nothing of the server",
     Security::None,
     {"+OK ready\r\n"},
     std::nullopt,
     "",
     {"open 10.0.0.1:995 (address)"},
     {"Connecting", "Connect(socket)"},
     true,
     false},
};

class SecurityTranscript : public ScriptedClientTest,
                           public ::testing::WithParamInterface<SecurityCase> {};

TEST_P(SecurityTranscript, ConnectSecuresTheConnectionOrEndsIt) {
    const SecurityCase& row = GetParam();
    client_->Port = "995";
    client_->Security = row.security;
    // All replies are queued before Connect, so the whole greeting, CAPA and STLS exchange is
    // played out by that one call.
    for (const std::string& chunk : row.server)
        transport_->deliver(chunk);
    // The certificate text is reused by both failing rows, which is why it appears in their
    // expected error events.
    if (row.encryptionFails)
        transport_->refuseEncryption(*row.encryptionFails, "The certificate is self-signed");
    EXPECT_NO_THROW(client_->Connect());
    EXPECT_EQ(transport_->sent(), row.sent);
    EXPECT_EQ(transport_->calls(), row.calls);
    EXPECT_EQ(log_.events, row.events);
    EXPECT_EQ(client_->Connected(), row.connected);
    // In every row Failed must be exactly the opposite of Connected, so a connect that does not
    // fail has to end connected.
    EXPECT_EQ(client_->Failed(), !row.connected);
    EXPECT_EQ(client_->Encrypted(), row.encrypted);
    EXPECT_TRUE(transport_->scriptDone());
    // After any failed connect the session must not be able to send credentials, whatever it tries
    // next.
    if (!row.connected) {
        // Whatever the session does next, the password cannot go out.
        EXPECT_THROW(client_->Login(), NotConnectedError);
        EXPECT_EQ(transport_->sent().find("USER"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Pop3, SecurityTranscript, ::testing::ValuesIn(kSecurityCases),
                         pv::test::NameFromRow());

// The status line is not part of the list, the dot-stuffed ..odd comes back as .odd, and the lone
// dot only ends the reply.
TEST_F(ScriptedClientTest, CapabilitiesAreTheListedLinesUnstuffed) {
    connect();
    transport_->deliver("+OK Capability list follows\r\nTOP\r\nSASL PLAIN LOGIN\r\n..odd\r\n"
                        "PIPELINING\r\n.\r\n");
    EXPECT_EQ(client_->GetCapabilities(),
              (std::vector<std::string>{"TOP", "SASL PLAIN LOGIN", ".odd", "PIPELINING"}));
    EXPECT_EQ(sentSinceConnect(), "CAPA\r\n");
    EXPECT_TRUE(client_->Connected());
}

// Outside Connect, a -ERR to CAPA gives an empty list and sets Failed but keeps the connection and
// logs nothing, unlike the refused CAPA during STARTTLS, which closes.
TEST_F(ScriptedClientTest, ARefusedCapaKeepsTheConnection) {
    connect();
    transport_->deliver("-ERR Unknown command: CAPA\r\n");
    EXPECT_TRUE(client_->GetCapabilities().empty());
    EXPECT_TRUE(client_->Connected());
    EXPECT_TRUE(client_->Failed());
    EXPECT_TRUE(log_.events.empty());
}

// STLSX shows the match is on the whole first word, not a prefix, and PLAIN shows that later words
// on a line are ignored.
TEST(Pop3Text, HasCapabilityComparesTheFirstWordWithoutRegardToCase) {
    const std::vector<std::string> listed = {"TOP", "SASL PLAIN LOGIN", "pipelining", "STLSX"};
    EXPECT_TRUE(HasCapability(listed, "SASL"));
    EXPECT_TRUE(HasCapability(listed, "PIPELINING"));
    EXPECT_FALSE(HasCapability(listed, "STLS"));
    EXPECT_FALSE(HasCapability(listed, "PLAIN"));
    EXPECT_FALSE(HasCapability({}, "TOP"));
}

} // namespace
} // namespace pv::pop3
