/*
 * Checks AttachedFile::UUDecode on EncodedLines. Its boolean tells whether decoding reached a
 * normal end, and Body() holds what was decoded even when decoding stopped early.
 */
#include "mail/message/UUDecode.h"

#include "TestData.h"
#include "mail/message/AttachedFiles.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

TEST(UUDecode, GoldenPair) {
    AttachedFile item;
    item.EncodedLines = splitLines(test::readData("codecs/photo.uu"));
    EXPECT_TRUE(item.UUDecode());
    EXPECT_EQ(item.Body(), test::readData("codecs/photo.bin"));
}

struct UUCase {
    const char* name;
    std::vector<std::string> lines;
    bool complete;
    std::string expected;
};

// In uuencode a line's first character is 32 plus its byte count, so 'M' (77) announces 45 bytes
// carried by 60 characters, four per three bytes.
const std::string kFullLine =
    std::string(1, 'M') + std::string(60, '!'); // 45 bytes of 0x04 0x10 0x41 ...

// By the same rule '#' announces 3 bytes and '$' announces 4. So "$86)C" claims one byte more than
// its four characters hold, and that byte comes out as zero. The lower-case line is rejected
// whole, returning false with only the earlier "abc".
const UUCase kUUCases[] = {
    {"begin followed at once by end is empty", {"begin 644 x", "end"}, true, ""},
    {"backquote line ends the data", {"begin 644 x", "`", "#86)C"}, true, ""},
    {"blanks count as zero", {"begin 644 x", "#    "}, true, std::string(3, '\0')},
    {"empty lines yield nothing", {"begin 644 x", "", "#86)C"}, true, "abc"},
    {"short line count beyond its characters zero-fills",
     {"begin 644 x", "$86)C"},
     true,
     std::string("abc\0", 4)},
    {"lower-case data stops before that line",
     {"begin 644 x", "#86)C", "#a86)", "#86)C"},
     false,
     "abc"},
    {"no data lines", {"begin 644 x"}, true, ""},
};

TEST(UUDecode, DecodesLinesAndStopsAtInvalidData) {
    for (const auto& c : kUUCases) {
        AttachedFile item;
        item.EncodedLines = c.lines;
        EXPECT_EQ(item.UUDecode(), c.complete) << c.name;
        EXPECT_EQ(item.Body(), c.expected) << c.name;
    }
}

TEST(UUDecode, FullLineGives45BytesPlusTheShortCount) {
    AttachedFile item;
    item.EncodedLines = {"begin 644 x", kFullLine, "#86)C", "end"};
    EXPECT_TRUE(item.UUDecode());
    ASSERT_EQ(item.Body().size(), 45u + 3);
    EXPECT_EQ(item.Body().substr(0, 3), std::string("\x04\x10\x41", 3));
    EXPECT_EQ(item.Body().substr(45), "abc");
}

} // namespace
} // namespace pv::message
