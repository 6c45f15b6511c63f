#include "SmtpFixture.h"
#include "smtp/AiosmtpdServer.h"
#include "tls/TestCertificates.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <gtest/gtest.h>
#include <regex>

// The client with extensions against a real SMTP server (aiosmtpd) that wants a password: over
// STARTTLS and over SSL/TLS, with a certificate from a test authority that only this client
// trusts; a wrong password; and a password that must not travel in plain text.
namespace pv::smtp {
namespace {

using platform::Security;
using test::AiosmtpdServer;
using test::TestCertificates;

const AiosmtpdServer::Login kLogin = {"anna", "s3cret"};

// The message as the server stored it, its Date and Message-ID values checked for their form and
// replaced by fixed ones.
std::string withFixedDateAndId(std::string content) {
    const std::regex date("\r\nDate: [^\r]+\r\n");
    const std::regex id("\r\nMessage-ID: <PV\\.[^@]+@example\\.org>\r\n");
    EXPECT_TRUE(std::regex_search(content, date)) << content;
    EXPECT_TRUE(std::regex_search(content, id)) << content;
    content = std::regex_replace(content, date, "\r\nDate: (date)\r\n");
    return std::regex_replace(content, id, "\r\nMessage-ID: (id)\r\n");
}

class SecureAiosmtpdTest : public testing::Test {
protected:
    void SetUp() override {
        PV_SKIP_WITHOUT_AIOSMTPD();
        if (const auto reason = TestCertificates::unavailableReason(); !reason.empty())
            GTEST_SKIP() << reason;
        certificates_ = std::make_unique<TestCertificates>();
        server_ = certificates_->issue("smtp", {"DNS:localhost", "IP:127.0.0.1"});
        composer_.attach(client_);
        client_.Host = AiosmtpdServer::host();
        client_.Extended = true;
        client_.ClientName = "pc.example";
        client_.UserID = kLogin.user;
        client_.setTlsPolicy({{certificates_->authorityFile()}, {}});
        client_.OnPasswordRequired = [this]() -> std::optional<std::string> {
            composer_.events.push_back("Password");
            return password_;
        };
    }

    // A server with this certificate, in this way of TLS, that takes kLogin.
    std::unique_ptr<AiosmtpdServer> start(bool implicitTls) {
        auto server = std::make_unique<AiosmtpdServer>(AiosmtpdServer::Options{
            .tls = AiosmtpdServer::Tls{server_.certificate, server_.key, implicitTls},
            .login = kLogin});
        client_.Port = server->port();
        client_.SecurityMode = implicitTls ? Security::ImplicitTls : Security::StartTls;
        return server;
    }

    std::unique_ptr<TestCertificates> certificates_;
    TestCertificates::Files server_;
    SmtpClient client_;
    ComposerLike composer_;
    std::string password_ = kLogin.password;
};

TEST_F(SecureAiosmtpdTest, AMessageGoesOutOverStartTlsAfterAuthPlain) {
    const auto server = start(false);
    client_.PostMessage.Body = {"Gr\xC3\xBC\xC3\x9F"
                                "e aus K\xC3\xB6ln,",
                                ".und ein Punkt"};
    ASSERT_EQ(outcomeOf([&] { client_.Connect(); }), "ok") << server->log();
    EXPECT_EQ(composer_.events, (std::vector<std::string>{"Password", "Connect", "Success"}));
    EXPECT_EQ(server->authLog(), "PLAIN anna accepted\n");
    const auto stored = server->messages();
    ASSERT_EQ(stored.size(), 1u) << server->log();
    // A server with 8BITMIME takes the text as it is (ISO-8859-1 where that holds it).
    EXPECT_TRUE(stored[0].envelope.starts_with("MAIL FROM:<me@example.org> BODY=8BITMIME SIZE="))
        << stored[0].envelope;
    EXPECT_TRUE(stored[0].envelope.ends_with("\r\nRCPT TO:<bob@example.net>\r\n"));
    EXPECT_EQ(withFixedDateAndId(stored[0].content),
              "From: Me<me@example.org>\r\n"
              "To: Bob <bob@example.net>\r\n"
              "Subject: FW: Lunch\r\n"
              "X-Mailer: Pruneview 3.0\r\n"
              "Reply-To: me@example.org\r\n"
              "Date: (date)\r\n"
              "Message-ID: (id)\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=ISO-8859-1\r\n"
              "Content-Transfer-Encoding: 8bit\r\n"
              "\r\n"
              "\r\n"
              "Gr\xFC\xDF"
              "e aus K\xF6ln,\r\n"
              ".und ein Punkt\r\n");
    EXPECT_FALSE(client_.Connected());
}

TEST_F(SecureAiosmtpdTest, AMessageGoesOutOverSslTls) {
    const auto server = start(true);
    ASSERT_EQ(outcomeOf([&] { client_.Connect(); }), "ok") << server->log();
    EXPECT_EQ(server->authLog(), "PLAIN anna accepted\n");
    const auto stored = server->messages();
    ASSERT_EQ(stored.size(), 1u) << server->log();
    EXPECT_TRUE(stored[0].content.ends_with("Content-Type: text/plain; charset=ISO-8859-1\r\n"
                                            "\r\n"
                                            "\r\n"
                                            "See you.\r\n"))
        << stored[0].content;
}

TEST_F(SecureAiosmtpdTest, AWrongPasswordIsRefusedAndNothingIsSent) {
    for (const bool implicitTls : {false, true}) {
        SCOPED_TRACE(implicitTls ? "SSL/TLS" : "STARTTLS");
        const auto server = start(implicitTls);
        composer_.events.clear();
        password_ = "wrong";
        EXPECT_EQ(outcomeOf([&] { client_.Connect(); }), "SmtpError: Authentication failed");
        EXPECT_EQ(composer_.events, (std::vector<std::string>{"Password", "AuthenticationFailed"}));
        EXPECT_EQ(server->authLog(), "PLAIN anna refused\n");
        EXPECT_TRUE(server->messages().empty());
        EXPECT_FALSE(client_.Connected());
    }
}

TEST_F(SecureAiosmtpdTest, ACertificateFromAnotherAuthorityIsRefusedBeforeAnyPassword) {
    const auto server = start(false);
    client_.setTlsPolicy({}); // the system's authorities, which never issued the test's
    EXPECT_TRUE(
        outcomeOf([&] { client_.Connect(); }).starts_with("SmtpStopped CertificateRefused: "));
    EXPECT_TRUE(composer_.events.empty());
    EXPECT_EQ(server->authLog(), "");
    EXPECT_TRUE(server->messages().empty());
}

// An IPv4 address of this machine that is not a loopback one, or empty.
std::string addressOfThisMachineOnANetwork() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString().toStdString();
    return {};
}

TEST(PlainTextAiosmtpdTest, NoPasswordTravelsInPlainTextToAnotherMachine) {
    PV_SKIP_WITHOUT_AIOSMTPD();
    const std::string address = addressOfThisMachineOnANetwork();
    if (address.empty())
        GTEST_SKIP() << "This machine has no network address but the loopback one.";
    // The server offers AUTH without TLS; to the client its address is another machine's.
    AiosmtpdServer server({.address = address, .login = kLogin});
    SmtpClient client;
    ComposerLike composer;
    composer.attach(client);
    client.Host = address;
    client.Port = server.port();
    client.Extended = true;
    client.UserID = kLogin.user;
    client.OnPasswordRequired = [&]() -> std::optional<std::string> {
        composer.events.push_back("Password");
        return kLogin.password;
    };
    EXPECT_EQ(outcomeOf([&] { client.Connect(); }), "SmtpStopped PasswordUnencrypted: " + address);
    EXPECT_TRUE(composer.events.empty());
    EXPECT_EQ(server.authLog(), "");
    EXPECT_TRUE(server.messages().empty());

    // The same server on the loopback address is this machine: there the password may go.
    AiosmtpdServer local({.login = kLogin});
    client.Host = AiosmtpdServer::host();
    client.Port = local.port();
    EXPECT_EQ(outcomeOf([&] { client.Connect(); }), "ok") << local.log();
    EXPECT_EQ(local.authLog(), "PLAIN anna accepted\n");
    EXPECT_EQ(local.messages().size(), 1u);
}

} // namespace
} // namespace pv::smtp
