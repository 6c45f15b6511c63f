/*
 * Implements the chained scrambling and its inverse. Unscrambling chains on each recovered plain
 * byte, not on the scrambled one.
 */
#include "accounts/Scrambling.h"

namespace pv::accounts {

std::string ScrambleText(std::string_view text, std::uint8_t seed) {
    std::string out(text.size(), '\0');
    std::uint8_t key = seed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto plain = static_cast<std::uint8_t>(text[i]);
        // With seed 124, "AB" (65, 66) becomes 189 and 131 (66 + 65). Unscrambling gives 189 minus
        // 124 = 65, then 131 minus 65 = 66.
        out[i] = static_cast<char>(static_cast<std::uint8_t>(plain + key));
        key = plain;
    }
    return out;
}

std::string UnscrambleText(std::string_view text, std::uint8_t seed) {
    std::string out(text.size(), '\0');
    std::uint8_t key = seed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto plain = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) - key);
        out[i] = static_cast<char>(plain);
        key = plain;
    }
    return out;
}

} // namespace pv::accounts
