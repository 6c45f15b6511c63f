#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pv::accounts {

// The seed of every stored account and SMTP server record. Changing it would make the stored
// records of existing installations unreadable.
inline constexpr std::uint8_t kRecordSeed = 124;

// A light chained-addition scrambling that keeps stored records from being read at a glance; it is
// not encryption. Each output byte is the input byte plus the input byte before it (the seed for
// the first), modulo 256. Both directions keep the length, and every byte value survives.
std::string ScrambleText(std::string_view text, std::uint8_t seed);
std::string UnscrambleText(std::string_view text, std::uint8_t seed);

} // namespace pv::accounts
