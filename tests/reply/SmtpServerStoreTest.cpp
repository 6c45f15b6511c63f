#include "reply/SmtpServerStore.h"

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

namespace pv::reply {
namespace {

using Records = std::vector<std::string>;
using Outcome = SmtpEditResult::Outcome;
using accounts::kRecordSeed;
using accounts::ScrambleText;
using accounts::UnscrambleText;

SmtpServerInput server(const char* description, const char* host = "smtp.example.org") {
    return {description, host, "Bob Smith", "bob@example.org", "bob"};
}

std::string record(const char* description, const char* host = "smtp.example.org") {
    return std::string(description) + "|" + host + "|Bob Smith|bob@example.org|bob|";
}

class SmtpServerStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string fileBytes() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Writes records straight into the settings, as an earlier run of the program left them.
    void storeRecords(const Records& records) {
        Records scrambled;
        for (const std::string& r : records)
            scrambled.push_back(ScrambleText(r, kRecordSeed));
        settings_.rewriteRun("SMTP", scrambled);
    }

    // The run as stored, read through a second settings object, so nothing comes from memory.
    Records storedRecords() const {
        const platform::SettingsStore other(path_);
        Records records;
        for (const std::string& stored : other.readRun("SMTP"))
            records.push_back(UnscrambleText(stored, kRecordSeed));
        return records;
    }

    void expectRecords(const Records& expected) const {
        EXPECT_EQ(store_.SmtpServerList(), expected) << "in memory";
        EXPECT_EQ(storedRecords(), expected) << "stored";
    }

    QTemporaryDir dir_;
    std::filesystem::path path_ = dir_.filePath("Pruneview.conf").toStdString();
    platform::SettingsStore settings_{path_};
    SmtpServerStore store_{settings_};
};

TEST_F(SmtpServerStoreTest, StoresTheScrambledRecordUnderSmtpZero) {
    ASSERT_TRUE(store_.addServer({"a", "b", "", "c@d.e", ""}).done());
    EXPECT_EQ(settings_.read("SMTP0"), ScrambleText("a|b||c@d.e||", 124));
    EXPECT_FALSE(settings_.find("SMTP1"));
    EXPECT_FALSE(settings_.find("Set0")); // the accounts' run is another one
}

TEST_F(SmtpServerStoreTest, LoadKeepsTheStoredOrderUpToTheFirstGap) {
    settings_.write("SMTP0", ScrambleText(record("gamma"), kRecordSeed));
    settings_.write("SMTP1", ScrambleText(record("Alpha"), kRecordSeed));
    settings_.write("SMTP2", ScrambleText(record("beta"), kRecordSeed));
    settings_.write("SMTP4", ScrambleText(record("after gap"), kRecordSeed));
    store_.LoadSmtpServers();
    EXPECT_EQ(store_.SmtpServerList(), (Records{record("gamma"), record("Alpha"), record("beta")}));
    EXPECT_TRUE(store_.hasServers());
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
    ASSERT_NE(settings_.read("SMTP0").find('\0'), std::string::npos);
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

// The first failing check decides: description, server, address, then "|" in any field.
const RefusedCase kRefused[] = {
    {"all empty", {"", "", "", "", ""}, Outcome::MissingDescription, SmtpField::Description},
    {"no description",
     {"", "s", "n", "a@b.c", "u"},
     Outcome::MissingDescription,
     SmtpField::Description},
    {"no server and no address",
     {"d", "", "n", "", "u"},
     Outcome::MissingServer,
     SmtpField::Server},
    {"no server, bar in description",
     {"d|", "", "n", "a@b.c", "u"},
     Outcome::MissingServer,
     SmtpField::Server},
    {"no address", {"d", "s", "n", "", "u"}, Outcome::InvalidAddress, SmtpField::Address},
    {"address without dot",
     {"d", "s", "n", "a@b", "u"},
     Outcome::InvalidAddress,
     SmtpField::Address},
    {"bad address, bar in description",
     {"d|", "s", "n", "a@b", "u"},
     Outcome::InvalidAddress,
     SmtpField::Address},
    {"bar in description",
     {"d|x", "s", "n", "a@b.c", "u"},
     Outcome::ContainsSeparator,
     SmtpField::Description},
    {"bar in server",
     {"d", "s|", "n", "a@b.c", "u"},
     Outcome::ContainsSeparator,
     SmtpField::Server},
    {"bar in full name",
     {"d", "s", "|", "a@b.c", "u|"},
     Outcome::ContainsSeparator,
     SmtpField::FullName},
    {"bar in address",
     {"d", "s", "n", "a|@b.c", "u"},
     Outcome::ContainsSeparator,
     SmtpField::Address},
    {"bar in user", {"d", "s", "n", "a@b.c", "|"}, Outcome::ContainsSeparator, SmtpField::User},
};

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
    for (const char* taken : {"work", "WORK", "büro"}) {
        const SmtpEditResult result = store_.addServer(server(taken, "other.example.org"));
        EXPECT_EQ(result.outcome, Outcome::AlreadyExists) << taken;
        EXPECT_EQ(result.field, SmtpField::Description) << taken;
    }
    // A letter outside a to z in another case makes another server.
    EXPECT_TRUE(store_.addServer(server("BÜRO")).done());
    EXPECT_EQ(store_.SmtpServerList().size(), 3u);
    EXPECT_EQ(storedRecords().size(), 3u);
}

TEST_F(SmtpServerStoreTest, AddKeepsTheListSortedWithoutRegardToCase) {
    for (const char* name : {"zulu", "Bravo", "alpha", "Charlie"})
        ASSERT_TRUE(store_.addServer(server(name)).done()) << name;
    expectRecords({record("alpha"), record("Bravo"), record("Charlie"), record("zulu")});
}

TEST_F(SmtpServerStoreTest, AddSortsAnUnsortedLoadedList) {
    storeRecords({record("mike"), record("alpha")});
    store_.LoadSmtpServers();
    ASSERT_TRUE(store_.addServer(server("bravo")).done());
    expectRecords({record("alpha"), record("bravo"), record("mike")});
}

TEST_F(SmtpServerStoreTest, ModifyRenamesAndStoresTheNewOrderFromZero) {
    for (const char* name : {"alpha", "bravo", "charlie"})
        ASSERT_TRUE(store_.addServer(server(name)).done());
    ASSERT_TRUE(store_.modifyServer("ALPHA", {"zulu", "mail.example.org", "", "z@y.x", ""}).done());
    expectRecords({record("bravo"), record("charlie"), "zulu|mail.example.org||z@y.x||"});
    EXPECT_FALSE(settings_.find("SMTP3"));
}

TEST_F(SmtpServerStoreTest, ModifyMayTakeADescriptionThatAnotherServerHas) {
    ASSERT_TRUE(store_.addServer(server("alpha")).done());
    ASSERT_TRUE(store_.addServer(server("bravo")).done());
    ASSERT_TRUE(store_.modifyServer("bravo", server("Alpha", "new.example.org")).done());
    // Sorted by the whole text: "new..." comes before "smtp...".
    expectRecords({record("Alpha", "new.example.org"), record("alpha")});
}

TEST_F(SmtpServerStoreTest, ModifyReplacesOnlyTheLastRecordOfTheDescription) {
    storeRecords({record("work", "first"), record("other"), record("WORK", "second")});
    store_.LoadSmtpServers();
    ASSERT_TRUE(store_.modifyServer("Work", server("work", "third")).done());
    expectRecords({record("other"), record("work", "first"), record("work", "third")});
}

TEST_F(SmtpServerStoreTest, ModifyOfAnUnknownServerChangesNothing) {
    ASSERT_TRUE(store_.addServer(server("work")).done());
    const std::string before = fileBytes();
    const SmtpEditResult result = store_.modifyServer("home", server("home"));
    EXPECT_EQ(result.outcome, Outcome::NoSuchServer);
    EXPECT_EQ(fileBytes(), before);
    expectRecords({record("work")});
}

TEST_F(SmtpServerStoreTest, RemoveTakesEveryRecordOfTheDescriptionAndKeepsTheOrder) {
    storeRecords(
        {record("work", "first"), record("other"), record("WORK", "second"), record("Wörk")});
    store_.LoadSmtpServers();
    store_.removeServer("Work");
    expectRecords({record("other"), record("Wörk")});
}

TEST_F(SmtpServerStoreTest, RemovingTheLastServerLeavesNoSmtpValues) {
    storeRecords({record("a"), record("b")});
    store_.LoadSmtpServers();
    store_.removeServer("b");
    store_.removeServer("A");
    EXPECT_TRUE(store_.SmtpServerList().empty());
    for (const char* value : {"SMTP0", "SMTP1", "SMTP2"})
        EXPECT_FALSE(settings_.find(value)) << value;
}

TEST_F(SmtpServerStoreTest, AFailedWriteChangesNeitherListNorFile) {
    ASSERT_TRUE(store_.addServer(server("work")).done());
    const std::string before = fileBytes();
    platform::settings_file::failWritesForTesting(ENOSPC);
    EXPECT_THROW(store_.addServer(server("home")), platform::SettingsError);
    EXPECT_THROW(store_.modifyServer("work", server("home")), platform::SettingsError);
    EXPECT_THROW(store_.removeServer("work"), platform::SettingsError);
    platform::settings_file::failWritesForTesting(0);
    EXPECT_EQ(fileBytes(), before);
    expectRecords({record("work")});
}

} // namespace
} // namespace pv::reply
