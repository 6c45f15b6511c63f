// Remembered passwords through the whole program, on a desktop with a keyring (a private
// gnome-keyring-daemon in a D-Bus session of the test's own) and on one without a Secret Service.
// The vault is chosen as start-up chooses it. An account whose record carries its password (as
// written before there was a keyring) logs in to the POP3 server, a password typed at the password
// window is taken by aiosmtpd; a later start uses both without asking; a refused one is forgotten.

#include "ReplyRun.h"
#include "keyring/TestDesktop.h"
#include "platform/KeychainVault.h"
#include "smtp/AiosmtpdServer.h"
#include "vault/MemoryVault.h"

#include <algorithm>
#include <map>
#include <memory>

namespace pv::test {
namespace {

using platform::Security;
using platform::VaultReply;

const AiosmtpdServer::Login kLogin = {"anna", "s3cret"};
constexpr char kPop3Password[] = "secret"; // what ReplyRun's account carries in its record

std::string storedAccount(ProgramHarness& harness) {
    const std::vector<std::string> accounts = harness.storedAccounts();
    return accounts.empty() ? std::string() : accounts.front();
}

std::string storedServer(ProgramHarness& harness) {
    reply::SmtpServerStore store(harness.settings());
    store.LoadSmtpServers();
    return store.SmtpServerList().empty() ? std::string() : store.SmtpServerList().front();
}

// What the keyring holds under the key: the password, or empty when it holds none.
std::string inKeyring(const std::string& key) {
    const VaultReply reply = platform::KeychainVault().read(key);
    EXPECT_NE(reply.status, VaultReply::Status::Failed) << key << ": " << reply.reason;
    return reply.password;
}

// Where the two passwords are kept: in the keyring with the records going without them, or in
// the records (scrambled with them, as the settings show).
void expectKept(ProgramHarness& harness, bool keyring, const std::string& pop3Password,
                const std::string& smtpPassword) {
    const std::string account = storedAccount(harness);
    const std::string server = storedServer(harness);
    EXPECT_EQ(accounts::GetAccountPart(accounts::kPasswordKey, account),
              keyring ? "" : pop3Password);
    EXPECT_EQ(reply::GetSmtpPart(reply::kPasswordKey, server), keyring ? "" : smtpPassword);
    if (keyring) {
        // The record in its first layout, without its password part.
        EXPECT_EQ(account, "HOME|" + FakePop3Server::host() + "|user|true|");
        EXPECT_EQ(inKeyring("pop3:HOME"), pop3Password);
        EXPECT_EQ(inKeyring("smtp:relay"), smtpPassword);
    }
}

// The outgoing server of the tests, saving its password. Plain AUTH is allowed to this machine.
void addRelay(ReplyRun& run, const AiosmtpdServer& server) {
    run.addServer({"Relay",
                   AiosmtpdServer::host(),
                   "Me Myself",
                   "me@example.org",
                   kLogin.user,
                   {Security::None, server.port(), true}});
}

long passCommands(const FakePop3Server& pop3, const std::string& password) {
    const std::vector<std::string> commands = pop3.commands();
    return std::count(commands.begin(), commands.end(), "PASS " + password);
}

void passwordsGoWhereTheDesktopKeepsThem(bool keyring) {
    AiosmtpdServer server({.login = kLogin});
    ReplyRun run;
    addRelay(run, server);
    const auto send = [](Form_reply& composer) { composer.btn_send->click(); };

    run.harness.passwordVault = platform::openPasswordVault();
    ASSERT_EQ(run.harness.passwordVault->available(), keyring);
    run.password = QString::fromStdString(kLogin.password);
    run.reply(server.port(), send);
    EXPECT_EQ(run.passwordAsked, 1); // the SMTP password; the POP3 one came from the record
    EXPECT_EQ(run.smtpLog(), QStringList{"SMTP: Message sent"});
    expectKept(run.harness, keyring, kPop3Password, kLogin.password);

    // The next start uses both without asking.
    run.harness.endProgram();
    run.harness.passwordVault = platform::openPasswordVault();
    run.password.reset();
    run.reply(server.port(), send);
    EXPECT_EQ(run.passwordAsked, 1);
    EXPECT_EQ(run.smtpLog(), QStringList{"SMTP: Message sent"}); // this run's log
    EXPECT_EQ(passCommands(run.pop3, kPop3Password), 2);
    EXPECT_EQ(server.authLog(), "PLAIN anna accepted\nPLAIN anna accepted\n");
    EXPECT_EQ(server.messages().size(), 2u) << server.log();

    // A server that refuses the remembered password: it is forgotten wherever it was kept.
    run.pop3.setLogin("user", "changed");
    run.harness.endProgram();
    run.harness.passwordVault = platform::openPasswordVault();
    run.harness.start();
    run.harness.usePort(run.pop3.portText());
    run.harness.click("btn_connect");
    EXPECT_EQ(passCommands(run.pop3, kPop3Password), 3);
    expectKept(run.harness, keyring, "", kLogin.password);
    EXPECT_TRUE(run.harness.sessionLog().filter("keyring").isEmpty()) << "nothing went wrong";
}

TEST(KeyringTest, WithAKeyringThePasswordsLiveThereAndTheRecordsGoWithout) {
    PV_SKIP_WITHOUT_AIOSMTPD();
    PV_RUN_ON_DESKTOP(TestDesktop::PrivateKeyring);
    passwordsGoWhereTheDesktopKeepsThem(true);
}

TEST(KeyringTest, WithoutASecretServiceThePasswordsStayScrambledInTheRecords) {
    PV_SKIP_WITHOUT_AIOSMTPD();
    PV_RUN_ON_DESKTOP(TestDesktop::NoSecretService);
    passwordsGoWhereTheDesktopKeepsThem(false);
}

TEST(KeyringTest, PasswordsThatRecordsCarryMoveIntoTheKeyringOnceTheServersTookThem) {
    PV_SKIP_WITHOUT_AIOSMTPD();
    AiosmtpdServer server({.login = kLogin});
    ReplyRun run;
    addRelay(run, server);
    reply::SmtpServerStore before(run.harness.settings());
    before.LoadSmtpServers();
    ASSERT_TRUE(before.RememberPassword("Relay", kLogin.password));
    auto vault = std::make_shared<MemoryVault>();
    run.harness.passwordVault = vault;
    run.reply(server.port(), [](Form_reply& composer) { composer.btn_send->click(); });
    EXPECT_EQ(run.passwordAsked, 0);
    EXPECT_EQ(run.smtpLog(), QStringList{"SMTP: Message sent"});
    EXPECT_EQ(storedAccount(run.harness), "HOME|" + FakePop3Server::host() + "|user|true|");
    EXPECT_EQ(reply::GetSmtpPart(reply::kPasswordKey, storedServer(run.harness)), "");
    EXPECT_EQ(vault->entries, (std::map<std::string, std::string>{
                                  {"pop3:HOME", kPop3Password}, {"smtp:relay", kLogin.password}}));
}

TEST(KeyringTest, AKeyringThatFailsLeavesThePasswordsScrambledInTheRecordsAndTheLogSaysSo) {
    PV_SKIP_WITHOUT_AIOSMTPD();
    AiosmtpdServer server({.login = kLogin});
    ReplyRun run;
    addRelay(run, server);
    auto vault = std::make_shared<MemoryVault>();
    vault->failing = true;
    run.harness.passwordVault = vault;
    run.password = QString::fromStdString(kLogin.password);
    run.reply(server.port(), [](Form_reply& composer) { composer.btn_send->click(); });
    EXPECT_EQ(run.smtpLog(), QStringList{"SMTP: Message sent"});
    expectKept(run.harness, false, kPop3Password, kLogin.password);
    const QString notRead = "-- The keyring did not give the password; it is asked for instead:";
    const QString notStored =
        "-- The keyring did not take the password; it is kept in the settings, scrambled:";
    EXPECT_EQ(run.harness.sessionLog().filter("-- The keyring"),
              (QStringList{notStored + " pop3:HOME (the test's vault fails)",
                           notRead + " smtp:relay (the test's vault fails)",
                           notStored + " smtp:relay (the test's vault fails)"}));
}

} // namespace
} // namespace pv::test
