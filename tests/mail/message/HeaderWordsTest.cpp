#include "mail/message/HeaderWords.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

struct WordCase {
    const char* name;
    std::string input;
    std::string expected;
};

const WordCase kWordCases[] = {
    {"plain text stays", "Hello World", "Hello World"},
    {"Q word with escapes and underscore", "=?ISO-8859-1?Q?Caf=E9_au_lait?=", "Caf\xE9 au lait"},
    {"lower-case q letter", "=?iso-8859-1?q?a=3Db?=", "a=b"},
    {"B word", "=?UTF-8?B?SGVsbG8=?=", "Hello"},
    {"B word yields raw UTF-8 bytes", "=?utf-8?b?w6Q=?=", "\xC3\xA4"},
    {"text around a word stays", "Re: =?x?Q?hi?= there", "Re: hi there"},
    {"blanks between two words stay", "=?x?Q?a?= =?x?Q?b?=", "a b"},
    {"adjacent words join", "=?x?Q?a?==?x?B?Yg==?=", "ab"},
    {"unknown letter removes the word", "a =?x?X?zzz?= b", "a  b"},
    {"no charset end leaves the text", "a =?broken", "a =?broken"},
    {"unterminated word leaves the rest", "=?x?Q?a?= =?x?Q?open", "a =?x?Q?open"},
    {"letter at the very end", "x=?cs?", "x=?cs?"},
    {"decoded text is not decoded again", "=?x?Q?=3D=3Fx=3FQ=3Fy=3F=3D?=", "=?x?Q?y?="},
    {"Q soft-break escape inside a word", "=?x?Q?a=?=", "a"},
    {"empty", "", ""},
};

TEST(DecodeHeaderWords, DecodesEncodedWords) {
    for (const auto& c : kWordCases)
        EXPECT_EQ(DecodeHeaderWords(c.input), c.expected) << c.name;
}

} // namespace
} // namespace pv::message
