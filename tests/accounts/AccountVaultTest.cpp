// Remembered POP3 passwords with a password vault (a keyring in memory): the records go without
// their password part, old records that carry one are still read and give it to the vault once it
// worked, and a vault that fails never loses a password.

#include "accounts/AccountStore.h"
#include "accounts/ScrambledRun.h"
#include "platform/SettingsFixture.h"
#include "platform/SettingsStore.h"
#include "vault/MemoryVault.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace pv::accounts {
namespace {

using Records = std::vector<std::string>;
using Entries = std::map<std::string, std::string>;
using Kind = VaultTrouble::Kind;

class AccountVaultTest : public platform::SettingsFixture {
protected:
    // Records as an earlier version of the program left them.
    void storeRecords(const Records& records) {
        rewriteScrambledRun(settings_, "Set", records);
        store_.LoadAccounts();
    }

    void expectStored(const Records& records, const Entries& entries) const {
        EXPECT_EQ(store_.AccountList(), records) << "in memory";
        EXPECT_EQ(readScrambledRun(platform::SettingsStore(file()), "Set"), records) << "stored";
        EXPECT_EQ(vault_.entries, entries) << "in the vault";
    }

    std::string storedPassword(const char* account) const {
        return store_.findAccount(account)->storedPassword;
    }

    std::vector<std::string> reported(Kind kind) const {
        std::vector<std::string> keys;
        for (const VaultTrouble& trouble : troubles_)
            if (trouble.kind == kind)
                keys.push_back(trouble.key);
        return keys;
    }

    test::MemoryVault vault_;
    std::vector<VaultTrouble> troubles_;
    RememberedPasswords passwords_{vault_,
                                   [this](const VaultTrouble& t) { troubles_.push_back(t); }};
    platform::SettingsStore settings_{file()};
    AccountStore store_{settings_, passwords_};
};

TEST_F(AccountVaultTest, ARememberedPasswordGoesToTheVaultAndTheRecordWithoutIt) {
    ASSERT_TRUE(store_.createAccount({"home", "s", "u", true}).done());
    ASSERT_TRUE(
        store_.createAccount({"tls", "s", "u", true, platform::Security::ImplicitTls, 995}).done());
    ASSERT_TRUE(store_.createAccount({"never", "s", "u", false}).done());
    EXPECT_TRUE(store_.RememberPassword("Home", "pw-1"));
    EXPECT_TRUE(store_.RememberPassword("tls", "pw-2"));
    EXPECT_FALSE(store_.RememberPassword("never", "pw-3"));
    EXPECT_FALSE(store_.RememberPassword("home", "has|bar"));
    expectStored({"HOME|s|u|true|", "NEVER|s|u|false|", "TLS|s|u|true||tls|995|false|"},
                 {{"pop3:HOME", "pw-1"}, {"pop3:TLS", "pw-2"}});
    EXPECT_EQ(storedPassword("home"), "pw-1");
    EXPECT_EQ(storedPassword("TLS"), "pw-2");
    EXPECT_EQ(storedPassword("never"), "");
    // A store of a later run finds them as well.
    platform::SettingsStore later(file());
    AccountStore reader(later, passwords_);
    reader.LoadAccounts();
    EXPECT_EQ(reader.findAccount("HOME")->storedPassword, "pw-1");
    EXPECT_TRUE(troubles_.empty());
}

TEST_F(AccountVaultTest, ARecordThatCarriesItsPasswordIsReadAndMovesItIntoTheVaultOnceUsed) {
    storeRecords({"HOME|s|u|true|pw-1|", "TLS|s|u|true|pw-2|tls|995|false|", "WORK|s|u|true|"});
    vault_.entries = {{"pop3:HOME", "outdated"}};
    // What the record carries is what was last used.
    EXPECT_EQ(storedPassword("home"), "pw-1");
    EXPECT_EQ(storedPassword("tls"), "pw-2");
    store_.movePasswordToVault("Home");
    store_.movePasswordToVault("TLS");
    expectStored({"HOME|s|u|true|", "TLS|s|u|true||tls|995|false|", "WORK|s|u|true|"},
                 {{"pop3:HOME", "pw-1"}, {"pop3:TLS", "pw-2"}});
    EXPECT_EQ(storedPassword("home"), "pw-1");
    // Once moved, nothing is left to move: nothing is written.
    const std::string before = fileBytes();
    store_.movePasswordToVault("home");
    store_.movePasswordToVault("work");
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(AccountVaultTest, WithoutAVaultThePasswordStaysInTheRecord) {
    AccountStore store(settings_);
    ASSERT_TRUE(store.createAccount({"home", "s", "u", true}).done());
    ASSERT_TRUE(store.RememberPassword("home", "pw-1"));
    const std::string before = fileBytes();
    store.movePasswordToVault("home");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(store.AccountList(), Records{"HOME|s|u|true|pw-1|"});
    EXPECT_EQ(store.findAccount("home")->storedPassword, "pw-1");
}

TEST_F(AccountVaultTest, ForgettingTakesThePasswordOutOfTheVaultAndTheRecord) {
    storeRecords({"HOME|s|u|true|", "OLD|s|u|true|pw-2|", "WORK|s|u|true|"});
    vault_.entries = {{"pop3:HOME", "pw-1"}, {"pop3:WORK", "pw-3"}};
    store_.ForgetPassword("home");
    store_.ForgetPassword("Old");
    expectStored({"HOME|s|u|true|", "OLD|s|u|true|", "WORK|s|u|true|"}, {{"pop3:WORK", "pw-3"}});
    EXPECT_EQ(storedPassword("home"), "");
    EXPECT_EQ(storedPassword("old"), "");
}

TEST_F(AccountVaultTest, AVaultThatFailsKeepsThePasswordScrambledInTheRecord) {
    storeRecords({"HOME|s|u|true|", "WORK|s|u|true|pw-2|"});
    vault_.entries = {{"pop3:HOME", "pw-1"}};
    vault_.failing = true;
    // Not readable: asked for instead; the entry stays for a later run.
    EXPECT_EQ(storedPassword("home"), "");
    EXPECT_TRUE(store_.RememberPassword("home", "pw-typed"));
    store_.movePasswordToVault("work");
    expectStored({"HOME|s|u|true|pw-typed|", "WORK|s|u|true|pw-2|"}, {{"pop3:HOME", "pw-1"}});
    EXPECT_EQ(storedPassword("home"), "pw-typed");
    EXPECT_EQ(reported(Kind::NotRead), std::vector<std::string>{"pop3:HOME"});
    EXPECT_EQ(reported(Kind::NotStored), (std::vector<std::string>{"pop3:HOME", "pop3:WORK"}));
    for (const VaultTrouble& trouble : troubles_)
        EXPECT_EQ(trouble.reason, "the test's vault fails");

    // A refused password leaves the record even when the vault cannot be reached.
    store_.ForgetPassword("work");
    EXPECT_EQ(reported(Kind::NotRemoved), std::vector<std::string>{"pop3:WORK"});
    EXPECT_EQ(store_.AccountList(), (Records{"HOME|s|u|true|pw-typed|", "WORK|s|u|true|"}));

    // Back again, the vault takes the password at its next use.
    vault_.failing = false;
    store_.movePasswordToVault("home");
    expectStored({"HOME|s|u|true|", "WORK|s|u|true|"}, {{"pop3:HOME", "pw-typed"}});
}

TEST_F(AccountVaultTest, NoPasswordOutlivesItsAccount) {
    const struct {
        const char* name;
        std::function<void(AccountStore&)> change;
        Records records;
        Entries planted; // beside the account's own, what an earlier run may have left
    } cases[] = {
        {"removed", [](AccountStore& s) { s.removeAccount("home"); }, {}, {}},
        {"saved from the dialog",
         [](AccountStore& s) {
             ASSERT_TRUE(s.saveAccount(0, {"home", "s", "u", true}).done());
         },
         {"HOME|s|u|true|"},
         {}},
        {"renamed",
         [](AccountStore& s) {
             ASSERT_TRUE(s.saveAccount(0, {"away", "s", "u", true}).done());
         },
         {"AWAY|s|u|true|"},
         {{"pop3:AWAY", "left over"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeRecords({"HOME|s|u|true|"});
        vault_.entries = c.planted;
        vault_.entries["pop3:HOME"] = "pw-1";
        c.change(store_);
        expectStored(c.records, {});
    }
    // A new account of a name that was used before starts without a password.
    vault_.entries = {{"pop3:HOME", "left over"}};
    ASSERT_TRUE(store_.createAccount({"Home", "s", "u", true}).done());
    EXPECT_EQ(storedPassword("home"), "");
    EXPECT_TRUE(vault_.entries.empty());
}

} // namespace
} // namespace pv::accounts
