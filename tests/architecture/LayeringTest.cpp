/*
 * Holds the project's layering table and checks it three ways. Every quoted include below src/
 * must stay within the folders its row reaches. The pv_ targets each CMake target links must equal
 * the targets of its row's uses. Each row may use only rows before it. A small planted tree then
 * tests the checking functions themselves.
 */
#include "IncludeRules.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace pv::architecture {
namespace {

namespace fs = std::filesystem;

// Which library folder of src/ may include from which: one row per folder, bottom up, each using
// only rows above it, so no include can go up or sideways. lang holds texts and uses nothing of
// ours, so that any library may use it. The rows are the DEPENDS lists of the CMake files, and the
// test below holds the two together.
const std::vector<Library> kLibraries = {
    {"platform", "pv_platform", {}},
    {"platform/gui", "pv_platform_gui", {"platform"}},
    {"lang", "pv_lang", {}},
    {"mail/message", "pv_message", {"platform"}},
    {"mail/pop3", "pv_pop3", {"mail/message", "platform"}},
    {"mail/smtp", "pv_smtp", {"mail/message", "platform"}},
    {"filters", "pv_filters", {"mail/message", "lang", "platform"}},
    {"filters/ui", "pv_filters_ui", {"filters", "platform/gui"}},
    {"accounts", "pv_accounts", {"platform"}},
    {"accounts/ui", "pv_accounts_ui", {"accounts", "lang", "platform/gui"}},
    {"reply", "pv_reply", {"accounts", "platform"}},
    {"reply/ui",
     "pv_reply_ui",
     {"reply", "mail/smtp", "mail/message", "accounts/ui", "lang", "platform", "platform/gui"}},
    {"session", "pv_session", {"mail/message", "lang"}},
    {"session/ui",
     "pv_session_ui",
     {"session", "mail/pop3", "filters", "accounts", "platform/gui"}},
    {"windows/ui", "pv_windows_ui", {"lang", "platform", "platform/gui"}},
    {"app",
     "pv_app",
     {"session/ui", "filters/ui", "accounts/ui", "reply/ui", "windows/ui", "lang", "platform/gui"}},
    {"app/main", "pruneview", {"app"}},
};

// PV_SOURCE_DIR must be set in the environment the tests run in.
fs::path sourceRoot() {
    return fs::path(std::getenv("PV_SOURCE_DIR")) / "src";
}

// Each violation is its own failure, so one run lists them all.
TEST(Layering, EveryIncludeOfSrcGoesDown) {
    for (const std::string& violation : includeViolations(kLibraries, sourceRoot()))
        ADD_FAILURE() << violation;
}

TEST(Layering, TheTableIsWhatCMakeLinks) {
    // Translates each row's used folders into targets: the accounts/ui row gives pv_accounts_ui →
    // {pv_accounts, pv_lang, pv_platform_gui}. The comparison then runs both ways, from CMake to
    // the table and from the table to CMake.
    std::map<std::string, std::set<std::string>> fromTable;
    for (const Library& library : kLibraries) {
        std::set<std::string>& linked = fromTable[library.target];
        for (const std::string& used : library.uses) {
            const auto row = std::find_if(kLibraries.begin(), kLibraries.end(),
                                          [&](const Library& l) { return l.folder == used; });
            // A use naming no row stops the test, as it has no target to compare.
            ASSERT_NE(row, kLibraries.end()) << library.folder << " uses " << used;
            linked.insert(row->target);
        }
    }
    const std::map<std::string, std::set<std::string>> fromCMake = linkedLibraries(sourceRoot());
    for (const auto& [target, linked] : fromCMake) {
        const auto row = fromTable.find(target);
        if (row == fromTable.end()) {
            ADD_FAILURE() << target << " is built in src/ but has no row in the table";
            continue;
        }
        EXPECT_EQ(row->second, linked) << "the table row and the CMake DEPENDS of " << target;
    }
    for (const auto& [target, linked] : fromTable)
        EXPECT_TRUE(fromCMake.contains(target)) << target << " has a row but is not built";
}

TEST(Layering, EveryLibraryUsesOnlyRowsAboveIt) {
    // The search runs only up to the row itself, so a use of a later row or of its own folder
    // fails, which keeps the table free of cycles.
    for (auto row = kLibraries.begin(); row != kLibraries.end(); ++row)
        for (const std::string& used : row->uses)
            EXPECT_TRUE(std::any_of(kLibraries.begin(), row,
                                    [&](const Library& above) { return above.folder == used; }))
                << row->folder << " uses " << used << ", which is not listed above it";
}

TEST(Layering, LangUsesNothingOfOurs) {
    for (const Library& library : kLibraries)
        if (library.folder == "lang")
            EXPECT_TRUE(library.uses.empty());
}

// The check itself, on a small tree of its own.
class PlantedTree : public testing::Test {
protected:
    void plant(const std::string& file, const std::string& text) {
        // Parent folders are created first; the text is written as given.
        const fs::path path = root() / file;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // Named src, so reported paths begin with "src/" as in the real tree.
    fs::path root() const { return fs::path(folder_.path().toStdString()) / "src"; }

    // high reaches middle and, through it, low; side is reached only by itself.
    const std::vector<Library> table_ = {
        {"low", "pv_low", {}},
        {"middle", "pv_middle", {"low"}},
        {"side", "pv_side", {}},
        {"high", "pv_high", {"middle"}},
    };

private:
    QTemporaryDir folder_;
};

TEST_F(PlantedTree, AllowsIncludesDownwardAndInTheOwnFolder) {
    // All of these are allowed in high: its own header with its folder, B.h as a header beside the
    // file though it does not exist, middle directly and low through middle. The angle include is
    // not checked.
    plant("high/A.cpp", "#include \"high/A.h\"\n#include \"B.h\"\n#include \"middle/M.h\"\n"
                        "#include \"low/L.h\"\n#include <vector>\n");
    plant("middle/M.h", "#pragma once\n#include \"low/L.h\"\n");
    EXPECT_TRUE(includeViolations(table_, root()).empty());
}

TEST_F(PlantedTree, NamesFileAndLineOfAnIncludeUpOrSideways) {
    plant("middle/M.cpp", "#include \"middle/M.h\"\n\n#include \"high/H.h\"\n");
    plant("low/L.h", "#pragma once\n  #  include \"side/S.h\"\n");
    // An include after // is not matched.
    plant("side/S.cpp", "// #include \"high/H.h\" is only a comment\n");
    // Reports come in sorted file order, so low comes before middle.
    EXPECT_EQ(includeViolations(table_, root()),
              (std::vector<std::string>{
                  "src/low/L.h:2: includes \"side/S.h\", but low may not use side",
                  "src/middle/M.cpp:3: includes \"high/H.h\", but middle may not use high",
              }));
}

TEST_F(PlantedTree, ReportsAFileInAFolderWithoutARow) {
    // other has no row, so even its downward-looking include is not checked.
    plant("other/O.cpp", "#include \"low/L.h\"\n");
    EXPECT_EQ(
        includeViolations(table_, root()),
        std::vector<std::string>{"src/other/O.cpp: the folder other has no row in the table"});
}

TEST_F(PlantedTree, ReadsTheLinkedLibrariesOfEveryTarget) {
    // The parenthesised comment is not a call; DEPENDS and Qt6::Widgets are skipped as not pv_,
    // add_executable is not read, and tool gets its link from target_link_libraries.
    plant("high/CMakeLists.txt", "# A comment (with parentheses).\n"
                                 "pv_library(pv_high DEPENDS pv_middle\n    Qt6::Widgets)\n"
                                 "add_executable(tool main.cpp)\n"
                                 "target_link_libraries(tool PRIVATE pv_high)\n");
    // A target with no further words still gets an empty entry.
    plant("low/CMakeLists.txt", "pv_library(pv_low)\n");
    EXPECT_EQ(linkedLibraries(root()), (std::map<std::string, std::set<std::string>>{
                                           {"pv_high", {"pv_middle"}},
                                           {"pv_low", {}},
                                           {"tool", {"pv_high"}},
                                       }));
}

} // namespace
} // namespace pv::architecture
