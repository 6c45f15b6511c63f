// Feeds raw messages through the same path as pv-inspect: split into lines, parse, describe.

#include "InspectMessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result =
        pv::inspect::inspectMessage(std::string_view(reinterpret_cast<const char*>(data), size));
    // Parsing has no error of its own; an error here is an exception that escaped the walk.
    if (!result.ok)
        std::abort();
    return 0;
}
