/*
 * Tests the helpers that read and write MIME header lines: finding and unfolding a field, cutting
 * values and parameters from it, removing the header block, rewriting address lists into
 * quoted-name form, reading the multipart boundary, and making new boundaries and message ids.
 * Most groups are tables of inputs and expected results checked in a loop.
 */
#include "mail/message/MimeHeaders.h"

#include <gtest/gtest.h>
#include <regex>

namespace pv::message {
namespace {

// One row: the lines of a header, the field name to find in upper case with its colon, and the
// unfolded line expected, or nullopt when no field matches.
struct FindCase {
    const char* name;
    std::vector<std::string> lines;
    const char* header;
    std::optional<std::string> expected;
};

// The name must stand at the start of a line and matches in any case; leading empty lines are
// skipped, the first empty line after them ends the search, and continuation lines join with one
// blank, or with none when both sides are encoded words.
const FindCase kFindCases[] = {
    {"lower-case name matches", {"from: a@b"}, "FROM:", "from: a@b"},
    {"name after a blank does not match", {" From: a@b"}, "FROM:", std::nullopt},
    {"TO: does not match Reply-To", {"Reply-To: r@x", "To: t@x"}, "TO:", "To: t@x"},
    {"first match wins", {"To: one", "To: two"}, "TO:", "To: one"},
    {"empty lines at the top are skipped", {"", "", "Subject: hi"}, "SUBJECT:", "Subject: hi"},
    {"the header block ends at an empty line",
     {"X: 1", "", "Subject: body"},
     "SUBJECT:",
     std::nullopt},
    {"folded lines join after one blank",
     {"Subject: Hello", " World", "\tagain", "To: x"},
     "SUBJECT:",
     "Subject: Hello World again"},
    {"folded encoded words join without the blank",
     {"Subject: =?x?Q?a?=", " =?x?Q?b?="},
     "SUBJECT:",
     "Subject: =?x?Q?a?==?x?Q?b?="},
    {"continuation ends at an empty line", {"Subject: a", "", " b"}, "SUBJECT:", "Subject: a"},
};

TEST(FindHeader, FindsAndUnfolds) {
    for (const auto& c : kFindCases)
        EXPECT_EQ(FindHeader(c.header, c.lines), c.expected) << c.name;
}

struct ParamCase {
    const char* name;
    const char* param;
    const char* line;
    std::string param_value;
    std::string text_value;
};

// ExtractParam stops at the first ';' while ExtractText keeps the rest of the line, and both trim
// blanks; for a parameter name the result starts with its '=' and keeps the quotes.
const ParamCase kParamCases[] = {
    {"value trimmed", "SUBJECT:", "Subject:   Lunch  ", "Lunch", "Lunch"},
    {"parameters cut, text kept whole", "SUBJECT:", "Subject: Lunch; then the meeting", "Lunch",
     "Lunch; then the meeting"},
    {"content type before its parameters", "CONTENT-TYPE:", "Content-Type: Text/Plain; charset=x",
     "Text/Plain", "Text/Plain; charset=x"},
    {"parameter found in any case", "NAME", "Content-Type: a/b; Name=\"x.pdf\"", "=\"x.pdf\"",
     "=\"x.pdf\""},
    {"absent name gives empty", "NAME", "Content-Type: a/b", "", ""},
};

TEST(ExtractParam, CutsParametersButNotText) {
    for (const auto& c : kParamCases) {
        EXPECT_EQ(ExtractParam(c.param, c.line), c.param_value) << c.name;
        EXPECT_EQ(ExtractText(c.param, c.line), c.text_value) << c.name;
    }
}

TEST(StripHeader, RemovesHeaderAndFollowingBlankLines) {
    // The header, its continuation line and the empty and blank-only lines after it go; the empty
    // line inside the body stays.
    std::vector<std::string> lines = {"A: 1", " cont", "", "  ", "body", "", "more"};
    StripHeader(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"body", "", "more"}));
    std::vector<std::string> blankFirst = {"", "body"};
    StripHeader(blankFirst);
    EXPECT_EQ(blankFirst, std::vector<std::string>{"body"});
}

struct AddressCase {
    const char* name;
    const char* input;
    const char* expected;
};

// Every mailbox becomes "name" <address>: a comment gives the name, a bare address is its own
// name, an angle address alone gets empty quotes, and a comma inside quotes does not split
// mailboxes.
const AddressCase kAddressCases[] = {
    {"name with angle address and comment with bare address",
     "Joe Bloggs <joe@x.org>, (Ann Other) ann@y.org",
     "\"Joe Bloggs\" <joe@x.org>, \"Ann Other\" <ann@y.org>"},
    {"two mailboxes with comments", "a@x (Alice), b@y (Bob)", "\"Alice\" <a@x>, \"Bob\" <b@y>"},
    {"angle address alone gives empty quotes", "<solo@x>", "\"\" <solo@x>"},
    {"bare address stands as its own name", "solo@x", "\"solo@x\" <solo@x>"},
    {"quoted name with a comma stays one mailbox", "\"Smith, John\" <j@x>, <k@y>",
     "\"Smith, John\" <j@x>, \"\" <k@y>"},
    {"angle bracket inside quotes is not the address", "\"<evil@z>\" <good@x>",
     "\"<evil@z>\" <good@x>"},
    {"encoded display name", "=?iso-8859-1?Q?J=F6rg?= <j@x>", "\"Jörg\" <j@x>"},
    {"comment closed before it opens ends the removal", "a) (b", "\"a) (b\" <a) (b>"},
};

TEST(NormalizeAddressList, RewritesMailboxes) {
    for (const auto& c : kAddressCases)
        EXPECT_EQ(NormalizeAddressList(c.input), c.expected) << c.name;
}

struct MailboxCase {
    const char* input;
    const char* name;
    const char* address;
};

// Single quotes inside a comment are dropped, and with several comments the first one names the
// mailbox.
const MailboxCase kMailboxCases[] = {
    {"Joe <joe@x>", "Joe", "joe@x"},
    {"joe@x (Joe 'J' Bloggs)", "Joe J Bloggs", "joe@x"},
    {"  bare@x  ", "bare@x", "bare@x"},
    {"(a) x@y (b)", "a", "x@y"},
};

TEST(Mailbox, SplitsNameAndAddress) {
    for (const auto& c : kMailboxCases) {
        EXPECT_EQ(ExtractDisplayName(c.input, false), c.name) << c.input;
        EXPECT_EQ(ExtractAddress(c.input, false), c.address) << c.input;
    }
    // With the second argument true, the name comes back in quotes and the address in angle
    // brackets.
    EXPECT_EQ(ExtractDisplayName("Joe <j@x>", true), "\"Joe\"");
    EXPECT_EQ(ExtractAddress("Joe <j@x>", true), "<j@x>");
}

struct BoundaryCase {
    const char* line;
    const char* expected;
};

// The result is "--" plus the value: the name matches in any case, blanks around '=' are allowed,
// quotes are removed and may hold a ';', a boundary= inside another parameter's quoted value is
// skipped, and long values are not shortened.
const BoundaryCase kBoundaryCases[] = {
    {"Content-Type: multipart/mixed; boundary=\"abc def\"", "--abc def"},
    {"Content-Type: multipart/mixed; BOUNDARY=xyz; charset=a", "--xyz"},
    {"Content-Type: multipart/mixed; boundary = \"q\"; x=1", "--q"},
    {"Content-Type: multipart/mixed", ""},
    {"Content-Type: multipart/mixed; boundary=", ""},
    {"Content-Type: multipart/mixed; boundary=\"a;b\"", "--a;b"},
    {"Content-Type: multipart/mixed boundary=x", "--x"},
    {"Content-Type: multipart/mixed; charset=\"boundary=no\"; boundary=yes", "--yes"},
    {"Content-Type: multipart/mixed; boundary=\"----=_NextPart_000_0012_01DA0A1B.2C3D4E5F_and_"
     "more_than_seventy_two_characters\"",
     "------=_NextPart_000_0012_01DA0A1B.2C3D4E5F_and_more_than_seventy_two_characters"},
};

TEST(GetBoundary, ReadsTheParameter) {
    for (const auto& c : kBoundaryCases)
        EXPECT_EQ(GetBoundary(c.line), c.expected) << c.line;
}

TEST(SmallRoutines, QuotesCharactersAndIds) {
    EXPECT_EQ(RemoveChar("a:b:c", ':'), "abc");
    // Boundaries and message ids carry random letters, so only their shape is matched, and two
    // calls must differ.
    EXPECT_TRUE(std::regex_match(MakeBoundary(), std::regex("--_PV_bound_[a-y]{12}")));
    EXPECT_TRUE(
        std::regex_match(MakeMessageId("a.b.c"),
                         std::regex("<PV\\.\\d{4}\\.\\d{2}\\.\\d{2}\\.[a-t]{16}@a\\.b\\.c>")));
    EXPECT_NE(MakeBoundary(), MakeBoundary());
}

} // namespace
} // namespace pv::message
