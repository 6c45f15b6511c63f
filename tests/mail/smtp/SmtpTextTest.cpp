/*
 * Each check feeds one text helper directly, with no connection, transport or server involved.
 * Most run as parameterized tables: a row struct carries the input, the expected result and a
 * name, which test::NameFromRow turns into the test's own name, and one TEST_P checks every row.
 * LineBuffer, EnvelopeRecipients, MailDate and NewMessageId get plain tests instead, because they
 * need several calls in order or compare calls with each other.
 */
#include "mail/smtp/MailComposition.h"
#include "mail/smtp/MailDate.h"
#include "mail/smtp/Recipients.h"
#include "mail/smtp/SmtpReply.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

// The small text rules of the SMTP client: reply lines, recipient addresses, dot-stuffing, dates.
namespace pv::smtp {
namespace {

// One row: the raw line as it arrives, CRLF included, the code ReplyCode must read from it, and
// whether IsContinuation must call it part of a longer reply.
struct CodeCase {
    const char* name;
    std::string line;
    long code;
    bool continues;
};

class ReplyLine : public testing::TestWithParam<CodeCase> {};

TEST_P(ReplyLine, GivesItsCodeAndWhetherMoreFollow) {
    EXPECT_EQ(ReplyCode(GetParam().line), GetParam().code);
    EXPECT_EQ(IsContinuation(GetParam().line), GetParam().continues);
}

// The rows pin the edges: a line starting with a blank continues a reply and has code 0; a line
// without leading digits gives 0; the code stops at the first non-digit, so "25x0" gives 25; and
// of twelve digits only the first ten count, giving 1234567890.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyLine,
    testing::Values(CodeCase{"plain", "250 OK\r\n", 250, false},
                    CodeCase{"continued", "250-SIZE 1000\r\n", 250, true},
                    CodeCase{"continued by a blank", " more text\r\n", 0, true},
                    CodeCase{"code alone", "354\r\n", 354, false}, CodeCase{"empty", "", 0, false},
                    CodeCase{"no digits", "hello there\r\n", 0, false},
                    CodeCase{"at most ten digits", "123456789012 x\r\n", 1234567890, false},
                    CodeCase{"digits up to the first other", "25x0 odd\r\n", 25, false}),
    test::NameFromRow());

// The "25" left after the first line is kept and completed by the second add into "250 last\r\n",
// so a line split over two reads comes out whole; once it is taken, room is back to the full
// kCapacity.
TEST(LineBuffer, HandsOutWholeLinesAndKeepsTheRest) {
    LineBuffer buffer;
    buffer.add("250-first\r\n25");
    EXPECT_EQ(buffer.takeLine(), "250-first\r\n");
    EXPECT_EQ(buffer.takeLine(), std::nullopt);
    buffer.add("0 last\r\n");
    EXPECT_EQ(buffer.takeLine(), "250 last\r\n");
    EXPECT_EQ(buffer.room(), LineBuffer::kCapacity);
}

// Room counts down by the bytes held: kCapacity - 1 bytes leave 1, one more byte leaves 0, and
// with no CRLF among them takeLine still has nothing to hand out.
TEST(LineBuffer, HasNoRoomLeftWhenALineFillsIt) {
    LineBuffer buffer;
    buffer.add(std::string(LineBuffer::kCapacity - 1, 'x'));
    EXPECT_EQ(buffer.room(), 1u);
    buffer.add("y");
    EXPECT_EQ(buffer.takeLine(), std::nullopt);
    EXPECT_EQ(buffer.room(), 0u);
}

// One row: the recipient entry as written in a header field, and the bare address that goes
// between the angle brackets of RCPT TO.
struct AddressCase {
    const char* name;
    std::string entry;
    std::string address;
};

class Recipient : public testing::TestWithParam<AddressCase> {};

TEST_P(Recipient, GivesTheAddressForRcptTo) {
    EXPECT_EQ(RecipientAddress(GetParam().entry), GetParam().address);
}

// The rows show the rule: text after the first '<' up to the next '<' or '>' wins, the end of the
// entry standing in for a missing '>'; without brackets, the text after the first colon up to the
// next one; blanks are kept, and empty brackets give an empty address.
INSTANTIATE_TEST_SUITE_P(
    Entries, Recipient,
    testing::Values(
        AddressCase{"name and angle brackets", "Bob Smith <bob@example.org>", "bob@example.org"},
        AddressCase{"quoted name", "\"Smith, Bob\" <bob@example.org>", "bob@example.org"},
        AddressCase{"up to a second opening bracket", "<a@b<c>", "a@b"},
        AddressCase{"unclosed bracket", "Bob <bob@example.org", "bob@example.org"},
        AddressCase{"scheme and colon", "mailto:bob@example.org", "bob@example.org"},
        AddressCase{"up to a second colon", "x:bob@example.org:y", "bob@example.org"},
        AddressCase{"bare address", "bob@example.org", "bob@example.org"},
        AddressCase{"blanks stay", " bob@example.org ", " bob@example.org "},
        AddressCase{"empty brackets", "Nobody <>", ""}),
    test::NameFromRow());

// "<>" yields an empty address and is dropped, and "mailto:b@x" from the third list becomes "b@x",
// so three addresses come out in To, Cc, Bcc order.
TEST(EnvelopeRecipients, TakesToThenCcThenBccAndSkipsEmptyAddresses) {
    EXPECT_EQ(EnvelopeRecipients({"A <a@x>", "<>"}, {"c@x"}, {"mailto:b@x"}),
              (std::vector<std::string>{"a@x", "c@x", "b@x"}));
}

struct StuffCase {
    const char* name;
    std::string line;
    std::string sent;
};

class DotStuffing : public testing::TestWithParam<StuffCase> {};

TEST_P(DotStuffing, DoublesOnlyALeadingDot) {
    EXPECT_EQ(DotStuffed(GetParam().line), GetParam().sent);
}

// Only a dot in the first column is doubled, so "." becomes ".." and "..x" becomes "...x"; a blank
// before the dot, a dot further in, or an empty line leaves the line unchanged.
INSTANTIATE_TEST_SUITE_P(Lines, DotStuffing,
                         testing::Values(StuffCase{"a single dot", ".", ".."},
                                         StuffCase{"two dots", "..x", "...x"},
                                         StuffCase{"a dot and text", ".hidden", "..hidden"},
                                         StuffCase{"a blank before the dot", " .x", " .x"},
                                         StuffCase{"a dot inside", "a.b", "a.b"},
                                         StuffCase{"empty", "", ""}),
                         test::NameFromRow());

// The second argument is the offset in seconds east of UTC: 3600 gives +0100 and moves 13:05:09 to
// 14:05:09; -(3 * 3600 + 1800) = -12600 gives -0330 and 09:35:09; time 0 with offset 0 is the
// epoch itself.
TEST(MailDate, WritesTheLocalTimeAndItsOffsetInEnglish) {
    const std::time_t when = 1741352709; // 2025-03-07 13:05:09 UTC
    EXPECT_EQ(MailDate(when, 3600), "Fri, 07 Mar 2025 14:05:09 +0100");
    EXPECT_EQ(MailDate(when, -(3 * 3600 + 1800)), "Fri, 07 Mar 2025 09:35:09 -0330");
    EXPECT_EQ(MailDate(0, 0), "Thu, 01 Jan 1970 00:00:00 +0000");
}

// The domain is taken from after the '@'; without an '@', or when the domain holds characters such
// as '>' or CR LF, localhost is used so that text never reaches the header; two calls with the
// same sender give different ids.
TEST(MessageId, IsInTheSendersDomainOrLocalhost) {
    EXPECT_TRUE(NewMessageId("me@mail.example.org").ends_with("@mail.example.org>"));
    EXPECT_TRUE(NewMessageId("no domain").ends_with("@localhost>"));
    EXPECT_TRUE(NewMessageId("me@bad>domain\r\nX: y").ends_with("@localhost>"));
    EXPECT_NE(NewMessageId("me@x.org"), NewMessageId("me@x.org"));
}

} // namespace
} // namespace pv::smtp
