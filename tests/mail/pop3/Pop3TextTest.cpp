/*
 * Table-driven checks of the pure text helpers the POP3 client uses to read addresses, ports,
 * numbers, sizes, counts and percentages from settings and server replies. Each row pairs an input
 * with its exact expected result, and each check streams the input so a failing row names itself.
 */
#include "mail/pop3/Pop3Text.h"

#include <gtest/gtest.h>

namespace pv::pop3 {
namespace {

struct AddressCase {
    const char* text;
    std::optional<std::string> address;
};

// Leading zeros are accepted and dropped. Any blank, sign, exponent, missing or extra octet, value
// above 255, empty octet or overlong digit run rejects the whole text.
const AddressCase kAddresses[] = {
    {"10.0.0.1", "10.0.0.1"},
    {"255.255.255.255", "255.255.255.255"},
    {"0.0.0.0", "0.0.0.0"},
    {"010.000.0.1", "10.0.0.1"},
    {"10.0.0", std::nullopt},
    {"10.0.0.256", std::nullopt},
    {"10.0.0.1.5", std::nullopt},
    {"10..0.1", std::nullopt},
    {"10.0.0.", std::nullopt},
    {"-1.0.0.1", std::nullopt},
    {" 10.0.0.1", std::nullopt},
    {"10.0.0.1 ", std::nullopt},
    {"1e1.0.0.1", std::nullopt},
    {"99999999999999999999.0.0.1", std::nullopt},
    {"pop.example.org", std::nullopt},
    {"", std::nullopt},
};

TEST(Pop3Text, ParseIPAddressTakesFourDecimalOctetsOnly) {
    for (const auto& row : kAddresses) {
        EXPECT_EQ(ParseIPAddress(row.text), row.address) << row.text;
        // IsIPAddress must agree with ParseIPAddress on every row.
        EXPECT_EQ(IsIPAddress(row.text), row.address.has_value()) << row.text;
    }
}

struct PortCase {
    const char* text;
    std::uint16_t port;
};

// Only plain digits from 1 to 65535 are taken. Zero, values out of range, signs, padding, letters
// and a leading zero all give 110.
const PortCase kPorts[] = {
    {"110", 110}, {"995", 995}, {"65535", 65535}, {"65536", 110}, {"0", 110},   {"", 110},
    {"pop", 110}, {"-5", 110},  {"+5", 110},      {" 110", 110},  {"11o", 110}, {"0110", 110},
};

TEST(Pop3Text, PortNumberFallsBackTo110) {
    for (const auto& row : kPorts)
        EXPECT_EQ(PortNumber(row.text), row.port) << row.text;
}

struct NumberCase {
    const char* text;
    int word;
    std::int32_t fallback;
    std::int32_t number;
};

// word counts from 1, and runs of blanks or CR LF separate words. Brackets or braces around the
// digits are skipped and a sign is allowed. A missing word, a non-digit word or a value beyond
// int32 gives the fallback.
const NumberCase kNumbers[] = {
    {"3 1200", 2, 100, 1200},
    {"3 1200", 1, 0, 3},
    {"  3   1200  ", 2, 100, 1200},
    {"3 (1200)", 2, 100, 1200},
    {"3 {1200} octets", 2, 100, 1200},
    {"3", 2, 100, 100},
    {"", 1, 0, 0},
    {"", 2, 100, 100},
    {"3 many", 2, 100, 100},
    {"3 -7", 2, 100, -7},
    {"3 +7", 2, 100, 7},
    {"3 99999999999", 2, 100, 100},
    {"3\r\n1200", 2, 100, 1200},
    {"3 1200 octets", 3, 5, 5},
};

TEST(Pop3Text, SizeAfterNumberTakesTheDigitsAfterTheFirstBlank) {
    // The size is the run of digits after the first blank, ended by any non-digit such as a tab or
    // a blank. No digits there gives empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"1 1234", "1234"},
        {"1 1234 octets", "1234"}, // a server may say more after the size
        {"2 320\toctets", "320"},
        {"1 0", "0"},
        {"1", ""},
        {"1 octets", ""},
        {"", ""},
    };
    for (const auto& [reply, size] : cases)
        EXPECT_EQ(SizeAfterNumber(reply), size) << reply;
}

TEST(Pop3Text, ExtractNumberReadsOneWord) {
    for (const auto& row : kNumbers)
        EXPECT_EQ(ExtractNumber(row.text, row.word, row.fallback), row.number)
            << row.text << " word " << row.word;
}

TEST(Pop3Text, ParseCountAcceptsOnlyDecimalDigits) {
    EXPECT_EQ(ParseCount("0"), 0u);
    EXPECT_EQ(ParseCount("70000"), 70000u);
    EXPECT_EQ(ParseCount("4294967295"), 4294967295u);
    // Anything but plain decimal digits within 32 bits throws, so 4294967296 fails by exactly one.
    for (const char* bad : {"", "-1", "+1", "4294967296", "12a", " 1"})
        EXPECT_THROW(ParseCount(bad), std::invalid_argument) << bad;
}

struct PercentCase {
    std::uint64_t done;
    std::int64_t total;
    std::int64_t percent;
};

// Halves go to the even neighbour: 3/200 is 1.5 and gives 2, 5/200 is 2.5 and gives 2, 7/200 is
// 3.5 and gives 4, and 3/8 is 37.5 and gives 38. Results above 100 are not capped.
const PercentCase kPercents[] = {
    {0, 10, 0},  {1, 3, 33},        {2, 3, 67},      {1, 200, 0}, // 0.5 rounds to even 0
    {3, 200, 2}, {5, 200, 2},       {7, 200, 4},     {1, 8, 12},  // 12.5 to 12
    {3, 8, 38},  {1000, 1000, 100}, {120, 100, 120},
};

TEST(Pop3Text, RoundedPercentRoundsHalvesToEven) {
    for (const auto& row : kPercents)
        EXPECT_EQ(RoundedPercent(row.done, row.total), row.percent) << row.done << "/" << row.total;
}

TEST(Pop3Text, TrimmedStripsBlanksAndControlCharacters) {
    // Blanks and control characters go from both ends, but inner blanks stay.
    EXPECT_EQ(Trimmed(" \t+OK\r\n"), "+OK");
    EXPECT_EQ(Trimmed("\r\n"), "");
    EXPECT_EQ(Trimmed("a b"), "a b");
}

} // namespace
} // namespace pv::pop3
