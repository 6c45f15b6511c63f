/*
 * Checks the settings line codec. escapeValue keeps printable text and well-formed UTF-8 readable,
 * and writes a backslash, control bytes and malformed UTF-8 as escapes; unescape reverses it.
 * formatLine joins a name and a value with '=' into one line, and parseLine splits it back. Names
 * get extra escapes for '=' and for a leading '#', so a name is never taken for the separator or a
 * comment. parseLine refuses comments, blank lines, lines without '=' and broken escapes rather
 * than guessing.
 */
#include "platform/SettingsCodec.h"

#include <gtest/gtest.h>

namespace pv::platform::settings_codec {
namespace {

using namespace std::string_literals;

// One value case: the raw bytes and their exact escaped form, checked in both directions.
struct EscapeCase {
    const char* what;
    std::string bytes;
    std::string escaped;
};

// Backslash is doubled, CR, LF and tab get short escapes, and every other escaped byte becomes a
// backslash, x and two upper-case hex digits. A UTF-8 sequence is escaped byte by byte when it is
// overlong, a surrogate, a C1 control, cut short or above U+10FFFF.
const EscapeCase valueCases[] = {
    {"printable text stays as it is", "Hello World", "Hello World"},
    {"empty", "", ""},
    {"equals signs and a hash need no escape in a value", "#a=b=c", "#a=b=c"},
    {"spaces at both ends are kept", "  x  ", "  x  "},
    {"backslash is doubled", "C:\\mail\\", "C:\\\\mail\\\\"},
    {"CR LF and tab", "one\r\ntwo\tthree", "one\\r\\ntwo\\tthree"},
    {"NUL and other controls", "a\0b\x1f\x7f"s, "a\\x00b\\x1F\\x7F"},
    {"a lone Latin-1 byte is escaped", "K\xE4se", "K\\xE4se"},
    {"well-formed UTF-8 stays readable", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x93\xA7",
     "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x93\xA7"},
    {"overlong UTF-8 is escaped", "\xC0\xAF", "\\xC0\\xAF"},
    {"UTF-16 surrogate is escaped", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    {"C1 control is escaped", "\xC2\x85", "\\xC2\\x85"},
    {"UTF-8 cut short at the end", "ab\xE2\x82", "ab\\xE2\\x82"},
    {"beyond U+10FFFF is escaped", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
};

class ValueEscape : public testing::TestWithParam<EscapeCase> {};

TEST_P(ValueEscape, EscapesAsExpectedAndReadsBack) {
    const EscapeCase& c = GetParam();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(escapeValue(c.bytes), c.escaped);
    // Every case must read back exactly, so escaping loses nothing, even for the bytes it
    // rewrites.
    EXPECT_EQ(unescape(c.escaped), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueEscape, testing::ValuesIn(valueCases));

TEST(SettingsCodec, EveryByteValueSurvivesALine) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    // Two copies of all 256 byte values put every byte, CR and LF included, into one value. The
    // line must contain neither raw line end and must still parse back exactly.
    const std::string line = formatLine("All", all + all);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    const auto parsed = parseLine(line);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, "All");
    EXPECT_EQ(parsed->value, all + all);
}

struct NameCase {
    const char* what;
    std::string name;
    std::string line; // formatLine(name, "v")
};

// Only the first '=' ends a name, so an '=' inside one is hex-escaped. '#' is escaped only at the
// start, where it would mark a comment, so the later '#' in "#x#" stays. An empty name gives a
// line that starts with '='.
const NameCase nameCases[] = {
    {"plain name", "XPos", "XPos=v"},
    {"equals sign in a name", "a=b", "a\\x3Db=v"},
    {"hash at the start of a name", "#x#", "\\x23x#=v"},
    {"line break in a name", "a\nb", "a\\nb=v"},
    {"empty name", "", "=v"},
};

class NameEscape : public testing::TestWithParam<NameCase> {};

TEST_P(NameEscape, LineParsesBackToTheSameName) {
    const NameCase& c = GetParam();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(formatLine(c.name, "v"), c.line);
    const auto parsed = parseLine(c.line);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, c.name);
    EXPECT_EQ(parsed->value, "v");
}

INSTANTIATE_TEST_SUITE_P(Cases, NameEscape, testing::ValuesIn(nameCases));

struct LineCase {
    const char* what;
    std::string line;
    bool holdsValue;
    std::string name;
    std::string value;
};

// A trailing CR is dropped as part of a CR LF line end, while an escaped CR survives. Hex digits
// may be lower case when read, though they are written upper case. Any malformed escape, in the
// value or the name, makes the whole line unreadable rather than partly read.
const LineCase lineCases[] = {
    {"value with equals signs", "Rule0=a=b", true, "Rule0", "a=b"},
    {"CR of a CR LF line end is ignored", "XPos=249\r", true, "XPos", "249"},
    {"escaped CR is kept", "X=a\\r", true, "X", "a\r"},
    {"lower-case hex", "X=\\xe4", true, "X", "\xE4"},
    {"comment", "# Width=1", false, {}, {}},
    {"blank", "", false, {}, {}},
    {"no equals sign", "just some words", false, {}, {}},
    {"unknown escape", "X=\\q", false, {}, {}},
    {"short hex escape", "X=\\x4", false, {}, {}},
    {"hex escape without digits", "X=\\xZZ", false, {}, {}},
    {"backslash at the end", "X=abc\\", false, {}, {}},
    {"broken escape in the name", "\\=1", false, {}, {}},
};

class LineParse : public testing::TestWithParam<LineCase> {};

TEST_P(LineParse, ReadsTheValueOrNothing) {
    const LineCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const auto parsed = parseLine(c.line);
    // Presence is asserted first, so a wrongly parsed or wrongly refused line is reported before
    // name and value are compared.
    ASSERT_EQ(parsed.has_value(), c.holdsValue);
    if (parsed) {
        EXPECT_EQ(parsed->name, c.name);
        EXPECT_EQ(parsed->value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineParse, testing::ValuesIn(lineCases));

} // namespace
} // namespace pv::platform::settings_codec
