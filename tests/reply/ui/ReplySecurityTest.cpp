// The reply composer with servers that want encryption and a password: the password comes from
// the password window and is remembered where the server's settings say so, a refused one is
// forgotten, an unverified certificate is asked about in the certificate window, and every way a
// send stops before anything went out says why.

#include "ReplyRun.h"
#include "platform/CertificateTrust.h"
#include "smtp/AiosmtpdServer.h"
#include "smtp/FakeSmtpServer.h"
#include "tls/TestCertificates.h"

#include <QPlainTextEdit>
#include <algorithm>
#include <regex>

namespace pv::test {
namespace {

using platform::Security;

// The user and password the aiosmtpd servers accept; most tests also type this password into the
// password window.
const AiosmtpdServer::Login kLogin = {"anna", "s3cret"};

// Builds the stored server "Secure" with the user of kLogin. The host defaults to aiosmtpd's;
// ScriptedSend passes the fake server's host so the composer reaches that one instead.
reply::SmtpServerInput secureServer(Security security, std::uint16_t port, bool savePassword,
                                    const std::string& host = AiosmtpdServer::host()) {
    return {"Secure",         host,        "Me Myself",
            "me@example.org", kLogin.user, {security, port, savePassword}};
}

// A server with this certificate, TLS from the first byte or after STARTTLS, that takes kLogin.
AiosmtpdServer::Options takingTheLogin(const TestCertificates::Files& files, bool implicitTls) {
    // With implicitTls true the server speaks TLS from the first byte, as Security::ImplicitTls
    // expects; with false it waits for STARTTLS.
    return {.tls = AiosmtpdServer::Tls{files.certificate, files.key, implicitTls}, .login = kLogin};
}

// The stored server, read back from the settings.
std::string storedServer(ProgramHarness& harness) {
    // A fresh store reads the settings, so the result shows what was written there and not what
    // the composer holds in memory; it is empty when no server is stored.
    reply::SmtpServerStore store(harness.settings());
    store.LoadSmtpServers();
    return store.SmtpServerList().empty() ? std::string() : store.SmtpServerList().front();
}

// Skips a test that needs aiosmtpd and the openssl command where they are missing.
#define PV_SKIP_WITHOUT_SECURE_AIOSMTPD()                                                          \
    do {                                                                                           \
        PV_SKIP_WITHOUT_AIOSMTPD();                                                                \
        if (const auto reason = TestCertificates::unavailableReason(); !reason.empty())            \
            GTEST_SKIP() << reason;                                                                \
    } while (false)

TEST(ReplySecurityTest, AnAnswerGoesOutOverStartTlsWithThePasswordOfThePasswordWindow) {
    PV_SKIP_WITHOUT_SECURE_AIOSMTPD();
    TestCertificates certificates;
    // The certificate is issued by the test authority for both names, so verification passes once
    // the composer trusts that authority and no certificate window opens.
    const auto files = certificates.issue("smtp", {"DNS:localhost", "IP:127.0.0.1"});
    AiosmtpdServer server(takingTheLogin(files, false));
    ReplyRun run;
    run.addServer(secureServer(Security::StartTls, server.port(), true));
    run.password = QString::fromStdString(kLogin.password);
    run.reply(server.port(), [&](Form_reply& composer) {
        // Replaces the three-second timeout that ReplyRun set before this callback runs.
        composer.smtp().TimeOut = std::chrono::seconds(30);
        // Makes the composer trust the test authority's file, which is why the first test never
        // sees the certificate window.
        composer.smtp().setTlsPolicy({{certificates.authorityFile()}, {}});
        composer.memo_email->insertPlainText(QString::fromUtf8("Gern, um zwölf!"));
        // The first send opens the password window, which ReplyRun answers with run.password.
        composer.btn_send->click();
        // Once taken, the password is remembered: the next answer needs no window.
        composer.btn_send->click();
    });
    // A single window over two sends shows that the second send took the remembered password.
    EXPECT_EQ(run.passwordAsked, 1);
    EXPECT_EQ(run.smtpLog(), (QStringList{"SMTP: Message sent", "SMTP: Message sent"}));
    EXPECT_TRUE(run.boxes().isEmpty());
    EXPECT_EQ(server.authLog(), "PLAIN anna accepted\nPLAIN anna accepted\n");
    const auto stored = server.messages();
    ASSERT_EQ(stored.size(), 2u) << server.log();
    // SIZE depends on the message length, so only its digits are matched. BODY=8BITMIME is
    // expected because the body carries the 8-bit "ö".
    EXPECT_TRUE(std::regex_match(stored[0].envelope,
                                 std::regex("MAIL FROM:<me@example\\.org> BODY=8BITMIME "
                                            "SIZE=[0-9]+\r\nRCPT TO:<ann@example\\.org>\r\n")))
        << stored[0].envelope;
    // Date and Message-ID differ on each run; they are replaced by a fixed text so the rest of the
    // message can be compared exactly.
    const std::regex date("\r\nDate: [^\r]+\r\nMessage-ID: <[^\r]+>\r\n");
    // The "ö" arrives as the single byte 0xF6, matching the ISO-8859-1 charset. The line that
    // begins with a dot arrives with one dot, and the quoted lines are prefixed " > ".
    EXPECT_EQ(std::regex_replace(stored[0].content, date, "\r\n(date and id)\r\n"),
              "From: Me Myself<me@example.org>\r\n"
              "To: Ann Example <ann@example.org>\r\n"
              "Subject: FW: Lunch on Friday?\r\n"
              "X-Mailer: Pruneview 3.0\r\n"
              "Reply-To: me@example.org\r\n"
              "(date and id)\r\n"
              "In-Reply-To: <lunch-1@example.org>\r\n"
              "References: <lunch-1@example.org>\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=ISO-8859-1\r\n"
              "Content-Transfer-Encoding: 8bit\r\n"
              "\r\n"
              "\r\n"
              "Gern, um zw\xF6lf!\r\n"
              "Ann Example <ann@example.org> wrote:\r\n"
              "\r\n"
              "\r\n"
              "\r\n"
              " > Shall we meet at noon?\r\n"
              " > .and a line with a dot\r\n");
    // Remembered in the server's record, which is stored scrambled.
    EXPECT_EQ(reply::GetSmtpPart(reply::kPasswordKey, storedServer(run.harness)), kLogin.password);
    // The raw setting must not hold the password as typed, since the record is stored scrambled.
    EXPECT_EQ(run.harness.settings().read("SMTP0").find(kLogin.password), std::string::npos);
}

TEST(ReplySecurityTest, ARefusedRememberedPasswordIsForgottenAndAskedForNextTime) {
    PV_SKIP_WITHOUT_SECURE_AIOSMTPD();
    TestCertificates certificates;
    // The certificate names only the IP address that the composer connects to.
    const auto files = certificates.issue("smtp", {"IP:127.0.0.1"});
    AiosmtpdServer server(takingTheLogin(files, true));
    ReplyRun run;
    run.addServer(secureServer(Security::ImplicitTls, server.port(), true));
    reply::SmtpServerStore store(run.harness.settings());
    store.LoadSmtpServers();
    // Plants a remembered password that the server will refuse, so the first send uses it without
    // opening the window.
    ASSERT_TRUE(store.RememberPassword("Secure", "outdated"));
    run.password = QString::fromStdString(kLogin.password);
    bool sendEnabledAfterRefusal = false;
    run.reply(server.port(), [&](Form_reply& composer) {
        composer.smtp().TimeOut = std::chrono::seconds(30);
        composer.smtp().setTlsPolicy({{certificates.authorityFile()}, {}});
        composer.btn_send->click();
        // Read right after the refused send, this shows that Send is enabled again after an
        // authentication failure.
        sendEnabledAfterRefusal = composer.btn_send->isEnabled();
        // Checked between the two sends: the refused password is already gone from the stored
        // record before the next attempt.
        EXPECT_EQ(reply::GetSmtpPart(reply::kPasswordKey, storedServer(run.harness)), "");
        composer.btn_send->click();
    });
    EXPECT_TRUE(sendEnabledAfterRefusal);
    // The first send took the planted password; only the second send opened the window.
    EXPECT_EQ(run.passwordAsked, 1); // the second time only
    EXPECT_EQ(run.smtpLog(), (QStringList{"SMTP: Authentication Failed", "SMTP: Message sent"}));
    // kGeneralError is the yes/no question that ReplyRun answers with no, so the program goes on
    // and the second send can run.
    EXPECT_EQ(run.boxes(), (QStringList{"SMTP: Authentication Failed", kGeneralError}));
    EXPECT_EQ(server.authLog(), "PLAIN anna refused\nPLAIN anna accepted\n");
    EXPECT_EQ(server.messages().size(), 1u);
    // After the server accepted the typed password, it is remembered in place of the one that was
    // forgotten.
    EXPECT_EQ(reply::GetSmtpPart(reply::kPasswordKey, storedServer(run.harness)), kLogin.password);
}

TEST(ReplySecurityTest, AnUnverifiedCertificateIsAskedAboutAndTrustedForThatServerOnly) {
    PV_SKIP_WITHOUT_SECURE_AIOSMTPD();
    TestCertificates certificates;
    // A self-signed certificate with no trust policy set cannot be verified, so each send that is
    // not yet trusted opens the certificate window.
    const auto files = certificates.selfSigned("smtp", {"IP:127.0.0.1"});
    AiosmtpdServer server(takingTheLogin(files, true));
    ReplyRun run;
    run.addServer(secureServer(Security::ImplicitTls, server.port(), false));
    run.password = QString::fromStdString(kLogin.password);
    QStringList logAfterRefusal;
    run.reply(server.port(), [&](Form_reply& composer) {
        composer.smtp().TimeOut = std::chrono::seconds(30);
        // run.trustCertificate is still false here, so the window is answered with Cancel.
        composer.btn_send->click(); // refused in the certificate window
        logAfterRefusal = run.smtpLog();
        run.trustCertificate = true;
        composer.btn_send->click();
        composer.btn_send->click(); // trusted before: no question
    });
    // Two questions over three sends: the first was refused, the second trusted, and the third
    // found the stored trust.
    EXPECT_EQ(run.certificateAsked, 2);
    ASSERT_EQ(logAfterRefusal.size(), 1);
    EXPECT_TRUE(logAfterRefusal[0].startsWith(
        "SMTP: The server's certificate was not accepted; nothing was sent. "))
        << logAfterRefusal[0].toStdString();
    // mid(1) skips the refusal line already checked through logAfterRefusal.
    EXPECT_EQ(run.smtpLog().mid(1), (QStringList{"SMTP: Message sent", "SMTP: Message sent"}));
    // The refused send stopped before any password was asked; the two later sends each asked
    // because savePassword is false.
    EXPECT_EQ(run.passwordAsked, 2); // not saved: asked at each send that got that far
    EXPECT_EQ(server.authLog(), "PLAIN anna accepted\nPLAIN anna accepted\n");
    EXPECT_EQ(server.messages().size(), 2u);
    // Trust is stored under a setting named for the host and port, and it holds the certificate's
    // fingerprint.
    EXPECT_EQ(run.harness.settings().find(
                  platform::CertificateTrust::settingName("127.0.0.1", server.port())),
              TestCertificates::fingerprint(files.certificate));
}

// Sends once through a scripted server that answers EHLO with `capabilities`, to the server
// stored as `input` (on the fake server's port).
struct ScriptedSend {
    // Only EHLO and AUTH are scripted: EHLO gets `capabilities` and AUTH is always accepted.
    ScriptedSend(const std::string& capabilities, Security security, bool savePassword) {
        server.on("EHLO", SmtpAction::reply(capabilities));
        server.on("AUTH", SmtpAction::reply("235 2.7.0 Authentication successful\r\n"));
        run.addServer(secureServer(security, server.port(), savePassword, FakeSmtpServer::host()));
    }
    // All `times` clicks happen within one composer session, so a remembered password can be
    // reused.
    void send(int times = 1) {
        run.reply(server.port(), [&](Form_reply& composer) {
            for (int i = 0; i < times; ++i)
                composer.btn_send->click();
        });
        // Waits until every connection made so far has ended, so commands() sees the complete
        // exchange.
        EXPECT_TRUE(server.waitUntilEnded(server.connectionCount()));
    }
    // The commands received, with the argument of EHLO (this machine's name) left out.
    std::vector<std::string> commands() const {
        // The EHLO argument is this machine's name, which differs between machines, so it is cut
        // so the lists compare.
        std::vector<std::string> lines = server.commands();
        for (std::string& line : lines)
            if (line.starts_with("EHLO "))
                line = "EHLO";
        return lines;
    }

    FakeSmtpServer server;
    ReplyRun run;
};

// The server offers AUTH PLAIN but not STARTTLS.
const std::string kOffersAuth = "250-fake.test\r\n250 AUTH PLAIN\r\n";

TEST(ReplySecurityTest, StartTlsThatTheServerDoesNotOfferSendsNothing) {
    ScriptedSend scripted(kOffersAuth, Security::StartTls, true);
    scripted.send();
    const QString text = "SMTP: The server does not offer STARTTLS; nothing was sent.";
    EXPECT_EQ(scripted.run.smtpLog(), QStringList{text});
    EXPECT_EQ(scripted.run.boxes(), QStringList{text});
    // The client quits right after EHLO, before any AUTH or MAIL command.
    EXPECT_EQ(scripted.commands(), (std::vector<std::string>{"EHLO", "QUIT"}));
    // The send stops before authentication, so no password window opens.
    EXPECT_EQ(scripted.run.passwordAsked, 0);
    EXPECT_TRUE(scripted.run.composerOpenAfter);
    EXPECT_TRUE(scripted.run.sendEnabledAfter);
}

TEST(ReplySecurityTest, ACancelledPasswordWindowSendsNothing) {
    // Without encryption to this machine a password may go; the user gives none.
    ScriptedSend scripted(kOffersAuth, Security::None, true);
    scripted.send();
    EXPECT_EQ(scripted.run.passwordAsked, 1);
    EXPECT_EQ(scripted.run.smtpLog(), QStringList{"SMTP: Canceled"});
    EXPECT_TRUE(scripted.run.boxes().isEmpty());
    // Nothing follows EHLO except QUIT once the window is cancelled.
    EXPECT_EQ(scripted.commands(), (std::vector<std::string>{"EHLO", "QUIT"}));
    EXPECT_TRUE(scripted.run.sendEnabledAfter);
    // A cancelled window leaves no password in the record.
    EXPECT_EQ(reply::GetSmtpPart(reply::kPasswordKey, storedServer(scripted.run.harness)), "");
}

TEST(ReplySecurityTest, APasswordIsRememberedOnlyWhereTheServersSettingsSaySo) {
    for (const bool savePassword : {false, true}) {
        SCOPED_TRACE(savePassword ? "saved" : "not saved");
        ScriptedSend scripted(kOffersAuth, Security::None, savePassword);
        scripted.run.password = "typed";
        scripted.send(2);
        EXPECT_EQ(scripted.run.smtpLog(),
                  (QStringList{"SMTP: Message sent", "SMTP: Message sent"}));
        // A saved password is asked for once and reused; an unsaved one is asked for at each send.
        EXPECT_EQ(scripted.run.passwordAsked, savePassword ? 1 : 2);
        EXPECT_EQ(reply::GetSmtpPart(reply::kPasswordKey, storedServer(scripted.run.harness)),
                  savePassword ? "typed" : "");
        const auto commands = scripted.commands();
        // Both sends carry the same AUTH PLAIN line, so a remembered password reaches the server
        // exactly as the typed one did.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "AUTH PLAIN AGFubmEAdHlwZWQ="), 2);
    }
}

} // namespace
} // namespace pv::test
