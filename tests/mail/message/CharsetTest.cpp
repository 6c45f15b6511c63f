/*
 * Checks UTF-8 validation, conversion of text in a named charset to UTF-8, and encoding of single
 * code points. The conversion table covers charset names in any case and with blanks, aliases, and
 * names read as a wider charset. It also covers the fallback when the name is empty, unknown or
 * US-ASCII: input that is already valid UTF-8 stays, and anything else is read as windows-1252.
 */
#include "mail/message/Charset.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

const Utf8Case kUtf8Cases[] = {
    {"ASCII", "plain text, longer than eight bytes", true},
    {"two, three and four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x91\x8B", true},
    {"a NUL is a character", std::string("a\0b", 3), true},
    {"Latin-1 byte", "caf\xE9", false},
    {"sequence cut off at the end", "ok\xE2\x82", false},
    {"overlong slash", "\xC0\xAF", false},
    {"overlong three-byte form", "\xE0\x80\xAF", false},
    {"surrogate", "\xED\xA0\x80", false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false},
    {"continuation byte alone after ASCII", "abcdefgh\x80", false},
};

TEST(Charset, ValidatesUtf8) {
    for (const auto& c : kUtf8Cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    const char* charset;
    std::string expected;
};

// A US-ASCII label over 8-bit bytes gets the fallback: in that case the lone last byte makes the
// whole input invalid UTF-8, so every byte, including the valid-looking pair before it, is read as
// windows-1252.
const DecodeCase kDecodeCases[] = {
    {"UTF-8 stays", "Grüße", "UTF-8", "Grüße"},
    {"UTF-8 in any case, the name trimmed", "Grüße", " utf-8 ", "Grüße"},
    {"invalid UTF-8 bytes are replaced",
     "a\xFF"
     "b",
     "utf-8",
     "a\xEF\xBF\xBD"
     "b"},
    {"ISO-8859-1 reads as windows-1252", "\xE9\x80\x93\x94", "ISO-8859-1", "é€“”"},
    {"an alias of Latin-1", "\xE9", "latin1", "é"},
    {"ISO-8859-15 has the euro sign where Latin-1 has another", "\xA4", "iso-8859-15", "€"},
    {"ISO-8859-2", "\xB1\xE6", "ISO-8859-2", "ąć"},
    {"windows-1251", "\xCF\xF0\xE8", "windows-1251", "При"},
    {"KOI8-R", "\xF0\xD2\xC9", "KOI8-R", "При"},
    {"ISO-2022-JP with its escapes", "\x1B$B$3$s\x1B(B!", "ISO-2022-JP", "こん!"},
    {"Shift_JIS", "\x82\xB1\x82\xF1", "Shift_JIS", "こん"},
    {"GB2312 read as GBK", "\xC4\xE3\xBA\xC3", "gb2312", "你好"},
    {"a GBK character under the GB2312 label", "\x81\x40", "GB2312", "丂"},
    {"Big5", "\xB4\xFA\xB8\xD5", "Big5", "測試"},
    {"EUC-KR", "\xC7\xD1\xB1\xB9", "EUC-KR", "한국"},
    {"Outlook's Korean label", "\xC7\xD1", "ks_c_5601-1987", "한"},
    {"no charset, valid UTF-8", "Grüße", "", "Grüße"},
    {"no charset, else windows-1252", "Gr\xFC\xDF\x85", "", "Grüß…"},
    {"unknown charset as no charset", "Gr\xFC\xDF", "x-no-such-charset", "Grüß"},
    {"US-ASCII with 8-bit bytes as no charset", "\xC3\xA4 \xE4", "us-ascii", "Ã¤ ä"},
    {"a name with converter options is unknown", "\xE4", "UTF-16,swaplfnl", "ä"},
    {"the five unassigned windows-1252 bytes keep their code", "\x81", "windows-1252", "\xC2\x81"},
};

TEST(Charset, ReadsTextAsUtf8) {
    for (const auto& c : kDecodeCases) {
        const std::string text = toUtf8(c.bytes, c.charset);
        EXPECT_EQ(text, c.expected) << c.name;
        // Every converted text, replacements included, must also pass the validator.
        EXPECT_TRUE(isValidUtf8(text)) << c.name;
    }
}

TEST(Charset, WritesCodePoints) {
    std::string out;
    // The surrogate and the value past the last code point each give the same three replacement
    // bytes that the conversion puts in for an invalid byte.
    for (const char32_t code : {U'A', U'é', U'€', U'👋', char32_t(0xD800), char32_t(0x110000)})
        appendUtf8(out, code);
    EXPECT_EQ(out, "Aé€👋\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
} // namespace pv::message
