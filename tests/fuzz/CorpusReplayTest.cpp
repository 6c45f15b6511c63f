#include "DecoderChecks.h"
#include "InspectMessage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Every file under tests/data, among them the inputs that once made a fuzzer fail, must parse
// without a crash, a sanitizer report or an escaped exception.
TEST(CorpusReplay, EveryDataFileParses) {
    const char* root = std::getenv("PV_SOURCE_DIR");
    const std::filesystem::path data =
        std::filesystem::path(root ? root : PV_DEFAULT_SOURCE_DIR) / "tests" / "data";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(file)), {});
        const auto result = pv::inspect::inspectMessage(raw);
        EXPECT_TRUE(result.ok) << entry.path() << ": " << result.json;
        pv::fuzz::checkDecoders(raw);
        ++files;
    }
    EXPECT_GT(files, 10);
}

} // namespace
