/*
 * Checks saving text over a file and turning attachment names into file names fit to propose.
 * saveFileReplacing returns an empty string on success and an error message otherwise. crlfText
 * gives every line end as CR LF and also ends the last line with one.
 */
#include "platform/SavedFile.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace pv::platform {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SavedFile, ReplacesAnExistingFileWhole) {
    QTemporaryDir dir;
    const fs::path target = dir.filePath("log.txt").toStdString();
    // The old content is longer than the new, so any leftover tail of it would show in the
    // comparison below.
    std::ofstream(target) << "an older and much longer text than the new one";
    EXPECT_EQ(saveFileReplacing(target, crlfText("Tarnhold\n\nPruneview")), "");
    EXPECT_EQ(contents(target), "Tarnhold\r\n\r\nPruneview\r\n");
    // Nothing but the target is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST(SavedFile, AFailedSaveSaysWhyAndLeavesWhatWasThere) {
    QTemporaryDir dir;
    const fs::path folder = dir.filePath("folder").toStdString();
    fs::create_directory(folder);
    std::ofstream(folder / "kept.txt") << "kept";
    // Each target fails for its own reason. After each, the sibling file must be untouched, and
    // the missing folder must never be created.
    const fs::path cases[] = {
        dir.filePath("missing/log.txt").toStdString(), // no such folder
        folder,                                        // a folder, not a file
    };
    for (const fs::path& target : cases) {
        EXPECT_NE(saveFileReplacing(target, "text"), "") << target;
        EXPECT_EQ(contents(folder / "kept.txt"), "kept");
    }
    EXPECT_FALSE(fs::exists(dir.filePath("missing").toStdString()));
}

TEST(SavedFile, AttachmentNamesAreMadeSafeToPropose) {
    // Separators of either kind become underscores, control characters are dropped, leading dots
    // and spaces are stripped, and bytes outside ASCII pass through. A name of only dots becomes
    // empty. For example, "../../.bashrc" becomes ".._.._.bashrc", then loses its leading dots.
    const std::pair<std::string, std::string> cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", "_.._.bashrc"},
        {".hidden", "hidden"},
        {"/etc/passwd", "_etc_passwd"},
        {"C:\\Windows\\evil.exe", "C:_Windows_evil.exe"},
        {"new\nline\t.txt", "newline.txt"},
        {" . .name", "name"},
        {"\xE2\x82\xAC.pdf", "\xE2\x82\xAC.pdf"},
        {"...", ""},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(safeFileName(name), safe) << name;
}

} // namespace
} // namespace pv::platform
