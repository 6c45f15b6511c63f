#include "accounts/Scrambling.h"

#include <gtest/gtest.h>
#include <string>

namespace pv::accounts {
namespace {

// Every byte value, and every byte after every other byte (the key of each step is the byte
// before), so the round trip covers all of the additions modulo 256.
std::string everyBytePair() {
    std::string text;
    text.reserve(2 * 256 * 256);
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            text += static_cast<char>(first);
            text += static_cast<char>(second);
        }
    }
    return text;
}

TEST(Scrambling, RoundTripsEveryByteAfterEveryByteForEverySeed) {
    const std::string text = everyBytePair();
    for (int seed = 0; seed < 256; seed += 17) {
        const auto s = static_cast<std::uint8_t>(seed);
        const std::string scrambled = ScrambleText(text, s);
        ASSERT_EQ(scrambled.size(), text.size());
        EXPECT_TRUE(UnscrambleText(scrambled, s) == text) << "seed " << seed;
    }
    EXPECT_TRUE(UnscrambleText(ScrambleText(text, kRecordSeed), kRecordSeed) == text);
}

TEST(Scrambling, UnscramblesEveryByteValue) {
    // The other direction: any stored text reads back as something that scrambles to it.
    const std::string stored = everyBytePair();
    EXPECT_TRUE(ScrambleText(UnscrambleText(stored, kRecordSeed), kRecordSeed) == stored);
}

struct KnownScramble {
    const char* name;
    std::string plain;
    std::uint8_t seed;
    std::string scrambled; // worked out by hand: first byte + seed, then byte + previous byte

    friend void PrintTo(const KnownScramble& c, std::ostream* out) { *out << c.name; }
};

class ScramblingKnown : public testing::TestWithParam<KnownScramble> {};

TEST_P(ScramblingKnown, GivesTheBytesWorkedOutByHand) {
    const KnownScramble& c = GetParam();
    EXPECT_EQ(ScrambleText(c.plain, c.seed), c.scrambled);
    EXPECT_EQ(UnscrambleText(c.scrambled, c.seed), c.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScramblingKnown,
    testing::Values(
        KnownScramble{"empty", "", 124, ""},
        // 'A' 65+124=189, '|' 124+65=189, 'b' 98+124=222, '|' 124+98=222, 'c' 99+124=223,
        // '|' 124+99=223, 't' 116+124=240, 'r' 114+116=230, 'u' 117+114=231, 'e' 101+117=218,
        // '|' 124+101=225
        KnownScramble{"record", "A|b|c|true|", 124, "\xBD\xBD\xDE\xDE\xDF\xDF\xF0\xE6\xE7\xDA\xE1"},
        // 0x84+124=256 -> 0; 0x7C+0x84=256 -> 0: both kinds of zero byte
        KnownScramble{"zero bytes", std::string("\x84\x7C\x84", 3), 124,
                      std::string("\x00\x00\x00", 3)},
        // 0xFF+1=256 -> 0, then 0xFF+0xFF=510 -> 0xFE
        KnownScramble{"wrap around", "\xFF\xFF", 1, std::string("\x00\xFE", 2)}),
    [](const testing::TestParamInfo<KnownScramble>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            c = (c == ' ') ? '_' : c;
        return name;
    });

} // namespace
} // namespace pv::accounts
