/*
 * Checks SmtpServerStore, which keeps the SMTP server records both in memory and in the settings
 * file as a run of scrambled values SMTP0, SMTP1 and so on. Loading reads the run in stored order
 * until the first missing number. addServer and modifyServer check the input, sort the list by
 * text without regard to A to Z case, and write the whole run again from SMTP0. Removing and the
 * password calls rewrite the run too. expectRecords compares both the list in memory and the run
 * read back through a second settings object, so every case shows the two stay alike.
 */
#include "reply/SmtpServerStore.h"

#include "accounts/ScrambledRun.h"
#include "accounts/Scrambling.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsFixture.h"
#include "platform/SettingsStore.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pv::reply {
namespace {

using Records = std::vector<std::string>;
using Outcome = SmtpEditResult::Outcome;
using enum SmtpEditResult::Outcome;
using enum SmtpField;
using accounts::kRecordSeed;
using accounts::ScrambleText;

// Only the description and the host vary; the other three parts are fixed, so records differ only
// where a test wants them to.
SmtpServerInput server(const char* description, const char* host = "smtp.example.org") {
    return {description, host, "Bob Smith", "bob@example.org", "bob"};
}

// The stored form of server(): the five parts, each closed by "|", with no connection parts.
std::string record(const char* description, const char* host = "smtp.example.org") {
    return std::string(description) + "|" + host + "|Bob Smith|bob@example.org|bob|";
}

class SmtpServerStoreTest : public platform::SettingsFixture {
protected:
    // Writes records straight into the settings, as an earlier run of the program left them.
    void storeRecords(const Records& records) {
        accounts::rewriteScrambledRun(settings_, "SMTP", records);
    }

    // The run as stored, read through a second settings object, so nothing comes from memory.
    Records storedRecords() const {
        return accounts::readScrambledRun(platform::SettingsStore(file()), "SMTP");
    }

    void expectRecords(const Records& expected) const {
        EXPECT_EQ(store_.SmtpServerList(), expected) << "in memory";
        EXPECT_EQ(storedRecords(), expected) << "stored";
    }

    // store_ is built from settings_, so settings_ is declared first and already exists when
    // store_ is constructed.
    platform::SettingsStore settings_{file()};
    SmtpServerStore store_{settings_};
};

TEST_F(SmtpServerStoreTest, StoresTheScrambledRecordUnderSmtpZero) {
    ASSERT_TRUE(store_.addServer({"a", "b", "", "c@d.e", ""}).done());
    // "a|b||c@d.e||" with the accounts' seed 124: 0x61 + 124, then each byte plus the one before.
    EXPECT_EQ(settings_.read("SMTP0"), "\xDD\xDD\xDE\xDE\xF8\xDF\xA3\xA4\x92\x93\xE1\xF8");
    // The run holds exactly one value per record.
    EXPECT_FALSE(settings_.find("SMTP1"));
    EXPECT_FALSE(settings_.find("Set0")); // the accounts' run is another one
}

TEST_F(SmtpServerStoreTest, LoadKeepsTheStoredOrderUpToTheFirstGap) {
    settings_.write("SMTP0", ScrambleText(record("gamma"), kRecordSeed));
    settings_.write("SMTP1", ScrambleText(record("Alpha"), kRecordSeed));
    settings_.write("SMTP2", ScrambleText(record("beta"), kRecordSeed));
    // SMTP3 is missing, so loading stops after SMTP2 and the record at SMTP4 is never read.
    settings_.write("SMTP4", ScrambleText(record("after gap"), kRecordSeed));
    store_.LoadSmtpServers();
    EXPECT_EQ(store_.SmtpServerList(), (Records{record("gamma"), record("Alpha"), record("beta")}));
    EXPECT_TRUE(store_.hasServers());
    // sortServers orders only the list in memory, ignoring case, while the stored run keeps its
    // order.
    store_.sortServers();
    EXPECT_EQ(store_.SmtpServerList(), (Records{record("Alpha"), record("beta"), record("gamma")}));
    EXPECT_EQ(storedRecords(), (Records{record("gamma"), record("Alpha"), record("beta")}));
}

TEST_F(SmtpServerStoreTest, NothingStoredIsAnEmptyList) {
    store_.LoadSmtpServers();
    EXPECT_TRUE(store_.SmtpServerList().empty());
    EXPECT_FALSE(store_.hasServers());
}

TEST_F(SmtpServerStoreTest, RecordWithAZeroByteWhenScrambledLoadsBackWhole) {
    // '=' (0x3D) before the lead byte of "é" (0xC3) scrambles to 0x00.
    ASSERT_TRUE(store_.addServer({"zero", "s", "a=é", "a@b.c", ""}).done());
    // The stored value really holds a zero byte, so a load that stopped at that byte would cut the
    // record short.
    ASSERT_NE(settings_.read("SMTP0").find('\0'), std::string::npos);
    // A second store reads from settings_ alone, with nothing carried over in memory.
    SmtpServerStore reader(settings_);
    reader.LoadSmtpServers();
    EXPECT_EQ(reader.SmtpServerList(), Records{"zero|s|a=é|a@b.c||"});
}

struct RefusedCase {
    const char* name;
    SmtpServerInput input;
    Outcome outcome;
    SmtpField field;
};

// StartTls with port 0, a port that the checks refuse.
const SmtpConnection kNoPort = {platform::Security::StartTls, 0, false};

// The first failing check decides: description, server, address, port, then "|" in any field.
const RefusedCase kRefused[] = {
    {"all empty", {"", "", "", "", ""}, MissingDescription, Description},
    {"no description", {"", "s", "n", "a@b.c", "u"}, MissingDescription, Description},
    {"no server and no address", {"d", "", "n", "", "u"}, MissingServer, Server},
    {"no server, bar in description", {"d|", "", "n", "a@b.c", "u"}, MissingServer, Server},
    {"no address", {"d", "s", "n", "", "u"}, InvalidAddress, Address},
    {"address without dot", {"d", "s", "n", "a@b", "u"}, InvalidAddress, Address},
    {"bad address, bar in description", {"d|", "s", "n", "a@b", "u"}, InvalidAddress, Address},
    {"bar in description", {"d|x", "s", "n", "a@b.c", "u"}, ContainsSeparator, Description},
    {"bar in server", {"d", "s|", "n", "a@b.c", "u"}, ContainsSeparator, Server},
    {"bar in full name", {"d", "s", "|", "a@b.c", "u|"}, ContainsSeparator, FullName},
    {"bar in address", {"d", "s", "n", "a|@b.c", "u"}, ContainsSeparator, Address},
    {"bar in user", {"d", "s", "n", "a@b.c", "|"}, ContainsSeparator, User},
    {"no port", {"d", "s", "n", "a@b.c", "u", kNoPort}, InvalidPort, Port},
    {"no port, bad address", {"d", "s", "n", "a@b", "u", kNoPort}, InvalidAddress, Address},
    {"no port, bar in user", {"d", "s", "n", "a@b.c", "|", kNoPort}, InvalidPort, Port},
};

// For every refused input, both calls report the same outcome and field to focus, and afterwards
// neither the file bytes nor the one stored record has changed.
TEST_F(SmtpServerStoreTest, AddAndModifyRefuseWithTheFieldToFocusAndChangeNothing) {
    ASSERT_TRUE(store_.addServer(server("Work")).done());
    const std::string before = fileBytes();
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        for (const SmtpEditResult& result :
             {store_.addServer(c.input), store_.modifyServer("Work", c.input)}) {
            EXPECT_EQ(result.outcome, c.outcome);
            EXPECT_EQ(result.field, c.field);
        }
    }
    EXPECT_EQ(fileBytes(), before);
    expectRecords({record("Work")});
}

TEST_F(SmtpServerStoreTest, AddRefusesADescriptionTakenInAnotherCaseOfAToZ) {
    ASSERT_TRUE(store_.addServer(server("Büro")).done());
    ASSERT_TRUE(store_.addServer(server("Work")).done());
    // "work" and "WORK" match "Work", and "büro" matches "Büro" because only the B changes case.
    for (const char* taken : {"work", "WORK", "büro"}) {
        const SmtpEditResult result = store_.addServer(server(taken, "other.example.org"));
        EXPECT_EQ(result.outcome, AlreadyExists) << taken;
        EXPECT_EQ(result.field, Description) << taken;
    }
    // A letter outside a to z in another case makes another server.
    EXPECT_TRUE(store_.addServer(server("BÜRO")).done());
    // "BÜRO" is stored beside "Büro", which makes three records both in memory and in the file.
    EXPECT_EQ(store_.SmtpServerList().size(), 3u);
    EXPECT_EQ(storedRecords().size(), 3u);
}

TEST_F(SmtpServerStoreTest, AddKeepsTheListSortedWithoutRegardToCase) {
    for (const char* name : {"zulu", "Bravo", "alpha", "Charlie"})
        ASSERT_TRUE(store_.addServer(server(name)).done()) << name;
    // Case is ignored in sorting, giving alpha, Bravo, Charlie, zulu whatever order they were
    // added in.
    expectRecords({record("alpha"), record("Bravo"), record("Charlie"), record("zulu")});
}

TEST_F(SmtpServerStoreTest, AddSortsAnUnsortedLoadedList) {
    storeRecords({record("mike"), record("alpha")});
    store_.LoadSmtpServers();
    // One add rewrites the whole run, so the loaded records end up sorted too.
    ASSERT_TRUE(store_.addServer(server("bravo")).done());
    expectRecords({record("alpha"), record("bravo"), record("mike")});
}

TEST_F(SmtpServerStoreTest, ModifyRenamesAndStoresTheNewOrderFromZero) {
    for (const char* name : {"alpha", "bravo", "charlie"})
        ASSERT_TRUE(store_.addServer(server(name)).done());
    // The lookup ignores case; the renamed record sorts last, and the run is rewritten from SMTP0
    // with three values.
    ASSERT_TRUE(store_.modifyServer("ALPHA", {"zulu", "mail.example.org", "", "z@y.x", ""}).done());
    expectRecords({record("bravo"), record("charlie"), "zulu|mail.example.org||z@y.x||"});
    // No value is left over past the last record.
    EXPECT_FALSE(settings_.find("SMTP3"));
}

TEST_F(SmtpServerStoreTest, ModifyMayTakeADescriptionThatAnotherServerHas) {
    ASSERT_TRUE(store_.addServer(server("alpha")).done());
    ASSERT_TRUE(store_.addServer(server("bravo")).done());
    // Modify does not apply add's duplicate check, so two descriptions now match when case is
    // ignored.
    ASSERT_TRUE(store_.modifyServer("bravo", server("Alpha", "new.example.org")).done());
    // Sorted by the whole text: "new..." comes before "smtp...".
    expectRecords({record("Alpha", "new.example.org"), record("alpha")});
}

TEST_F(SmtpServerStoreTest, ModifyReplacesOnlyTheLastRecordOfTheDescription) {
    storeRecords({record("work", "first"), record("other"), record("WORK", "second")});
    store_.LoadSmtpServers();
    // Of the two records matching "Work", only the later one, with host "second", is replaced, and
    // the result is sorted.
    ASSERT_TRUE(store_.modifyServer("Work", server("work", "third")).done());
    expectRecords({record("other"), record("work", "first"), record("work", "third")});
}

TEST_F(SmtpServerStoreTest, ModifyOfAnUnknownServerChangesNothing) {
    ASSERT_TRUE(store_.addServer(server("work")).done());
    const std::string before = fileBytes();
    const SmtpEditResult result = store_.modifyServer("home", server("home"));
    // No record matches, so nothing is written.
    EXPECT_EQ(result.outcome, NoSuchServer);
    EXPECT_EQ(fileBytes(), before);
    expectRecords({record("work")});
}

TEST_F(SmtpServerStoreTest, RemoveTakesEveryRecordOfTheDescriptionAndKeepsTheOrder) {
    storeRecords(
        {record("work", "first"), record("other"), record("WORK", "second"), record("Wörk")});
    store_.LoadSmtpServers();
    // Both case variants of "work" are removed, and the rest stay in stored order without sorting;
    // "Wörk" differs in a letter, not in case.
    store_.removeServer("Work");
    expectRecords({record("other"), record("Wörk")});
}

TEST_F(SmtpServerStoreTest, RemovingTheLastServerLeavesNoSmtpValues) {
    storeRecords({record("a"), record("b")});
    store_.LoadSmtpServers();
    store_.removeServer("b");
    store_.removeServer("A");
    EXPECT_TRUE(store_.SmtpServerList().empty());
    // Emptying the list deletes the stored values rather than leaving stale ones behind.
    for (const char* value : {"SMTP0", "SMTP1", "SMTP2"})
        EXPECT_FALSE(settings_.find(value)) << value;
}

TEST_F(SmtpServerStoreTest, AnOldRecordModifiedWithoutAChoiceKeepsItsBytes) {
    storeRecords({record("work")});
    const std::string before = fileBytes();
    store_.LoadSmtpServers();
    // With the same fields and no security choice, the rewritten record equals the old one, so the
    // file bytes do not change.
    ASSERT_TRUE(store_.modifyServer("work", server("work")).done());
    EXPECT_EQ(fileBytes(), before);
}

// StartTls on port 587, with the given choice about saving the password.
SmtpServerInput secured(const char* description, bool savePassword) {
    SmtpServerInput input = server(description);
    input.connection = {platform::Security::StartTls, 587, savePassword};
    return input;
}

// The stored form of secured(): the five parts, then security, port, save flag and password, each
// closed by "|".
std::string securedRecord(const char* description, bool savePassword,
                          const std::string& password = "") {
    return record(description) + "starttls|587|" + (savePassword ? "true" : "false") + "|" +
           password + "|";
}

TEST_F(SmtpServerStoreTest, APasswordIsRememberedOnlyWhereTheUserAllowsIt) {
    ASSERT_TRUE(store_.addServer(secured("keep", true)).done());
    ASSERT_TRUE(store_.addServer(secured("drop", false)).done());
    ASSERT_TRUE(store_.addServer(server("old")).done());
    // Only "keep" allows saving, and its description matches without regard to case.
    EXPECT_TRUE(store_.RememberPassword("KEEP", "s3cret"));
    EXPECT_FALSE(store_.RememberPassword("drop", "s3cret"));
    EXPECT_FALSE(store_.RememberPassword("old", "s3cret"));
    // A password holding "|", an empty password and an unknown description are all refused.
    EXPECT_FALSE(store_.RememberPassword("keep", "with|bar"));
    EXPECT_FALSE(store_.RememberPassword("keep", ""));
    EXPECT_FALSE(store_.RememberPassword("nobody", "s3cret"));
    // Only "keep" gains the password, and the records stay sorted as they were added.
    expectRecords(
        {securedRecord("drop", false), securedRecord("keep", true, "s3cret"), record("old")});
}

TEST_F(SmtpServerStoreTest, ForgettingEmptiesThePasswordPartOnly) {
    storeRecords(
        {securedRecord("keep", true, "true"), securedRecord("other", true, "x"), record("old")});
    store_.LoadSmtpServers();
    // The password "true", equal to the flag before it, is emptied while the flag itself stays.
    store_.ForgetPassword("Keep");
    expectRecords({securedRecord("keep", true), securedRecord("other", true, "x"), record("old")});
    const std::string before = fileBytes();
    store_.ForgetPassword("old"); // nothing to forget: nothing is written
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(SmtpServerStoreTest, ModifyDropsARememberedPassword) {
    storeRecords({securedRecord("keep", true, "s3cret")});
    store_.LoadSmtpServers();
    // Modifying a server empties its remembered password even when the save flag stays on.
    ASSERT_TRUE(store_.modifyServer("keep", secured("keep", true)).done());
    expectRecords({securedRecord("keep", true)});
}

TEST_F(SmtpServerStoreTest, AFailedWriteChangesNeitherListNorFile) {
    ASSERT_TRUE(store_.addServer(server("work")).done());
    const std::string before = fileBytes();
    // From here on every settings write fails with ENOSPC, so each edit must throw and leave both
    // list and file as they were.
    platform::settings_file::failWritesForTesting(ENOSPC);
    EXPECT_THROW(store_.addServer(server("home")), platform::SettingsError);
    EXPECT_THROW(store_.modifyServer("work", server("home")), platform::SettingsError);
    EXPECT_THROW(store_.removeServer("work"), platform::SettingsError);
    // Writes work again for the tests that follow.
    platform::settings_file::failWritesForTesting(0);
    EXPECT_EQ(fileBytes(), before);
    expectRecords({record("work")});
}

} // namespace
} // namespace pv::reply
