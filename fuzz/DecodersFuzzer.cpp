// Feeds arbitrary bytes to every decoder and header routine.

#include "DecoderChecks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pv::fuzz::checkDecoders(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
