/*
 * Tests DecodeHeaderWords, which replaces the encoded words in a header value with their decoded
 * text as UTF-8, against a table of inputs and expected outputs.
 */
#include "mail/message/HeaderWords.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

// One row: a name reported on failure, the raw header text and the UTF-8 it must decode to.
struct WordCase {
    const char* name;
    std::string input;
    std::string expected;
};

// Only blanks and tabs between two encoded words are dropped, while other text stays; a word with
// an unknown encoding letter is removed, an unfinished one is left as it stands, and decoded text
// is never scanned again, so a word that decodes to the shape of an encoded word stays as that
// text. Charsets without a decoder give the bytes as UTF-8 when they are valid and as windows-1252
// otherwise.
const WordCase kWordCases[] = {
    {"plain text stays", "Hello World", "Hello World"},
    {"Q word with escapes and underscore", "=?ISO-8859-1?Q?Caf=E9_au_lait?=", "Café au lait"},
    {"lower-case q letter", "=?iso-8859-1?q?a=3Db?=", "a=b"},
    {"B word", "=?UTF-8?B?SGVsbG8=?=", "Hello"},
    {"B word without its padding", "=?UTF-8?B?SGVsbG8?=", "Hello"},
    {"B word in UTF-8", "=?utf-8?b?w6Q=?=", "ä"},
    {"each word in its own charset", "=?UTF-8?Q?caf=C3=A9?= =?ISO-8859-1?Q?_caf=E9?=", "café café"},
    {"a character split between two words", "=?UTF-8?Q?=C3?= =?UTF-8?Q?=A4?=", "ä"},
    {"KOI8-R word", "=?koi8-r?Q?=F0=D2=C9=D7=C5=D4?=", "Привет"},
    {"ISO-2022-JP word", "=?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=", "会議"},
    {"language after the charset", "=?ISO-8859-1*de?Q?Gr=FC=DFe?=", "Grüße"},
    {"unknown charset, bytes that are UTF-8", "=?x-unknown?Q?=C3=A4?=", "ä"},
    {"unknown charset, other bytes read as windows-1252", "=?x-unknown?Q?=E4=80?=", "ä€"},
    {"8-bit text around words read as windows-1252", "Gr\xFC\xDF =?UTF-8?Q?=C3=A4?=", "Grüß ä"},
    {"8-bit UTF-8 around words stays", "Grüß =?ISO-8859-1?Q?=E4?=", "Grüß ä"},
    {"text around a word stays", "Re: =?x?Q?hi?= there", "Re: hi there"},
    {"blanks between two words go", "=?x?Q?a?= =?x?Q?b?=", "ab"},
    {"tabs and blanks between two words go", "=?x?Q?a?= \t =?x?Q?b?=", "ab"},
    {"other text between two words stays", "=?x?Q?a?= - =?x?Q?b?=", "a - b"},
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
