/*
 * Checks parameter lookup in MIME header lines through two entry points. ParamText yields the
 * final decoded text of an attribute, or empty text when it is absent or rejected. FindParam
 * yields the raw bytes, the charset and whether the extended form was used, or nothing at all when
 * the attribute is absent. The table drives ParamText through tokens, quoted strings, encoded
 * words, extended values and numbered sections. The second test pins what FindParam leaves
 * undecoded.
 */
#include "mail/message/MimeParams.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

// One table row: a label reported on failure, the whole header line, the attribute asked for, and
// the text ParamText must give.
struct ParamCase {
    const char* name;
    const char* line;
    const char* attribute;
    const char* text; // ParamText
};

// Rows cover matching (case-insensitive attribute, exact names so filename never answers name,
// attribute-like text inside a quoted value ignored) and loose syntax (no semicolon, no type, an
// unclosed quote). They cover decoding (encoded words, a windows-1252 fallback for 8-bit bytes,
// percent escapes that stay when broken). They cover sections, joined by number rather than
// position; a repeat such as name*0=a; name*0=b keeps its first value, so the result is "ac", and
// number 99999 is out of range.
const ParamCase kParamCases[] = {
    {"token", "Content-Type: application/pdf; name=a.pdf", "name", "a.pdf"},
    {"quoted, with a \";\" and an escaped quote",
     "Content-Type: application/pdf; name=\"a;\\\"b\\\".pdf\"", "name", "a;\"b\".pdf"},
    {"attribute in any case, blanks around \"=\"", "Content-Type: a/b; NAME = \"x.pdf\" ; y=1",
     "name", "x.pdf"},
    {"name is not filename", "Content-Disposition: attachment; filename=f.pdf", "name", ""},
    {"a value holding the attribute's name", "Content-Type: a/b; x=\"name=no\"; name=yes", "name",
     "yes"},
    {"absent", "Content-Type: a/b", "name", ""},
    {"without the \";\" after the type", "Content-Type: a/b name=x.pdf", "name", "x.pdf"},
    {"without a type", "Content-Disposition: filename=x.pdf", "filename", "x.pdf"},
    {"unclosed quote runs to the end", "Content-Type: a/b; name=\"open.pdf", "name", "open.pdf"},
    {"encoded words in a plain value", "Content-Type: a/b; name=\"=?UTF-8?B?4oKsLnBkZg==?=\"",
     "name", "€.pdf"},
    {"8-bit plain value read as windows-1252", "Content-Type: a/b; name=\"caf\xE9.pdf\"", "name",
     "café.pdf"},
    {"extended value in its charset", "Content-Disposition: a; filename*=UTF-8''%E2%82%AC.pdf",
     "filename", "€.pdf"},
    {"extended value with a language", "Content-Disposition: a; filename*=iso-8859-1'de'Gr%FC%DFe",
     "filename", "Grüße"},
    {"quoted extended value", "Content-Disposition: a; filename*=\"UTF-8''%C3%A4.txt\"", "filename",
     "ä.txt"},
    {"extended wins over the plain fallback",
     "Content-Disposition: a; filename=\"EURO.pdf\"; filename*=UTF-8''%E2%82%AC.pdf", "filename",
     "€.pdf"},
    {"extended without charset quotes", "Content-Disposition: a; filename*=a%20b.txt", "filename",
     "a b.txt"},
    {"broken percent escapes stay", "Content-Disposition: a; filename*=UTF-8''100%.txt%4",
     "filename", "100%.txt%4"},
    {"sections join in order", "Content-Type: a/b; name*1=\"part two.pdf\"; name*0=\"part one, \"",
     "name", "part one, part two.pdf"},
    {"extended sections share the first one's charset",
     "Content-Type: a/b; name*0*=UTF-8''%E2%82; name*1*=%AC; name*2=\".pdf\"", "name", "€.pdf"},
    {"a repeated section counts once", "Content-Type: a/b; name*0=a; name*0=b; name*1=c", "name",
     "ac"},
    {"a section number past the limit is no section", "Content-Type: a/b; name*99999=x", "name",
     ""},
};

TEST(MimeParams, ReadsParameters) {
    for (const auto& c : kParamCases)
        EXPECT_EQ(ParamText(c.line, c.attribute), c.text) << c.name;
}

TEST(MimeParams, KeepsTheBytesAndTheCharset) {
    const auto boundary =
        FindParam("Content-Type: multipart/mixed; boundary=\"=?x?Q?y?=\"", "boundary");
    ASSERT_TRUE(boundary);
    EXPECT_EQ(boundary->bytes, "=?x?Q?y?="); // no encoded words in a boundary
    EXPECT_FALSE(boundary->extended);

    // In the extended form the percent escape becomes one raw byte, reported beside its charset
    // instead of being converted to UTF-8.
    const auto name = FindParam("Content-Type: a/b; name*=koi8-r'ru'%F0", "name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->bytes, "\xF0");
    EXPECT_EQ(name->charset, "koi8-r");
    EXPECT_TRUE(name->extended);
    EXPECT_FALSE(FindParam("Content-Type: a/b", "name"));
}

} // namespace
} // namespace pv::message
