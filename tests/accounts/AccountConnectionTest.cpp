#include "accounts/AccountRecord.h"
#include "accounts/AccountStore.h"
#include "accounts/Scrambling.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

// How an account connects, stored after the password part where a reader of the first layout
// never looks.
namespace pv::accounts {
namespace {

using platform::Security;

struct OldRecord {
    const char* name;
    const char* record;
};

// Records as the first layout writes them: each reads as no encryption on the client's own port,
// unconfirmed, keeps every part it had, and is written back byte for byte.
const OldRecord kOldRecords[] = {
    {"without password", "HOME|pop.example.org|bob|true|"},
    {"with password", "HOME|pop.example.org|bob|true|pw-1|"},
    {"not saving", "WORK|10.0.0.1|alice|false|"},
    {"password like a security", "HOME|s|bob|true|tls|"},
    {"upper-case flag", "HOME|s|bob|TRUE|secret|"},
    {"non-ASCII", "BÜRO|pop.example.org|jörg|true|pässwort|"},
};

TEST(AccountConnection, RecordsOfTheFirstLayoutReadBackUnchanged) {
    for (const OldRecord& c : kOldRecords) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connectionOf(c.record), AccountConnection{});
        EXPECT_EQ(withConnection(c.record, connectionOf(c.record)), c.record);
        EXPECT_EQ(withConnection(c.record, {Security::None, kPlainPort, false}), c.record);
        EXPECT_EQ(withoutPassword(withPassword(c.record, "pw-2")), withoutPassword(c.record));
    }
}

TEST(AccountConnection, StoredRecordsOfTheFirstLayoutLoadAndSaveByteForByte) {
    QTemporaryDir dir;
    const std::filesystem::path path = dir.filePath("Pruneview.conf").toStdString();
    platform::SettingsStore settings(path);
    std::vector<std::string> scrambled;
    for (const OldRecord& c : kOldRecords)
        scrambled.push_back(ScrambleText(c.record, kRecordSeed));
    settings.rewriteRun("Set", scrambled);
    const std::vector<std::string> before = settings.readRun("Set");

    AccountStore store(settings);
    store.LoadAccounts();
    for (const std::string& record : store.AccountList()) {
        const auto login = store.findAccount(GetAccountPart(kDescriptionKey, record));
        ASSERT_TRUE(login.has_value());
        EXPECT_EQ(login->connection, AccountConnection{}) << record;
    }
    store.SaveAccounts();
    // Sorted as the first layout sorts them; every record's bytes as they were.
    std::vector<std::string> after = settings.readRun("Set");
    std::vector<std::string> sortedBefore = before;
    std::sort(after.begin(), after.end());
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(after, sortedBefore);
}

struct NewRecord {
    const char* name;
    AccountConnection connection;
    const char* record; // from "HOME|s|bob|true|"
};

// A reader of the first layout finds the first five parts where it always did: an empty password
// part reads as "ask for it".
const NewRecord kNewRecords[] = {
    {"SSL/TLS", {Security::ImplicitTls, 995, false}, "HOME|s|bob|true||tls|995|false|"},
    {"STARTTLS", {Security::StartTls, 110, false}, "HOME|s|bob|true||starttls|110|false|"},
    {"other port", {Security::ImplicitTls, 1995, false}, "HOME|s|bob|true||tls|1995|false|"},
    {"plain, confirmed", {Security::None, 110, true}, "HOME|s|bob|true||none|110|true|"},
    {"plain, other port", {Security::None, 1110, false}, "HOME|s|bob|true||none|1110|false|"},
};

TEST(AccountConnection, NewSettingsFollowThePasswordPart) {
    for (const NewRecord& c : kNewRecords) {
        SCOPED_TRACE(c.name);
        const std::string record = withConnection("HOME|s|bob|true|", c.connection);
        EXPECT_EQ(record, c.record);
        EXPECT_EQ(connectionOf(record), c.connection);
        EXPECT_EQ(GetAccountPart(kServerKey, record), "s");
        EXPECT_EQ(GetAccountPart(kPasswordKey, record), "");
        EXPECT_EQ(makeAccountRecord("home", "s", "bob", true, c.connection), c.record);
    }
}

TEST(AccountConnection, APasswordComesAndGoesWithoutTouchingTheSettings) {
    const std::string record = "HOME|s|bob|true||starttls|110|false|";
    const std::string remembered = withPassword(record, "tls");
    EXPECT_EQ(remembered, "HOME|s|bob|true|tls|starttls|110|false|");
    EXPECT_EQ(GetAccountPart(kPasswordKey, remembered), "tls");
    EXPECT_EQ(connectionOf(remembered), connectionOf(record));
    EXPECT_EQ(withoutPassword(remembered), record);
    // Back to the first layout, the password stays.
    EXPECT_EQ(withConnection(remembered, {}), "HOME|s|bob|true|tls|");
}

TEST(AccountConnection, AnUnknownSecurityReadsAsTheStrictest) {
    EXPECT_EQ(connectionOf("HOME|s|bob|true||ssl3|995|false|").security, Security::ImplicitTls);
    EXPECT_EQ(connectionOf("HOME|s|bob|true||starttls|x|false|").port, kPlainPort);
}

TEST(AccountConnection, PlainTextConfirmationIsStoredWithTheAccountOnly) {
    QTemporaryDir dir;
    platform::SettingsStore settings(dir.filePath("Pruneview.conf").toStdString());
    AccountStore store(settings);
    store.createAccount({"home", "pop.example.org", "bob", true});
    store.createAccount({"work", "pop.example.org", "bob", true});
    store.confirmPlainText("Home");
    AccountStore reader(settings);
    reader.LoadAccounts();
    EXPECT_TRUE(reader.findAccount("home")->connection.plainTextConfirmed);
    EXPECT_FALSE(reader.findAccount("work")->connection.plainTextConfirmed);
    // Saving from the dialog builds the record anew: the question comes again.
    store.saveAccount(store.accountToModify("home")->index, {"home", "pop.other.org", "bob", true});
    EXPECT_FALSE(store.findAccount("home")->connection.plainTextConfirmed);
}

} // namespace
} // namespace pv::accounts
