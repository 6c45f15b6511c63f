/*
 * Checks AccountStore against a real settings file in a temporary directory. Each account is a
 * text record such as "HOME|s|u|true|pw-1|" (description, server, user, save flag, optional
 * password). The record is scrambled with kRecordSeed and stored under the numbered keys Set0,
 * Set1 and so on. storeRecords can plant records the store itself would never write. expectRecords
 * compares both the store's list in memory and what a second store loads from the file, so a
 * change kept only in memory fails.
 */
#include "accounts/AccountStore.h"

#include "accounts/AccountRecord.h"
#include "accounts/Scrambling.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace pv::accounts {
namespace {

using Records = std::vector<std::string>;
using Outcome = EditResult::Outcome;

// Records as a failure message shows them: with the password part masked, so that no password
// appears in the test output.
std::string shown(const Records& records) {
    std::string text;
    for (const std::string& record : records) {
        const std::string password = GetAccountPart(kPasswordKey, record);
        // A record with a non-empty password part prints as what withoutPassword returns followed
        // by "***|", so a failing comparison shows that a password is there without showing it.
        text += "  " + withoutPassword(record) + (password.empty() ? "" : "***|") + "\n";
    }
    return text;
}

class AccountStoreTest : public testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no store writes when the temporary
    // directory could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Reads in binary so that comparing the bytes before and after an operation catches any
    // rewrite, zero bytes included.
    std::string fileBytes() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Writes plain records straight into the settings, as another copy of the program would.
    void storeRecords(const Records& records) {
        Records scrambled;
        for (const std::string& record : records)
            scrambled.push_back(ScrambleText(record, kRecordSeed));
        // Unlike createAccount, this writes the records unchanged, so tests can plant lower-case
        // descriptions, duplicates and password parts that the store's own checks would refuse or
        // upper-case.
        settings_.rewriteRun("Set", scrambled);
    }

    // The records as stored, read through a second store so nothing is taken from memory.
    Records storedRecords() const {
        // A separate SettingsStore on the same path gives a reader that shares no memory with
        // store_, so its list holds only what reached the file.
        platform::SettingsStore other(path_);
        AccountStore reader(other);
        reader.LoadAccounts();
        return reader.AccountList();
    }

    void expectRecords(const Records& expected) const {
        // EXPECT_TRUE on the comparison keeps gtest from printing the vectors, which may hold
        // passwords; the streamed text shows them masked instead.
        EXPECT_TRUE(store_.AccountList() == expected)
            << "in memory:\n"
            << shown(store_.AccountList()) << "expected:\n"
            << shown(expected);
        const Records stored = storedRecords();
        EXPECT_TRUE(stored == expected) << "stored:\n"
                                        << shown(stored) << "expected:\n"
                                        << shown(expected);
    }

    QTemporaryDir dir_;
    // Members are initialized in declaration order: dir_ must exist before path_ is taken from it,
    // and settings_ before store_ is given it.
    std::filesystem::path path_ = dir_.filePath("Pruneview.conf").toStdString();
    platform::SettingsStore settings_{path_};
    AccountStore store_{settings_};
};

TEST_F(AccountStoreTest, StoresTheKnownRecordAsTheBytesWorkedOutByHand) {
    // The description is upper-cased on creation, and a single account takes only Set0.
    ASSERT_TRUE(store_.createAccount({"a", "b", "c", true}).done());
    // "A|b|c|true|" scrambled with seed 124: see the scrambling test for the sums.
    EXPECT_EQ(settings_.read("Set0"), "\xBD\xBD\xDE\xDE\xDF\xDF\xF0\xE6\xE7\xDA\xE1");
    EXPECT_FALSE(settings_.find("Set1"));
}

TEST_F(AccountStoreTest, RecordWithAZeroByteWhenScrambledLoadsBackWhole) {
    // '=' (0x3D) before the lead byte of "é" (0xC3) scrambles to 0x00.
    ASSERT_TRUE(store_.createAccount({"zero", "pop.example.org", "a=é", false}).done());
    // Confirms that the stored bytes really contain a zero before checking that loading does not
    // cut the record short there.
    ASSERT_NE(settings_.read("Set0").find('\0'), std::string::npos);
    expectRecords({"ZERO|pop.example.org|a=é|false|"});
}

// Set3 is missing, so the run ends after Set2 and the record under Set4 is never loaded; loaded
// records keep their case and are sorted ignoring it.
TEST_F(AccountStoreTest, LoadReadsTheRunUpToTheFirstGapAndSorts) {
    settings_.write("Set0", ScrambleText("gamma|s|u|true|", kRecordSeed));
    settings_.write("Set1", ScrambleText("Alpha|s|u|true|", kRecordSeed));
    settings_.write("Set2", ScrambleText("beta|s|u|true|", kRecordSeed));
    settings_.write("Set4", ScrambleText("after gap|s|u|true|", kRecordSeed));
    store_.LoadAccounts();
    EXPECT_EQ(store_.AccountList(),
              (Records{"Alpha|s|u|true|", "beta|s|u|true|", "gamma|s|u|true|"}));
}

// Created in the order zulu, Bravo, alpha, Charlie, the records come out upper-cased and in
// alphabetical order, both in memory and in the file.
TEST_F(AccountStoreTest, ListIsSortedWithoutRegardToCase) {
    for (const char* name : {"zulu", "Bravo", "alpha", "Charlie"})
        ASSERT_TRUE(store_.createAccount({name, "s", "u", false}).done());
    expectRecords(
        {"ALPHA|s|u|false|", "BRAVO|s|u|false|", "CHARLIE|s|u|false|", "ZULU|s|u|false|"});
}

TEST_F(AccountStoreTest, CreateRefusesWithTheFieldToFocus) {
    ASSERT_TRUE(store_.createAccount({"home mail", "pop.example.org", "bob", true}).done());
    // The first failing check decides the outcome. An empty field is reported before a bar: "a|b"
    // with no user gives MissingDetails on User. Fields are checked in the order description,
    // server, user, so all-empty points at Description. Duplicates match descriptions ignoring
    // case.
    const struct {
        const char* name;
        AccountInput input;
        Outcome outcome;
        AccountField field;
    } cases[] = {
        {"all empty", {"", "", "", false}, Outcome::MissingDetails, AccountField::Description},
        {"no server", {"x", "", "u", false}, Outcome::MissingDetails, AccountField::Server},
        {"no user", {"x", "s", "", false}, Outcome::MissingDetails, AccountField::User},
        {"empty before bar", {"a|b", "s", "", false}, Outcome::MissingDetails, AccountField::User},
        {"bar in description",
         {"a|b", "s", "u", false},
         Outcome::ContainsSeparator,
         AccountField::Description},
        {"bar in server",
         {"x", "s|1", "u", false},
         Outcome::ContainsSeparator,
         AccountField::Server},
        {"bar in user", {"x", "s", "|", false}, Outcome::ContainsSeparator, AccountField::User},
        {"duplicate other case",
         {"Home Mail", "other", "eve", false},
         Outcome::AlreadyExists,
         AccountField::Description},
        {"duplicate upper case",
         {"HOME MAIL", "other", "eve", false},
         Outcome::AlreadyExists,
         AccountField::Description},
    };
    // No refusal may write: the file must end byte for byte as it was before the cases ran.
    const std::string before = fileBytes();
    for (const auto& c : cases) {
        const EditResult result = store_.createAccount(c.input);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.field, c.field) << c.name;
    }
    EXPECT_EQ(fileBytes(), before);
    expectRecords({"HOME MAIL|pop.example.org|bob|true|"});
}

TEST_F(AccountStoreTest, SaveMayKeepTheOwnDescriptionButNotTakeAnother) {
    ASSERT_TRUE(store_.createAccount({"home", "s1", "u1", true}).done());
    ASSERT_TRUE(store_.createAccount({"work", "s2", "u2", true}).done());
    // Lookup ignores case and gives the record's index with its fields, the description as stored,
    // upper-cased.
    const std::optional<AccountToEdit> home = store_.accountToModify("Home");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->input.description, "HOME");
    EXPECT_EQ(home->input.server, "s1");
    EXPECT_EQ(home->input.user, "u1");
    EXPECT_TRUE(home->input.savePassword);

    // Taking another account's description is refused. The edited account's own description in
    // another case is accepted, and the record at that index is replaced.
    EXPECT_EQ(store_.saveAccount(home->index, {"WORK", "s1", "u1", true}).outcome,
              Outcome::AlreadyExists);
    EXPECT_TRUE(store_.saveAccount(home->index, {"home", "s9", "u9", false}).done());
    expectRecords({"HOME|s9|u9|false|", "WORK|s2|u2|true|"});
}

TEST_F(AccountStoreTest, SaveDropsTheStoredPassword) {
    ASSERT_TRUE(store_.createAccount({"home", "s", "u", true}).done());
    ASSERT_TRUE(store_.RememberPassword("HOME", "pw-1"));
    const std::optional<AccountToEdit> home = store_.accountToModify("home");
    ASSERT_TRUE(home);
    // Saving the unchanged input still removes the remembered password from the record.
    ASSERT_TRUE(store_.saveAccount(home->index, home->input).done());
    expectRecords({"HOME|s|u|true|"});
    EXPECT_TRUE(store_.findAccount("home")->storedPassword.empty());
}

TEST_F(AccountStoreTest, SaveWithoutAnEditedIndexReplacesNothing) {
    ASSERT_TRUE(store_.createAccount({"home", "s", "u", true}).done());
    // With no index, or one past the end such as 99, save adds a new record instead of replacing
    // one.
    EXPECT_TRUE(store_.saveAccount(std::nullopt, {"other", "s", "u", true}).done());
    EXPECT_TRUE(store_.saveAccount(99, {"third", "s", "u", true}).done());
    expectRecords({"HOME|s|u|true|", "OTHER|s|u|true|", "THIRD|s|u|true|"});
}

TEST_F(AccountStoreTest, RemoveTakesEveryRecordOfTheAccount) {
    // Two records whose descriptions differ only in case are planted; removing "Home" takes both.
    storeRecords({"HOME|s1|u|true|", "work|s|u|true|", "home|s2|u|true|"});
    store_.LoadAccounts();
    store_.removeAccount("Home");
    expectRecords({"work|s|u|true|"});
    store_.removeAccount("WORK");
    expectRecords({});
    // Once the last account is gone, not even Set0 is left in the settings.
    EXPECT_FALSE(settings_.find("Set0"));
}

TEST_F(AccountStoreTest, LookupComparesWithoutCaseAndTheLastMatchWins) {
    storeRecords({"HOME|first|u1|false|", "home|second|u2|true|pw-2|", "WORK|w|u|true|"});
    store_.LoadAccounts();
    // "Home" matches both HOME records and the fields come from the one planted second. "HOM"
    // matches nothing, so lookup compares whole descriptions, not prefixes.
    const std::optional<AccountLogin> login = store_.findAccount("Home");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->server, "second");
    EXPECT_EQ(login->user, "u2");
    EXPECT_TRUE(login->savePassword);
    EXPECT_TRUE(login->storedPassword == "pw-2");
    EXPECT_FALSE(store_.findAccount("HOM"));
}

TEST_F(AccountStoreTest, RememberPasswordStoresOnlyWhereTheAccountSavesIt) {
    ASSERT_TRUE(store_.createAccount({"keeps", "s", "u", true}).done());
    ASSERT_TRUE(store_.createAccount({"never", "s", "u", false}).done());
    EXPECT_TRUE(store_.RememberPassword("Keeps", "pw-1"));
    // Refused, leaving the records unchanged: an account whose save flag is false, a password
    // containing the bar separator, and an empty password.
    EXPECT_FALSE(store_.RememberPassword("never", "pw-1"));
    EXPECT_FALSE(store_.RememberPassword("keeps", "has|bar"));
    EXPECT_FALSE(store_.RememberPassword("keeps", ""));
    expectRecords({"KEEPS|s|u|true|pw-1|", "NEVER|s|u|false|"});
    EXPECT_TRUE(store_.findAccount("keeps")->storedPassword == "pw-1");
}

TEST_F(AccountStoreTest, ForgetPasswordRemovesExactlyThePasswordPart) {
    const struct {
        const char* name;
        const char* password;
    } cases[] = {{"ordinary", "pw-1"},
                 {"equal to user", "bob"},
                 {"equal to flag", "true"},
                 {"equal to description", "HOME"}};
    // Each password equals another part of the HOME record, so the test passes only if the
    // password part is removed by its position, not every part with that text. Records are
    // replanted and reloaded each round, and WORK's password must survive.
    for (const auto& c : cases) {
        storeRecords({"HOME|pop.example.org|bob|true|", "WORK|s|u|true|pw-w|"});
        store_.LoadAccounts();
        ASSERT_TRUE(store_.RememberPassword("home", c.password)) << c.name;
        store_.ForgetPassword("Home");
        expectRecords({"HOME|pop.example.org|bob|true|", "WORK|s|u|true|pw-w|"});
        EXPECT_TRUE(store_.findAccount("home")->storedPassword.empty()) << c.name;
    }
}

TEST_F(AccountStoreTest, NoAccountsLeaveNoSetValues) {
    storeRecords({"A|s|u|true|", "B|s|u|true|", "C|s|u|true|"});
    store_.LoadAccounts();
    // Removing in an order different from the stored one must still leave no numbered key,
    // including Set3 past the old run.
    for (const char* name : {"b", "a", "c"})
        store_.removeAccount(name);
    for (const char* value : {"Set0", "Set1", "Set2", "Set3"})
        EXPECT_FALSE(settings_.find(value)) << value;
}

TEST_F(AccountStoreTest, AFailedWriteChangesNeitherListNorFile) {
    ASSERT_TRUE(store_.createAccount({"home", "s", "u", true}).done());
    const std::string before = fileBytes();
    // From here every settings write fails with ENOSPC. Each change must throw SettingsError and
    // leave both the list and the file as they were.
    platform::settings_file::failWritesForTesting(ENOSPC);
    EXPECT_THROW(store_.createAccount({"work", "s", "u", true}), platform::SettingsError);
    EXPECT_THROW(store_.RememberPassword("home", "pw-1"), platform::SettingsError);
    EXPECT_THROW(store_.removeAccount("home"), platform::SettingsError);
    // The failure is switched through a free function, not the fixture, so nothing else turns it
    // off for the tests that follow.
    platform::settings_file::failWritesForTesting(0);
    EXPECT_EQ(fileBytes(), before);
    expectRecords({"HOME|s|u|true|"});
}

TEST_F(AccountStoreTest, SettingsFileIsReadableByTheUserAlone) {
    ASSERT_TRUE(store_.createAccount({"home", "s", "u", true}).done());
    using std::filesystem::perms;
    const perms mode = std::filesystem::status(path_).permissions();
    // Neither group nor others may hold any permission bit on the file once an account is written.
    EXPECT_EQ(mode & (perms::group_all | perms::others_all), perms::none);
}

} // namespace
} // namespace pv::accounts
