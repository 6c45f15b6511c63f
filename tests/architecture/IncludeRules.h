#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pv::architecture {

// One library folder below src/: the CMake target built from it and the folders whose headers it
// may include directly, which are the libraries it links (its DEPENDS).
struct Library {
    std::string folder;
    std::string target;
    std::vector<std::string> uses;
};

// The folders a library may include from: its own and all it uses, directly or through others.
std::set<std::string> reachableFolders(const std::vector<Library>& table,
                                       const std::string& folder);

// Every #include "..." of a source file below srcRoot that the table does not allow, one line
// each as "src/<file>:<line>: ...". A file in a folder without a row is reported too.
std::vector<std::string> includeViolations(const std::vector<Library>& table,
                                           const std::filesystem::path& srcRoot);

// For every target that a CMakeLists.txt below srcRoot builds with pv_library or links with
// target_link_libraries: the pv_* targets it lists.
std::map<std::string, std::set<std::string>> linkedLibraries(const std::filesystem::path& srcRoot);

} // namespace pv::architecture
