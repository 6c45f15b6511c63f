// Remembered SMTP passwords with a password vault (a keyring in memory): as for the accounts, the
// records go without their password, old ones still give theirs and move it once it worked, and a
// failing vault keeps the password in the record.

#include "accounts/ScrambledRun.h"
#include "platform/SettingsFixture.h"
#include "platform/SettingsStore.h"
#include "reply/SmtpServerStore.h"
#include "vault/MemoryVault.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace pv::reply {
namespace {

using Records = std::vector<std::string>;
using Entries = std::map<std::string, std::string>;
using Kind = accounts::VaultTrouble::Kind;

SmtpServerInput secured(const char* description) {
    return {description, "smtp.example.org",
            "Bob Smith", "bob@example.org",
            "bob",       {platform::Security::StartTls, 587, true}};
}

std::string securedRecord(const char* description, const std::string& password = "") {
    return std::string(description) +
           "|smtp.example.org|Bob Smith|bob@example.org|bob|starttls|587|true|" + password + "|";
}

class SmtpServerVaultTest : public platform::SettingsFixture {
protected:
    void storeRecords(const Records& records) {
        accounts::rewriteScrambledRun(settings_, "SMTP", records);
        store_.LoadSmtpServers();
    }

    void expectStored(const Records& records, const Entries& entries) const {
        EXPECT_EQ(store_.SmtpServerList(), records) << "in memory";
        EXPECT_EQ(accounts::readScrambledRun(platform::SettingsStore(file()), "SMTP"), records)
            << "stored";
        EXPECT_EQ(vault_.entries, entries) << "in the vault";
    }

    // The password a send to the server of this record would take.
    std::string remembered(const std::string& record) const {
        return store_.rememberedPassword(record);
    }

    test::MemoryVault vault_;
    std::vector<accounts::VaultTrouble> troubles_;
    accounts::RememberedPasswords passwords_{
        vault_, [this](const accounts::VaultTrouble& t) { troubles_.push_back(t); }};
    platform::SettingsStore settings_{file()};
    SmtpServerStore store_{settings_, passwords_};
};

TEST_F(SmtpServerVaultTest, ARememberedPasswordGoesToTheVaultUnderTheServersName) {
    for (const char* description : {"Relay", "Büro", "BÜRO"})
        ASSERT_TRUE(store_.addServer(secured(description)).done());
    // "RELAY" names the server "Relay"; "Büro" and "BÜRO" are two servers with two passwords.
    EXPECT_TRUE(store_.RememberPassword("RELAY", "pw-1"));
    EXPECT_TRUE(store_.RememberPassword("Büro", "pw-2"));
    EXPECT_TRUE(store_.RememberPassword("BÜRO", "pw-3"));
    EXPECT_FALSE(store_.RememberPassword("relay", "has|bar"));
    expectStored({securedRecord("Büro"), securedRecord("BÜRO"), securedRecord("Relay")},
                 {{"smtp:relay", "pw-1"}, {"smtp:büro", "pw-2"}, {"smtp:bÜro", "pw-3"}});
    EXPECT_EQ(remembered(securedRecord("Relay")), "pw-1");
    EXPECT_EQ(remembered(securedRecord("BÜRO")), "pw-3");
    // A server whose password is not to be saved has none, whatever the vault holds.
    vault_.entries["smtp:plain"] = "stray";
    EXPECT_EQ(remembered("plain|smtp.example.org|Bob Smith|bob@example.org|bob|"), "");
    EXPECT_TRUE(troubles_.empty());
}

TEST_F(SmtpServerVaultTest, ARecordThatCarriesItsPasswordIsReadAndMovesItIntoTheVaultOnceUsed) {
    storeRecords({securedRecord("relay", "pw-1"), securedRecord("work")});
    vault_.entries = {{"smtp:relay", "outdated"}};
    EXPECT_EQ(remembered(securedRecord("relay", "pw-1")), "pw-1");
    store_.movePasswordToVault("Relay");
    store_.movePasswordToVault("work");
    expectStored({securedRecord("relay"), securedRecord("work")}, {{"smtp:relay", "pw-1"}});
    EXPECT_EQ(remembered(securedRecord("relay")), "pw-1");
}

TEST_F(SmtpServerVaultTest, ForgettingTakesThePasswordOutOfTheVaultAndTheRecord) {
    storeRecords({securedRecord("old", "pw-2"), securedRecord("relay"), securedRecord("work")});
    vault_.entries = {{"smtp:relay", "pw-1"}, {"smtp:work", "pw-3"}};
    store_.ForgetPassword("RELAY");
    store_.ForgetPassword("old");
    expectStored({securedRecord("old"), securedRecord("relay"), securedRecord("work")},
                 {{"smtp:work", "pw-3"}});
}

TEST_F(SmtpServerVaultTest, AVaultThatFailsKeepsThePasswordScrambledInTheRecord) {
    storeRecords({securedRecord("relay")});
    vault_.failing = true;
    EXPECT_EQ(remembered(securedRecord("relay")), "");
    EXPECT_TRUE(store_.RememberPassword("relay", "pw-1"));
    expectStored({securedRecord("relay", "pw-1")}, {});
    ASSERT_EQ(troubles_.size(), 2u);
    EXPECT_EQ(troubles_[0].kind, Kind::NotRead);
    EXPECT_EQ(troubles_[1].kind, Kind::NotStored);
    EXPECT_EQ(troubles_[1].key, "smtp:relay");
    vault_.failing = false;
    store_.movePasswordToVault("relay");
    expectStored({securedRecord("relay")}, {{"smtp:relay", "pw-1"}});
}

TEST_F(SmtpServerVaultTest, NoPasswordOutlivesItsServer) {
    const struct {
        const char* name;
        std::function<void(SmtpServerStore&)> change;
        Records records;
        Entries planted; // beside the server's own, what an earlier run may have left
    } cases[] = {
        {"removed", [](SmtpServerStore& s) { s.removeServer("RELAY"); }, {}, {}},
        {"modified",
         [](SmtpServerStore& s) { ASSERT_TRUE(s.modifyServer("relay", secured("relay")).done()); },
         {securedRecord("relay")},
         {}},
        {"renamed",
         [](SmtpServerStore& s) { ASSERT_TRUE(s.modifyServer("relay", secured("away")).done()); },
         {securedRecord("away")},
         {{"smtp:away", "left over"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeRecords({securedRecord("relay")});
        vault_.entries = c.planted;
        vault_.entries["smtp:relay"] = "pw-1";
        c.change(store_);
        expectStored(c.records, {});
    }
    // A new server of a name that was used before starts without a password.
    vault_.entries = {{"smtp:new", "left over"}};
    ASSERT_TRUE(store_.addServer(secured("New")).done());
    EXPECT_EQ(remembered(securedRecord("New")), "");
    EXPECT_TRUE(vault_.entries.empty());
}

} // namespace
} // namespace pv::reply
