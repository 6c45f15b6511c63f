/*
 * Exercises TempFile, which spools appended bytes into a file of a chosen name inside a fresh
 * private directory under TMPDIR and maps them back as a MappedFile. The fixture points TMPDIR at
 * a per-process directory, so each test can inspect exactly what TempFile leaves on disk; it then
 * restores the variable and deletes the directory. The checks cover permissions, isolation of
 * equal names, binary content, how much stays in memory before reaching disk, mappings outliving
 * the file, cleanup when an exception passes, and rejected names.
 */
#include "platform/TempFile.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv::platform {
namespace {

namespace fs = std::filesystem;

// Points TMPDIR at a directory of the test's own for as long as it lives.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time from sharing a directory.
        root_ = fs::temp_directory_path() / ("tempfile-test-" + std::to_string(::getpid()));
        fs::create_directories(root_);
        // An unset TMPDIR is remembered as an empty string, which TearDown turns back into
        // unsetenv.
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        ::setenv("TMPDIR", root_.c_str(), 1);
    }
    void TearDown() override {
        if (old_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", old_.c_str(), 1);
        // Removes whatever a failing test left behind, so no test sees another's files.
        fs::remove_all(root_);
    }

    fs::path root_;

private:
    std::string old_;
};

// lstat reports a symbolic link as itself rather than its target; a failed call is recorded as a
// failure and the zeroed mode is returned.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

TEST_F(TempDirTest, LivesPrivatelyInADirectoryOfItsOwn) {
    TempFile file("pv_msg.$$$");
    const auto directory = file.path().parent_path();
    // The file sits in a new directory directly inside root_; that directory must have mode 0700
    // and the file 0600, under its requested name.
    EXPECT_EQ(directory.parent_path(), root_);
    EXPECT_EQ(file.path().filename(), "pv_msg.$$$");
    EXPECT_TRUE(S_ISDIR(modeOf(directory)));
    EXPECT_EQ(modeOf(directory) & 07777, 0700u);
    EXPECT_TRUE(S_ISREG(modeOf(file.path())));
    EXPECT_EQ(modeOf(file.path()) & 07777, 0600u);
}

TEST_F(TempDirTest, TwoFilesOfTheSameNameDoNotMeet) {
    TempFile first("same");
    TempFile second("same");
    // Each TempFile gets its own directory, so equal names give different paths and separate
    // contents.
    EXPECT_NE(first.path(), second.path());
    first.append("one");
    second.append("two");
    EXPECT_EQ(std::string(first.map().view()), "one");
    EXPECT_EQ(std::string(second.map().view()), "two");
}

TEST_F(TempDirTest, KeepsEveryByteAndCountsThem) {
    TempFile file("bytes");
    // The explicit length 9 keeps the embedded zero byte; the empty append must change nothing,
    // giving 9 + 0 + 100000 = 100009 bytes.
    const std::string binary("a\0b\r\n\xff.\r\n", 9);
    file.append(binary);
    file.append("");
    file.append(std::string(100000, 'x'));
    EXPECT_EQ(file.size(), 100009u);
    EXPECT_EQ(std::string(file.map().view()), binary + std::string(100000, 'x'));
}

TEST_F(TempDirTest, KeepsAtMostOneBlockInMemory) {
    TempFile file("spool");
    std::string appended;
    // Mostly 1000-byte pieces with every fifth one a single byte, so the total crosses block
    // boundaries at uneven places; the loop stops just past three blocks.
    for (int piece = 0; appended.size() < 3 * TempFile::kBlockSize + 10; ++piece) {
        const std::string bytes(piece % 5 == 4 ? 1 : 1000, char('a' + piece % 26));
        file.append(bytes);
        appended += bytes;
        const auto onDisk = fs::file_size(file.path());
        ASSERT_LE(onDisk, appended.size());
        // After every append the file on disk never exceeds the appended total and lags it by at
        // most one block.
        ASSERT_GE(onDisk + TempFile::kBlockSize, appended.size()) << appended.size();
    }
    // Also after a piece larger than a block.
    const std::string large(TempFile::kBlockSize + 1, 'L');
    file.append(large);
    appended += large;
    // A piece longer than a block must not stay wholly in memory either.
    EXPECT_GE(fs::file_size(file.path()) + TempFile::kBlockSize, appended.size());
    EXPECT_EQ(file.size(), appended.size());
    EXPECT_EQ(std::string(file.map().view()), appended);
    // After map the file on disk holds exactly every appended byte.
    EXPECT_EQ(fs::file_size(file.path()), appended.size());
}

TEST_F(TempDirTest, WhatWasMappedStaysReadableWhenTheFileIsGone) {
    MappedFile mapped;
    MappedFile empty;
    {
        TempFile file("spool");
        // Mapping before anything is appended gives an empty view, which must also stay usable
        // after the file is gone.
        empty = file.map();
        file.append(std::string("kept\0", 5));
        mapped = file.map();
    }
    // Leaving the scope removed the file and its directory, yet both mappings still read their
    // bytes, including the trailing zero.
    EXPECT_TRUE(fs::is_empty(root_));
    EXPECT_EQ(mapped.view(), std::string_view("kept\0", 5));
    EXPECT_TRUE(empty.view().empty());
}

TEST_F(TempDirTest, LeavesNothingBehindEvenWhenAnExceptionPasses) {
    try {
        TempFile file("spool");
        file.append("half a message");
        throw std::runtime_error("connection lost");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(TempDirTest, RefusesNamesThatAreNotPlainFileNames) {
    // Each name is empty, a directory reference or a path with a separator; each must throw
    // std::system_error and leave no directory behind.
    for (const char* name : {"", ".", "..", "a/b", "../escape"})
        EXPECT_THROW(TempFile{name}, std::system_error) << name;
    EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(TempDirTest, AMissingTemporaryDirectoryIsAClearError) {
    ::setenv("TMPDIR", (root_ / "missing").c_str(), 1);
    try {
        TempFile file("spool");
        FAIL() << "created in a missing directory";
    } catch (const std::system_error& e) {
        // The message must name the missing directory, so the failing path can be seen.
        EXPECT_NE(std::string(e.what()).find((root_ / "missing").string()), std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace pv::platform
