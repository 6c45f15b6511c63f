#pragma once

#include <string_view>

namespace pv::fuzz {

// Runs every decoder and header routine on the input and aborts when a property that must hold
// for any input fails (a base64 round trip, chunked decoding equal to whole decoding).
void checkDecoders(std::string_view input);

} // namespace pv::fuzz
