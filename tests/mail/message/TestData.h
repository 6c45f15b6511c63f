/*
 * Helpers that locate and read fixtures under tests/data, rooted at PV_SOURCE_DIR when that is set
 * and at the PV_DEFAULT_SOURCE_DIR macro otherwise. The header also holds the chunk sizes used for
 * incremental codec tests.
 */
#pragma once

#include "mail/message/Lines.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pv::message::test {

inline std::string dataPath(const std::string& name) {
    const char* root = std::getenv("PV_SOURCE_DIR");
    return std::string(root ? root : PV_DEFAULT_SOURCE_DIR) + "/tests/data/" + name;
}

// Binary mode makes CR LF and 8-bit bytes arrive unchanged. Throwing instead of returning empty
// makes a missing fixture fail the test rather than compare as empty text.
inline std::string readData(const std::string& name) {
    std::ifstream file(dataPath(name), std::ios::binary);
    if (!file)
        throw std::runtime_error("missing test data " + name);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The chunk sizes every incremental codec is fed at.
inline constexpr std::size_t kChunkSizes[] = {4096, 1024, 16, 1};

} // namespace pv::message::test
