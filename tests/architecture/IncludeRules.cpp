/*
 * Checks src/ against a table of library folders by plain text, not by a preprocessor.
 * reachableFolders expands a folder's uses, transitively, into every folder it may include from.
 * includeViolations walks every .h and .cpp below srcRoot, finds the folder of each quoted include
 * and reports those outside that set. linkedLibraries reads every CMakeLists.txt for the pv_
 * targets each target names. Files are taken in sorted path order, so reports come in a stable
 * order.
 */
#include "IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace pv::architecture {
namespace {

namespace fs = std::filesystem;

// Linear search for a folder's row; nullptr when the table has none.
const Library* rowOf(const std::vector<Library>& table, const std::string& folder) {
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const Library& library) { return library.folder == folder; });
    return row == table.end() ? nullptr : &*row;
}

// An unreadable file gives empty text, and so no includes.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files below srcRoot with the given file name or extension, in a stable order.
std::vector<fs::path> filesBelow(const fs::path& srcRoot, bool (*wanted)(const fs::path&)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(srcRoot))
        if (entry.is_regular_file() && wanted(entry.path()))
            files.push_back(entry.path());
    // Sorted so results do not depend on the order the directory is iterated in.
    std::sort(files.begin(), files.end());
    return files;
}

bool isSource(const fs::path& path) {
    return path.extension() == ".h" || path.extension() == ".cpp";
}

bool isCMakeList(const fs::path& path) {
    return path.filename() == "CMakeLists.txt";
}

// A quoted include without a folder is a header beside the file.
std::string includedFolder(const std::string& includePath, const std::string& ownFolder) {
    // The folder is everything before the last slash: "mail/pop3/Client.h" gives "mail/pop3",
    // while "B.h" in high gives high itself.
    const auto slash = includePath.rfind('/');
    return slash == std::string::npos ? ownFolder : includePath.substr(0, slash);
}

} // namespace

std::set<std::string> reachableFolders(const std::vector<Library>& table,
                                       const std::string& folder) {
    // Depth-first with an explicit stack; a folder already reached is skipped, so shared and
    // circular uses end. A used folder without a row is still reached but adds nothing. With high
    // using middle and middle using low, the result is {high, middle, low}.
    std::set<std::string> reached;
    std::vector<std::string> pending{folder};
    while (!pending.empty()) {
        const std::string next = pending.back();
        pending.pop_back();
        if (!reached.insert(next).second)
            continue;
        if (const Library* row = rowOf(table, next))
            pending.insert(pending.end(), row->uses.begin(), row->uses.end());
    }
    return reached;
}

std::vector<std::string> includeViolations(const std::vector<Library>& table,
                                           const fs::path& srcRoot) {
    // Matches only quoted includes whose # starts the line after optional spaces; angle includes
    // and ones after // do not match. Group 1 is the path.
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> violations;
    for (const fs::path& file : filesBelow(srcRoot, isSource)) {
        const std::string folder = file.parent_path().lexically_relative(srcRoot).generic_string();
        const std::string where = "src/" + file.lexically_relative(srcRoot).generic_string();
        // Such a file is reported once and its includes are not checked.
        if (!rowOf(table, folder)) {
            violations.push_back(where + ": the folder " + folder + " has no row in the table");
            continue;
        }
        const std::set<std::string> allowed = reachableFolders(table, folder);
        std::istringstream lines(readFile(file));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            std::smatch include;
            if (!std::regex_search(line, include, includeLine))
                continue;
            const std::string used = includedFolder(include[1], folder);
            if (!allowed.contains(used))
                violations.push_back(where + ":" + std::to_string(number) + ": includes \"" +
                                     include[1].str() + "\", but " + folder + " may not use " +
                                     used);
        }
    }
    return violations;
}

std::map<std::string, std::set<std::string>> linkedLibraries(const fs::path& srcRoot) {
    // Group 2 runs to the first ")", so arguments may span lines; the first word is the target,
    // and only later words starting with pv_ count.
    static const std::regex call(R"((pv_library|target_link_libraries)\s*\(([^)]*)\))");
    static const std::regex word(R"([^\s]+)");
    std::map<std::string, std::set<std::string>> links;
    for (const fs::path& file : filesBelow(srcRoot, isCMakeList)) {
        const std::string text = readFile(file);
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            const std::string arguments = (*it)[2];
            std::sregex_iterator words(arguments.begin(), arguments.end(), word), last;
            if (words == last)
                continue;
            // The entry is created even without pv_ words, so pv_library(pv_low) yields pv_low
            // with an empty set; repeated calls for one target merge.
            std::set<std::string>& linked = links[words->str()];
            for (++words; words != last; ++words)
                if (words->str().starts_with("pv_"))
                    linked.insert(words->str());
        }
    }
    return links;
}

} // namespace pv::architecture
