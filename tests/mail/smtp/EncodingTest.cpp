/*
 * Tests the encoders behind ComposeMail one by one: AppendQuotedPrintable for a single body line,
 * EncodeBody for the whole body with its charset and transfer encoding, and EncodeUnstructured,
 * EncodeDisplayName and EncodeAddressEntry for header values. Quoted-printable output is decoded
 * again with message::DecodeQuotedPrintable, and folded header words with
 * message::DecodeHeaderWords. A test therefore fails if the encoding cannot be reversed, not only
 * if it differs from the expected text.
 */
#include "mail/message/Charset.h"
#include "mail/message/HeaderWords.h"
#include "mail/message/Lines.h"
#include "mail/message/QuotedPrintable.h"
#include "mail/smtp/BodyEncoding.h"
#include "mail/smtp/HeaderEncoding.h"
#include "mail/smtp/SmtpErrors.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

// What goes out after HELO is 7-bit on lines the receiver reads as written: the body in
// quoted-printable where it must be, header values as encoded words, control characters never
// as line breaks. Encoded text is checked against our own decoders as well.
namespace pv::smtp {
namespace {

using Lines = std::vector<std::string>;

// The cast is needed because char may be signed, and a negative byte would always compare below
// 0x80.
bool sevenBit(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct QpCase {
    const char* name;
    std::string line;
    Lines encoded;
};

class QuotedPrintableLine : public testing::TestWithParam<QpCase> {};

TEST_P(QuotedPrintableLine, EncodesAndDecodesBack) {
    Lines out;
    // Appends one or more lines to out. A line that is too long becomes several, each but the last
    // ending in a soft break "=".
    AppendQuotedPrintable(GetParam().line, out);
    EXPECT_EQ(out, GetParam().encoded);
    EXPECT_EQ(message::DecodeQuotedPrintable(message::joinLines(out, false), message::QpForm::Body),
              GetParam().line);
}

// An output line may hold 76 characters, and a broken one holds 75 plus the "=", so 77 x's give 75
// and 2. An escape such as =FC is never split, so after 74 x's it moves whole to the next line. A
// trailing blank or tab becomes =20 or =09 unless a soft break follows it.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuotedPrintableLine,
    testing::Values(
        QpCase{"plain text", "plain text", {"plain text"}}, QpCase{"empty", "", {""}},
        QpCase{"latin letters",
               "Gr\xFC\xDF"
               "e",
               {"Gr=FC=DFe"}},
        QpCase{"equals sign", "a = b", {"a =3D b"}}, QpCase{"blank at the end", "end ", {"end=20"}},
        QpCase{"tab at the end", "end\t", {"end=09"}},
        QpCase{"control character", "a\x01z", {"a=01z"}},
        QpCase{"76 characters fit", std::string(76, 'x'), {std::string(76, 'x')}},
        QpCase{"77 characters break", std::string(77, 'x'), {std::string(75, 'x') + "=", "xx"}},
        QpCase{"an escape stays whole",
               std::string(74, 'x') + "\xFCy",
               {std::string(74, 'x') + "=", "=FCy"}},
        QpCase{"a blank before a soft break stays",
               std::string(74, 'x') + " yz",
               {std::string(74, 'x') + " =", "yz"}}),
    test::NameFromRow());

TEST(QuotedPrintableLine, EveryLengthStaysWithin76AndDecodesBack) {
    const std::string pattern = "Gr\xFC\xDF"
                                "e = \t.\x7F\x01 ";
    // Every length from 0 to 299 over a pattern of 8-bit bytes, "=", blank, tab, dot, DEL and a
    // control byte makes the break fall on each kind of character in turn.
    for (std::size_t length = 0; length < 300; ++length) {
        std::string line;
        for (std::size_t i = 0; i < length; ++i)
            line += pattern[i % pattern.size()];
        Lines out;
        AppendQuotedPrintable(line, out);
        for (const std::string& encoded : out) {
            EXPECT_LE(encoded.size(), 76u) << length;
            EXPECT_TRUE(sevenBit(encoded)) << length;
            // Trailing whitespace on a quoted-printable line may be dropped in transport, so no
            // output line may end in a blank or tab.
            EXPECT_FALSE(encoded.ends_with(' ') || encoded.ends_with('\t')) << length;
        }
        EXPECT_EQ(
            message::DecodeQuotedPrintable(message::joinLines(out, false), message::QpForm::Body),
            line)
            << length;
    }
}

struct BodyCase {
    const char* name;
    Lines body;
    std::string charset;
    bool quotedPrintable;
    Lines lines;
};

class Body : public testing::TestWithParam<BodyCase> {};

TEST_P(Body, GoesOutSevenBit) {
    const EncodedBody encoded = EncodeBody(GetParam().body);
    EXPECT_EQ(encoded.charset, GetParam().charset);
    EXPECT_EQ(encoded.quotedPrintable, GetParam().quotedPrintable);
    EXPECT_EQ(encoded.lines, GetParam().lines);
}

// An all-ASCII body with lines of at most 998 bytes goes out as it is under ISO-8859-1. Text that
// fits ISO-8859-1 is converted to it; anything else goes in UTF-8. Both cases, and a control byte,
// switch to quoted-printable. Invalid UTF-8 bytes are kept as they are, CR, LF and CR LF split an
// entry, and a "." line stays unstuffed here.
INSTANTIATE_TEST_SUITE_P(
    Texts, Body,
    testing::Values(
        BodyCase{"ascii stays as it is",
                 {"Hello,", "", "\tindented", "bye", ""},
                 "ISO-8859-1",
                 false,
                 {"Hello,", "", "\tindented", "bye", ""}},
        BodyCase{"latin letters in ISO-8859-1",
                 {"Gr\xC3\xBC\xC3\x9F"
                  "e",
                  "ok"},
                 "ISO-8859-1",
                 true,
                 {"Gr=FC=DFe", "ok"}},
        BodyCase{"a euro sign needs UTF-8", {"5 \xE2\x82\xAC"}, "UTF-8", true, {"5 =E2=82=AC"}},
        BodyCase{"cyrillic needs UTF-8",
                 {"\xD0\x9F\xD1\x80\xD0\xB8"},
                 "UTF-8",
                 true,
                 {"=D0=9F=D1=80=D0=B8"}},
        BodyCase{"bytes that are not UTF-8 read as windows-1252",
                 {"caf\xE9"},
                 "ISO-8859-1",
                 true,
                 {"caf=E9"}},
        BodyCase{"a line break inside an entry makes two lines",
                 {"one\r\ntwo", "three\nfour", "five\rsix"},
                 "ISO-8859-1",
                 false,
                 {"one", "two", "three", "four", "five", "six"}},
        BodyCase{"a hidden end of data becomes a line of its own",
                 {"text\r\n.\r\nRSET"},
                 "ISO-8859-1",
                 false,
                 {"text", ".", "RSET"}},
        BodyCase{"a control character", {"bell\x07"}, "ISO-8859-1", true, {"bell=07"}},
        BodyCase{
            "998 bytes fit", {std::string(998, 'x')}, "ISO-8859-1", false, {std::string(998, 'x')}},
        BodyCase{"no body", {}, "ISO-8859-1", false, {}}),
    test::NameFromRow());

TEST(Body, ALineOver998BytesGoesOutInShortLines) {
    // 999 bytes exceed the 998 limit, so the body goes quoted-printable. 13 lines of 75 x's plus
    // "=" carry 975 bytes, a 14th line carries the other 24, and "short" makes 15.
    const EncodedBody encoded = EncodeBody({std::string(999, 'x'), "short"});
    EXPECT_TRUE(encoded.quotedPrintable);
    ASSERT_EQ(encoded.lines.size(), 15u);
    EXPECT_EQ(encoded.lines.front(), std::string(75, 'x') + "=");
    EXPECT_EQ(encoded.lines.back(), "short");
}

struct HeaderCase {
    const char* name;
    // The header encoder under test, so a single table covers all three functions.
    std::string (*encode)(std::string_view);
    std::string value;
    std::string encoded;
};

class HeaderValue : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderValue, IsEncodedForOneLine) {
    EXPECT_EQ(GetParam().encode(GetParam().value), GetParam().encoded);
}

// Controls become blanks, and a CR LF becomes two. Text shaped like an encoded word is itself
// encoded. Names with a comma or quotes are quoted, with inner quotes escaped and existing outer
// quotes kept once. In address entries only the name part is encoded, and quotes around a
// non-ASCII name are dropped.
INSTANTIATE_TEST_SUITE_P(
    Values, HeaderValue,
    testing::Values(
        HeaderCase{"plain subject", EncodeUnstructured, "Re: hello", "Re: hello"},
        HeaderCase{"latin subject", EncodeUnstructured,
                   "Gr\xC3\xBC\xC3\x9F"
                   "e aus K\xC3\xB6ln",
                   "=?ISO-8859-1?B?R3L832UgYXVzIEv2bG4=?="},
        HeaderCase{"subject with a dash and a euro sign", EncodeUnstructured,
                   "Gr\xC3\xBC\xC3\x9F"
                   "e \xE2\x80\x93 5 \xE2\x82\xAC",
                   "=?UTF-8?B?R3LDvMOfZSDigJMgNSDigqw=?="},
        HeaderCase{"subject that looks encoded", EncodeUnstructured,
                   "=?utf-8?q?fake?=", "=?ISO-8859-1?B?PT91dGYtOD9xP2Zha2U/PQ==?="},
        HeaderCase{"subject with a line break", EncodeUnstructured, "Hi\r\nBcc: x@y",
                   "Hi  Bcc: x@y"},
        HeaderCase{"subject with other controls", EncodeUnstructured,
                   "a\tb\x01\x7F"
                   "c",
                   "a b  c"},
        HeaderCase{"plain name", EncodeDisplayName, "Bob Smith", "Bob Smith"},
        HeaderCase{"name with a comma", EncodeDisplayName, "Smith, Bob", "\"Smith, Bob\""},
        HeaderCase{"quoted name", EncodeDisplayName, " \"Smith, Bob\" ", "\"Smith, Bob\""},
        HeaderCase{"name with quotes inside", EncodeDisplayName, "J. \"Bob\" Smith",
                   "\"J. \\\"Bob\\\" Smith\""},
        HeaderCase{"latin name", EncodeDisplayName, "J\xC3\xB6rg M\xC3\xBCller",
                   "=?ISO-8859-1?B?SvZyZyBN/GxsZXI=?="},
        HeaderCase{"name with a line break", EncodeDisplayName, "Evil\r\nBcc: x",
                   "\"Evil  Bcc: x\""},
        HeaderCase{"no name", EncodeDisplayName, "", ""},
        HeaderCase{"plain entry", EncodeAddressEntry, "Bob <bob@x.org>", "Bob <bob@x.org>"},
        HeaderCase{"plain entry kept as written", EncodeAddressEntry, "\"Bob\"<bob@x.org>",
                   "\"Bob\"<bob@x.org>"},
        HeaderCase{"latin entry", EncodeAddressEntry, "J\xC3\xB6rg M\xC3\xBCller <j@x.org>",
                   "=?ISO-8859-1?B?SvZyZyBN/GxsZXI=?= <j@x.org>"},
        HeaderCase{"latin quoted entry", EncodeAddressEntry,
                   "\"M\xC3\xBCller, J\xC3\xB6rg\" <j@x.org>",
                   "=?ISO-8859-1?B?TfxsbGVyLCBK9nJn?= <j@x.org>"},
        HeaderCase{"entry with a line break", EncodeAddressEntry, "b@x.org\r\nBcc: c@y",
                   "b@x.org  Bcc: c@y"}),
    test::NameFromRow());

TEST(HeaderValue, ALongValueIsFoldedBetweenWholeCharacters) {
    // One "a" and 40 three-byte euro signs make 121 bytes, so the value must be folded. Each line
    // must still fit in 76 with the 9 bytes of "Subject: ", and each word must decode to whole
    // UTF-8 characters.
    std::string subject = "a";
    for (int i = 0; i < 40; ++i)
        subject += "\xE2\x82\xAC"; // a euro sign: three bytes
    const std::string encoded = EncodeUnstructured(subject);
    std::string decoded;
    message::forEachLine(encoded, [&](std::string_view line) {
        EXPECT_LE(line.size() + 9, 76u) << line; // with "Subject: " in front
        EXPECT_TRUE(line.starts_with("=?UTF-8?B?") || line.starts_with(" =?UTF-8?B?")) << line;
        const std::string word = message::DecodeHeaderWords(line);
        EXPECT_TRUE(message::isValidUtf8(word)) << "a character split between words: " << line;
        // A leading blank on a decoded continuation line comes from the folding, so it is dropped
        // before joining.
        decoded += word.starts_with(' ') ? word.substr(1) : word;
    });
    EXPECT_EQ(decoded, subject);
}

TEST(HeaderValue, AVeryLongPlainValueIsFoldedToo) {
    const std::string encoded = EncodeUnstructured(std::string(2000, 'x'));
    // Plain text needs no encoded word, yet 2000 bytes must still fold into lines of at most 76.
    message::forEachLine(encoded, [](std::string_view line) { EXPECT_LE(line.size(), 76u); });
}

struct RefusedAddress {
    const char* name;
    std::string entry;
};

class NonAsciiAddress : public testing::TestWithParam<RefusedAddress> {};

TEST_P(NonAsciiAddress, CannotGoOut) {
    // Non-ASCII in the address itself, whether bare, in brackets or before a colon, throws
    // SmtpError. The same bytes in a display name before "<" are encoded.
    EXPECT_THROW(EncodeAddressEntry(GetParam().entry), SmtpError);
}

INSTANTIATE_TEST_SUITE_P(Entries, NonAsciiAddress,
                         testing::Values(RefusedAddress{"bare", "j\xC3\xB6rg@x.org"},
                                         RefusedAddress{"in brackets", "J <j\xC3\xB6rg@x.org>"},
                                         RefusedAddress{"after a colon", "J\xC3\xB6rg: j@x.org"}),
                         test::NameFromRow());

} // namespace
} // namespace pv::smtp
