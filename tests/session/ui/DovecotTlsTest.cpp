// Encrypted connections in the real main window against a real Dovecot that requires TLS, with
// certificates from a test authority that only this program instance trusts.

#include "dovecot/DovecotServer.h"
#include "platform/CertificateTrust.h"
#include "pop3/FakePop3Server.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"
#include "tls/TestCertificates.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace pv::test {
namespace {

using platform::Security;

// Builds a small message with CRLF line ends; its subject "Note n" is what column 4 of email_list
// must show, e.g. n=2 gives "Note 2".
std::string message(int n) {
    return "From: Friend <friend@example.org>\r\nSubject: Note " + std::to_string(n) +
           "\r\n\r\nText " + std::to_string(n) + "\r\n";
}

// What the certificate window showed, once per question.
struct Asked {
    // Every QLabel text of the certificate window joined by newlines, so a test can look for the
    // reason or fingerprint without knowing which label holds it.
    QString text;
    // Whether lbl_certificate_changed was visible within the dialog, i.e. the window said the
    // certificate differs from the one trusted before.
    bool changed;
};

class DovecotTlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips the whole test when Dovecot is not available, since every test here needs it.
        PV_SKIP_WITHOUT_DOVECOT();
        // Certificates that cannot be made also skip the test, with the non-empty reason as the
        // skip message.
        if (const auto reason = TestCertificates::unavailableReason(); !reason.empty())
            GTEST_SKIP() << reason;
        certificates = std::make_unique<TestCertificates>();
        good = certificates->issue("good", {"DNS:localhost", "IP:127.0.0.1"});
        // The fixture's own harness is answered the same way as any harness that a test creates
        // for itself.
        prepare(harness);
    }

    // Trusts the test authority and answers the certificate window as `trust` says.
    void prepare(ProgramHarness& program) {
        // Only this program trusts the authority file, so its certificates verify without changing
        // what the system trusts.
        program.certificateAuthorities = {certificates->authorityFile()};
        // The answer reads `trust` and appends to `asked` when the window opens, not when prepare
        // runs, so a test can flip `trust` between connections; every other prompt gets an empty
        // Response.
        program.answer = [this](const prompts::Request& request) {
            if (request.kind == prompts::Request::Kind::Modal &&
                request.dialog->objectName() == "Form_certificate") {
                QStringList texts;
                for (const QLabel* label : request.dialog->findChildren<QLabel*>())
                    texts << label->text();
                // Recorded before the click, because clicking a button closes the dialog.
                asked.push_back(
                    {texts.join('\n'), request.dialog->findChild<QLabel*>("lbl_certificate_changed")
                                           ->isVisibleTo(request.dialog)});
                request.dialog
                    ->findChild<QPushButton*>(trust ? "btn_certificate_trust"
                                                    : "btn_certificate_cancel")
                    ->click();
            }
            return prompts::Response{};
        };
    }

    void startDovecot(const TestCertificates::Files& files) {
        // Replaces any earlier server, so each call gives a fresh Dovecot with user alice, three
        // messages and the given certificate.
        server = std::make_unique<DovecotServer>(
            std::vector<DovecotServer::User>{{"alice", "secret"}},
            DovecotServer::Certificate{files.certificate, files.key});
        for (int n = 1; n <= 3; ++n)
            server->addMessage("alice", message(n));
    }

    // Connects the selected account; true when the mailbox was read.
    static bool connect(ProgramHarness& program) {
        program.click("btn_connect");
        // The state is read right after the click, so it tells whether that connect reached
        // Connected.
        const bool connected = program.session().uiState() == session::ui_state::Connected;
        // Disconnects at once so the next call can click btn_connect again from an idle window.
        if (connected)
            program.click("btn_disconnect");
        return connected;
    }
    bool connect() { return connect(harness); }

    static std::string trusted(ProgramHarness& program, std::uint16_t port) {
        // The fingerprint stored as trusted for localhost on that port; the tests expect "" when
        // none is stored.
        return program.settings().read(platform::CertificateTrust::settingName("localhost", port));
    }
    std::string trusted(std::uint16_t port) { return trusted(harness, port); }

    std::unique_ptr<TestCertificates> certificates;
    TestCertificates::Files good;
    std::unique_ptr<DovecotServer> server;
    ProgramHarness harness;
    // By default the certificate window is cancelled.
    bool trust = false;
    std::vector<Asked> asked;
};

TEST_F(DovecotTlsTest, SslTlsAndStartTlsLogInAndScanTheHeaders) {
    startDovecot(good);
    // Both accounts use the same server: implicit TLS on its TLS port, STARTTLS on its plain port.
    const struct {
        const char* name;
        Security security;
        std::uint16_t port;
    } cases[] = {{"SSL/TLS", Security::ImplicitTls, server->tlsPort()},
                 {"STARTTLS", Security::StartTls, server->port()}};
    for (const auto& c : cases)
        harness.addAccount(c.name, "localhost", "alice", "secret", c.security, c.port);
    harness.start();
    for (int account = 0; account < 2; ++account) {
        SCOPED_TRACE(account);
        auto* tree = harness.get<QTreeWidget>("tree_POP");
        // Accounts appear in the tree in the order they were added: row 0 is SSL/TLS, row 1
        // STARTTLS.
        tree->setCurrentItem(tree->topLevelItem(account));
        harness.click("btn_connect");
        ASSERT_EQ(harness.session().uiState(), session::ui_state::Connected)
            << harness.sessionLog().join('\n').toStdString() << server->log();
        EXPECT_EQ(harness.statusText(1), "3 Mails");
        EXPECT_EQ(harness.column("email_list", 4), (QStringList{"Note 1", "Note 2", "Note 3"}));
        EXPECT_TRUE(harness.program().pop().Encrypted());
        harness.click("btn_disconnect");
    }
    // A certificate from the trusted authority must never bring up the certificate window.
    EXPECT_TRUE(asked.empty());
}

struct BadCertificate {
    const char* name;
    std::function<TestCertificates::Files(TestCertificates&)> make;
    const char* reason; // as the certificate window says it
};

// Each case fails for one reason: a name other than localhost, an expired certificate from the
// authority, or a certificate outside the authority.
const BadCertificate kBadCertificates[] = {
    {"wrong host name",
     [](TestCertificates& c) { return c.issue("elsewhere", {"DNS:mail.example.org"}); },
     "The certificate is not for this server name."},
    {"expired",
     [](TestCertificates& c) {
         return c.issue("old", {"DNS:localhost"}, TestCertificates::Validity::Expired);
     },
     "The certificate has expired."},
    {"self-signed", [](TestCertificates& c) { return c.selfSigned("alone", {"DNS:localhost"}); },
     "The certificate is self-signed."},
};

TEST_F(DovecotTlsTest, ABadCertificateIsRefusedUntilTrustedThenAcceptedWithoutAsking) {
    for (const BadCertificate& c : kBadCertificates) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server and program, so no trust stored by an earlier case carries
        // over.
        const auto files = c.make(*certificates);
        startDovecot(files);
        ProgramHarness program;
        prepare(program);
        program.addAccount("bad", "localhost", "alice", "secret", Security::ImplicitTls,
                           server->tlsPort());
        program.start();
        // Drops answers recorded by earlier cases, so the counts below start at zero.
        asked.clear();

        trust = false;
        // First round refuses: one question, nothing stored, and the user name never sent.
        EXPECT_FALSE(connect(program));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].text.contains(c.reason)) << asked[0].text.toStdString();
        EXPECT_TRUE(asked[0].text.contains(
            QString::fromStdString(TestCertificates::fingerprint(files.certificate))));
        EXPECT_FALSE(asked[0].changed);
        EXPECT_TRUE(program.sessionLog().contains(
            "POP: The server's certificate was not accepted; the connection was ended before the "
            "user name was sent."));
        EXPECT_EQ(trusted(program, server->tlsPort()), "");

        // Second round trusts: the window is asked again and the fingerprint is stored for this
        // port.
        trust = true;
        EXPECT_TRUE(connect(program)) << program.sessionLog().join('\n').toStdString();
        EXPECT_EQ(trusted(program, server->tlsPort()),
                  TestCertificates::fingerprint(files.certificate));

        // Third round would refuse, yet connects and asked stays at 2, so the stored fingerprint
        // is accepted without asking.
        trust = false;
        EXPECT_TRUE(connect(program));
        EXPECT_EQ(asked.size(), 2u);
    }
}

TEST_F(DovecotTlsTest, AChangedCertificateIsAskedAboutAgainAndSaysSo) {
    const auto first = certificates->selfSigned("first", {"DNS:localhost"});
    // Two self-signed certificates for the same name differ only in their fingerprints.
    const auto second = certificates->selfSigned("second", {"DNS:localhost"});
    startDovecot(first);
    harness.addAccount("home", "localhost", "alice", "secret", Security::StartTls, server->port());
    harness.start();
    trust = true;
    ASSERT_TRUE(connect()) << harness.sessionLog().join('\n').toStdString();

    // The server now shows the second certificate while the first one's fingerprint is still
    // stored.
    server->useCertificate({second.certificate, second.key});
    trust = false;
    EXPECT_FALSE(connect());
    // asked[0] is the first trust, asked[1] the question about the changed certificate.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].changed);
    EXPECT_TRUE(asked[1].text.contains("has changed"));
    // Refusing the changed certificate leaves the first fingerprint stored.
    EXPECT_EQ(trusted(server->port()), TestCertificates::fingerprint(first.certificate));

    trust = true;
    EXPECT_TRUE(connect());
    EXPECT_EQ(trusted(server->port()), TestCertificates::fingerprint(second.certificate));
}

TEST_F(DovecotTlsTest, StartTlsToAServerWithoutStlsNeverSendsTheUserName) {
    FakePop3Server plain;
    plain.addMessage(message(1));
    harness.addAccount("plain", FakePop3Server::host(), "user", "secret", Security::StartTls,
                       plain.port());
    harness.start();
    EXPECT_FALSE(connect());
    for (const std::string& command : plain.commands())
        EXPECT_NE(command.rfind("USER", 0), 0u) << command;
    EXPECT_TRUE(harness.sessionLog().contains(
        "POP: The server does not offer STLS; the connection was ended before the user name was "
        "sent."));
    EXPECT_EQ(harness.session().uiState(), session::ui_state::Idle);
}

} // namespace
} // namespace pv::test
