/*
 * Checks SettingsStore against its file on disk. Values of any bytes round-trip through readable
 * text with one line per value, and names match ignoring ASCII case. Numbers and booleans fall
 * back on anything that is not strict decimal, and numbered runs such as Set0, Set1 are read and
 * rewritten as lists. Writes replace the file under a lock file and keep hand-written lines they
 * cannot parse. On failure they throw SettingsError and leave the old file and folder as they
 * were. settings_file::failWritesForTesting makes writes fail with a chosen errno, and TearDown
 * resets it to 0 so one test cannot break the next.
 */
#include "SettingsFixture.h"
#include "platform/SettingsFile.h"

#include <QLockFile>
#include <cerrno>
#include <map>
#include <sys/stat.h>

namespace pv::platform {
namespace {

using namespace std::string_literals;
using Values = std::map<std::string, std::string>;

class SettingsStoreTest : public SettingsFixture {
protected:
    void TearDown() override { settings_file::failWritesForTesting(0); }

    // The store is destroyed on return, so whatever a test reads afterwards comes from the file.
    void writeAll(const Values& values) {
        SettingsStore store(file());
        for (const auto& [name, value] : values)
            store.write(name, value);
    }
};

// All 256 byte values in order, as one value that holds every possible byte.
std::string allBytes() {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    return all;
}

struct ValueCase {
    const char* what;
    std::string value;
};

// Values that would break a naive line format: raw line ends, NUL, '=', bytes outside ASCII, and
// text that looks like an escape or a comment.
const ValueCase valueCases[] = {
    {"plain", "Hello"},
    {"empty", ""},
    {"NUL bytes", "\0a\0\0b\0"s},
    {"CR LF", "line one\r\nline two\r\n"},
    {"lone LF and CR", "\n\r"},
    {"equals signs", "=a==b="},
    {"record text", "Work|pop.example.com|me|true|\x93\x8a"},
    {"every byte value", allBytes()},
    {"backslash escapes as text", "\\x41\\n\\"},
    {"looks like a comment", "# not a comment"},
};

TEST_F(SettingsStoreTest, EveryValueReadsBackFromTheFile) {
    for (const ValueCase& c : valueCases) {
        SCOPED_TRACE(c.what);
        SettingsStore(file()).write("Value", c.value);
        // A second store reads the file itself, not the first store's memory.
        const SettingsStore reader(file());
        EXPECT_EQ(reader.find("Value"), c.value);
        // A stored empty value must come back as empty, not as the fallback.
        EXPECT_EQ(reader.read("Value", "fallback"), c.value);
    }
}

TEST_F(SettingsStoreTest, FileIsReadableTextWithOneLinePerValue) {
    // Printable values appear as they are, while CR LF and NUL appear as escapes, each value on a
    // whole line of its own.
    writeAll({{"MC_Path", "/usr/bin/thunderbird"}, {"Note", "a\r\nb"}, {"Zero", "x\0y"s}});
    const std::string bytes = fileBytes();
    EXPECT_NE(bytes.find("\nMC_Path=/usr/bin/thunderbird\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\nNote=a\\r\\nb\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\nZero=x\\x00y\n"), std::string::npos) << bytes;
}

// On a missing file, every read gives its fallback, or an empty string where none is given, and
// the run is empty. Reading alone must not create the folder.
TEST_F(SettingsStoreTest, MissingFileReadsAsEmptyAndIsNotCreatedByReading) {
    const SettingsStore store(file());
    EXPECT_EQ(store.find("XPos"), std::nullopt);
    EXPECT_EQ(store.read("MC_Path"), "");
    EXPECT_EQ(store.read("Language", "eng"), "eng");
    EXPECT_EQ(store.readInt("XPos", 249), 249);
    EXPECT_TRUE(store.readBool("ShowLog", true));
    EXPECT_TRUE(store.readRun("Set").empty());
    EXPECT_FALSE(std::filesystem::exists(folder()));
}

// Lookups fold ASCII letters. A write under another spelling replaces the value but keeps the
// stored spelling, and remove matches any case.
TEST_F(SettingsStoreTest, NamesIgnoreAsciiCase) {
    SettingsStore store(file());
    store.write("Rule0", "first");
    EXPECT_EQ(store.find("RULE0"), "first");
    EXPECT_EQ(store.find("rule0"), "first");

    store.write("RULE0", "second");
    EXPECT_EQ(store.find("Rule0"), "second");
    const std::string bytes = fileBytes();
    EXPECT_NE(bytes.find("\nRule0=second\n"), std::string::npos) << "keeps the first spelling";
    EXPECT_EQ(bytes.find("RULE0"), std::string::npos) << "one value, not two";

    // Only ASCII letters fold: other bytes must match exactly.
    store.write("\xC4", "upper");
    EXPECT_EQ(store.find("\xE4"), std::nullopt);

    store.remove("rUlE0");
    EXPECT_EQ(store.find("Rule0"), std::nullopt);
}

struct NumberCase {
    const char* text; // nullptr: the value is missing
    int asInt;        // with fallback 77
    bool asBool;      // with fallback true
};

// Only plain decimal text that fits in an int counts, with one optional sign. Spaces, trailing
// junk, hex, a doubled sign and 2147483648, one past the int maximum, all fall back. readBool
// follows the same rule, with 0 as false and any other number as true.
const NumberCase numberCases[] = {
    {"249", 249, true},       {"-7", -7, true},   {"+5", 5, true},
    {"0", 0, false},          {"1", 1, true},     {"2147483647", 2147483647, true},
    {nullptr, 77, true},      {"", 77, true},     {"abc", 77, true},
    {"12abc", 77, true},      {" 1", 77, true},   {"1 ", 77, true},
    {"-", 77, true},          {"+-1", 77, true},  {"0x10", 77, true},
    {"2147483648", 77, true}, {"true", 77, true},
};

TEST_F(SettingsStoreTest, NumbersAndBooleansFallBackOnJunk) {
    SettingsStore store(file());
    for (const NumberCase& c : numberCases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        if (c.text)
            store.write("Number", c.text);
        else
            store.remove("Number");
        EXPECT_EQ(store.readInt("Number", 77), c.asInt);
        EXPECT_EQ(store.readBool("Number", true), c.asBool);
        // A junk value gives the false fallback too, not a guess.
        EXPECT_EQ(store.readBool("Number", false), c.asInt != 77 && c.asBool);
    }
}

// Booleans are stored as 1 and 0 and integers as signed decimal, which read and readInt return
// unchanged.
TEST_F(SettingsStoreTest, WrittenNumbersAndBooleansAreDecimalText) {
    SettingsStore store(file());
    store.writeInt("Width", -787);
    store.writeBool("ShowLog", true);
    store.writeBool("Disconnect", false);
    EXPECT_EQ(store.read("Width"), "-787");
    EXPECT_EQ(store.read("ShowLog"), "1");
    EXPECT_EQ(store.read("Disconnect"), "0");
    EXPECT_EQ(store.readInt("Width", 0), -787);
}

struct RunReadCase {
    const char* what;
    Values stored;
    std::vector<std::string> run;
};

// A run is prefix followed by 0, 1 and so on, read in order up to the first missing or empty
// number. Numbers have no leading zeros, and the prefix matches in any case. A longer name that
// merely starts with the prefix, such as Setting0, is not part of the run.
const RunReadCase runReadCases[] = {
    {"no values", {}, {}},
    {"three in a row", {{"Set0", "a"}, {"Set1", "b"}, {"Set2", "c"}}, {"a", "b", "c"}},
    {"a gap ends the run", {{"Set0", "a"}, {"Set1", "b"}, {"Set3", "d"}}, {"a", "b"}},
    {"an empty value ends the run", {{"Set0", "a"}, {"Set1", ""}, {"Set2", "c"}}, {"a"}},
    {"no number 0, no run", {{"Set1", "b"}, {"Set2", "c"}}, {}},
    {"leading zeros are not numbers", {{"Set0", "a"}, {"Set01", "b"}}, {"a"}},
    {"names of any case", {{"SET0", "a"}, {"set1", "b"}}, {"a", "b"}},
    {"other prefixes do not count", {{"SMTP0", "s"}, {"Setting0", "x"}}, {}},
};

TEST_F(SettingsStoreTest, RunEndsAtTheFirstMissingOrEmptyNumber) {
    for (const RunReadCase& c : runReadCases) {
        SCOPED_TRACE(c.what);
        // The file is removed before each case, so no values from the previous case remain.
        std::filesystem::remove(file());
        writeAll(c.stored);
        EXPECT_EQ(SettingsStore(file()).readRun("Set"), c.run);
    }
}

struct RunRewriteCase {
    const char* what;
    Values stored;
    std::vector<std::string> list;
    Values after; // every value in the file afterwards
};

// Afterwards the run holds exactly the new list, and old numbers past its end are gone, empty ones
// included. A value that would directly follow the new end, such as RULE3 after x, y and z, is
// removed too. Values still cut off by a gap, such as RULE3 and RULE5 after a one-item list, stay.
const RunRewriteCase runRewriteCases[] = {
    {"first list", {}, {"a", "b"}, {{"RULE0", "a"}, {"RULE1", "b"}}},
    {"a shorter list removes the old tail",
     {{"RULE0", "a"}, {"RULE1", "b"}, {"RULE2", "c"}},
     {"x"},
     {{"RULE0", "x"}}},
    {"an empty list removes the whole run", {{"RULE0", "a"}, {"RULE1", "b"}}, {}, {}},
    {"values beyond a gap stay where they cannot join the run",
     {{"RULE0", "a"}, {"RULE1", "b"}, {"RULE3", "d"}, {"RULE5", "f"}},
     {"x"},
     {{"RULE0", "x"}, {"RULE3", "d"}, {"RULE5", "f"}}},
    {"a stray value right after the new list is removed",
     {{"RULE0", "a"}, {"RULE1", "b"}, {"RULE3", "stray"}},
     {"x", "y", "z"},
     {{"RULE0", "x"}, {"RULE1", "y"}, {"RULE2", "z"}}},
    {"empty values inside the old run are removed with it",
     {{"RULE0", "a"}, {"RULE1", ""}, {"RULE2", "c"}},
     {"x"},
     {{"RULE0", "x"}}},
    {"other values stay",
     {{"RULE0", "a"}, {"Set0", "acc"}, {"XPos", "249"}},
     {"x", "y"},
     {{"RULE0", "x"}, {"RULE1", "y"}, {"Set0", "acc"}, {"XPos", "249"}}},
};

// Splits the raw file into name and value pairs, skipping blank and comment lines, so a case can
// compare the whole content. Values stay as written, with their escapes.
Values everyValue(const std::string& bytes) {
    Values values;
    std::istringstream lines(bytes);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t equals = line.find('=');
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

TEST_F(SettingsStoreTest, RewrittenRunHoldsExactlyTheNewList) {
    for (const RunRewriteCase& c : runRewriteCases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file());
        writeAll(c.stored);
        SettingsStore store(file());
        store.rewriteRun("RULE", c.list);
        EXPECT_EQ(store.readRun("RULE"), c.list);
        // A fresh store reading with a lower-case prefix checks both the file itself and the
        // case-insensitive match.
        EXPECT_EQ(SettingsStore(file()).readRun("rule"), c.list);
        EXPECT_EQ(everyValue(fileBytes()), c.after);
    }
}

// The whole list is checked before the file is touched. An empty item would end the run early when
// read back, so it throws invalid_argument and leaves both the file and the store unchanged.
TEST_F(SettingsStoreTest, RunWithAnEmptyValueIsRefusedBeforeAnythingChanges) {
    SettingsStore store(file());
    store.rewriteRun("SMTP", {"one", "two"});
    const std::string before = fileBytes();
    EXPECT_THROW(store.rewriteRun("SMTP", {"a", "", "c"}), std::invalid_argument);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(store.readRun("SMTP"), (std::vector<std::string>{"one", "two"}));
}

// The file gets mode 0600, and the folder the store creates gets 0700. A later write resets a
// loosened file mode to 0600.
TEST_F(SettingsStoreTest, FileAndNewFolderAreForTheUserAlone) {
    SettingsStore(file()).write("XPos", "249");
    // Masking st_mode with 07777 keeps only the permission bits and drops the file type.
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // A file someone made readable by others is private again after the next write.
    ::chmod(file().c_str(), 0644);
    SettingsStore(file()).write("YPos", "114");
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

struct FailedChange {
    const char* what;
    std::function<void(SettingsStore&)> change;
};

TEST_F(SettingsStoreTest, FailedWriteThrowsAndLeavesTheOldFileWhole) {
    // Every kind of change that rewrites the file must fail the same way, including adding a new
    // name and removing one.
    const FailedChange changes[] = {
        {"write", [](SettingsStore& s) { s.write("XPos", "1000"); }},
        {"write of a new value", [](SettingsStore& s) { s.write("New", "value"); }},
        {"remove", [](SettingsStore& s) { s.remove("Set1"); }},
        {"rewriteRun", [](SettingsStore& s) { s.rewriteRun("Set", {"x"}); }},
        {"rewriteRun to empty", [](SettingsStore& s) { s.rewriteRun("Set", {}); }},
    };
    writeAll({{"Set0", "a"}, {"Set1", "b"}, {"Set2", "c"}, {"XPos", "249"}});
    const std::string before = fileBytes();
    const std::vector<std::string> entriesBefore = folderEntries();

    for (const FailedChange& c : changes) {
        SCOPED_TRACE(c.what);
        SettingsStore store(file());
        // From here on, writes fail with ENOSPC until the reset below, which lets the final writes
        // after the loop succeed.
        settings_file::failWritesForTesting(ENOSPC);
        try {
            c.change(store);
            ADD_FAILURE() << "no error";
        } catch (const SettingsError& error) {
            // The error message must contain the file's path.
            EXPECT_NE(std::string(error.what()).find(file().string()), std::string::npos)
                << error.what();
        }
        settings_file::failWritesForTesting(0);
        EXPECT_EQ(fileBytes(), before);
        // Comparing folder listings shows that the failed save left no temporary file beside the
        // settings file.
        EXPECT_EQ(folderEntries(), entriesBefore) << "no temporary file left behind";
        // Reads through the store whose change failed must still give the old values.
        EXPECT_EQ(store.readRun("Set"), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(store.read("XPos"), "249");
    }
    // Once failures are turned off, writing works again, so a failure leaves nothing stuck.
    SettingsStore(file()).write("XPos", "1000");
    EXPECT_EQ(SettingsStore(file()).read("XPos"), "1000");
}

TEST_F(SettingsStoreTest, LockHeldElsewhereMakesTheWriteFail) {
    SettingsStore(file()).write("XPos", "249");
    const std::string before = fileBytes();
    // The store's lock is a QLockFile at the settings path plus ".lock", so holding it here stands
    // in the store's way.
    QLockFile other(QString::fromStdString(file().string() + ".lock"));
    ASSERT_TRUE(other.tryLock(0));

    SettingsStore store(file());
    // With a 50 ms timeout the write gives up quickly and throws, leaving the file's bytes
    // unchanged. After unlock, the same store writes normally.
    store.setLockTimeout(std::chrono::milliseconds(50));
    EXPECT_THROW(store.write("XPos", "1"), SettingsError);
    EXPECT_EQ(fileBytes(), before);
    other.unlock();
    store.write("XPos", "1");
    EXPECT_EQ(store.read("XPos"), "1");
}

TEST_F(SettingsStoreTest, LinesWeCannotReadAreKeptVerbatim) {
    // Hand-written content: a comment, a blank line, a CR LF line end, a line without '=', an
    // unreadable escape, raw binary, and a last line with no line end. Readable values are used,
    // and unreadable lines read as nothing.
    const std::string planted = "# written by hand\n"
                                "\n"
                                "XPos=300\r\n"
                                "a line without an equals sign\n"
                                "Broken=\\q\n"
                                "binary \xFF\x00\x01 junk\n"s
                                "Width=900\n"
                                "no line end at the end";
    plantFile(planted);
    SettingsStore store(file());
    EXPECT_EQ(store.readInt("XPos", 249), 300);
    EXPECT_EQ(store.readInt("Width", 787), 900);
    EXPECT_EQ(store.find("Broken"), std::nullopt);

    store.write("Height", "501");
    store.write("XPos", "310");
    const std::string after = fileBytes();
    // Unreadable lines stay byte for byte and in order, and only the last line gains a line end.
    // XPos and Height are checked through reads, since their exact place in the file is not fixed
    // here.
    for (const std::string& kept :
         {"# written by hand\n\n"s,
          "\na line without an equals sign\nBroken=\\q\nbinary \xFF\x00\x01 junk\nWidth=900\n"s,
          "\nno line end at the end\n"s}) {
        EXPECT_NE(after.find(kept), std::string::npos) << after;
    }
    EXPECT_EQ(store.readInt("XPos", 249), 310);
    EXPECT_EQ(store.readInt("Height", 0), 501);
}

TEST_F(SettingsStoreTest, FileThatCannotBeReadReadsAsEmptyAndIsNeverReplaced) {
    // A folder in place of the file cannot be read, whoever runs the test.
    std::filesystem::create_directories(file() / "inside");
    SettingsStore store(file());
    EXPECT_EQ(store.readInt("XPos", 249), 249);
    // Reads fall back, but a write refuses to replace what it could not read, so the folder in the
    // file's place survives.
    EXPECT_THROW(store.write("XPos", "1"), SettingsError);
    EXPECT_TRUE(std::filesystem::is_directory(file() / "inside"));
}

TEST_F(SettingsStoreTest, DuplicateNamesOfAHandEditedFileBecomeOne) {
    // Two spellings of one name. The first one read wins, and a write keeps that spelling and
    // drops the later duplicate line, leaving a single value.
    plantFile("Set0=first\nOther=1\nSET0=second\n");
    SettingsStore store(file());
    EXPECT_EQ(store.find("Set0"), "first");
    store.write("set0", "new");
    EXPECT_EQ(fileBytes(), "Set0=new\nOther=1\n");
    store.remove("Set0");
    EXPECT_EQ(store.find("Set0"), std::nullopt);
}

// The write must leave the link in place and change the file it points to, not replace the link
// with a regular file.
TEST_F(SettingsStoreTest, WriteThroughASymbolicLinkKeepsTheLink) {
    std::filesystem::create_directories(folder());
    const std::filesystem::path real = folder() / "real.conf";
    std::ofstream(real) << "XPos=1\n";
    std::filesystem::create_symlink(real, file());
    SettingsStore store(file());
    store.write("XPos", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(SettingsStore(real).read("XPos"), "2");
}

TEST_F(SettingsStoreTest, DefaultPathFollowsTheConfigFolder) {
    // The variable is restored, or unset if it was unset, before the check, so a failed
    // expectation cannot carry the change into later tests.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const std::string config = folder().string();
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    const std::filesystem::path path = SettingsStore::defaultPath();
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
    // defaultPath joins two fixed folder and file names onto XDG_CONFIG_HOME.
    EXPECT_EQ(path, std::filesystem::path(config) / "Tarnhold" / "Pruneview.conf");
}

} // namespace
} // namespace pv::platform
