/*
 * Tests HeaderField, which takes a selector and raw header text, as a POP3 TOP n 0 reply gives it,
 * and returns the text of one message list column. A parameterised table covers the date, sender,
 * recipient and subject selectors, with folded lines, labels in any case, look-alike labels and
 * values longer than the 225-character window. A separate loop cuts one header at every length,
 * and the ASize selector formats byte counts or throws SizeFormatError on anything but digits.
 */
#include "mail/message/HeaderField.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <string>

namespace pv::message {
namespace {

// A header as TOP n 0 returns it: header lines, the blank line and the terminating "." line.
std::string fetched(const std::string& lines) {
    // The input already ends its last header line with CRLF, so this adds the empty line and then
    // the "." line.
    return lines + "\r\n.\r\n";
}

// One table row: name becomes the test name, selector picks the column, text is the raw header and
// expected is the exact string HeaderField must return.
struct FieldCase {
    const char* name;
    const char* selector;
    std::string text;
    std::string expected;
};

// Longer than the 225-character window, so a value this long is shown as missing.
const std::string kLongAddress(230, 'x');
// A value of exactly as many characters as a field may show.
const std::string kWindowText(225, 's');

// Missing or unusable values give "---" for date, sender and subject but "No recipient" for the To
// column; a date is cut to day, month and year with a one-digit day padded, e.g. "Mon, 7 Dec 2026
// 12:00:00" gives "07 Dec 2026".
const FieldCase kFieldCases[] = {
    // Date
    {"date with weekday", "ADate",
     fetched("From: a@b.org\r\nDate: Mon, 07 Dec 2026 12:00:00 +0100\r\n"), "07 Dec 2026"},
    {"date with weekday and one-digit day", "ADate",
     fetched("Date: Mon, 7 Dec 2026 12:00:00 +0100\r\n"), "07 Dec 2026"},
    {"date without weekday", "ADate", fetched("Date: 07 Dec 2026 12:00:00\r\n"), "07 Dec 2026"},
    {"date without weekday, one-digit day", "ADate", fetched("Date: 7 Dec 2026 12:00:00\r\n"),
     "07 Dec 2026"},
    {"date label in any case", "ADate", fetched("DATE: Tue, 15 Jan 2019 08:00:00 GMT\r\n"),
     "15 Jan 2019"},
    {"Resent-Date before Date is not the date", "ADate",
     fetched("Resent-Date: Tue, 08 Dec 2026 10:00:00 +0100\r\nDate: Mon, 07 Dec 2026 12:00:00\r\n"),
     "07 Dec 2026"},
    {"folded date", "ADate", fetched("Date: Mon,\r\n 07 Dec 2026 12:00:00 +0100\r\n"),
     "07 Dec 2026"},
    {"no date line", "ADate", fetched("From: a@b.org\r\nSubject: hi\r\n"), "---"},
    {"date label ends the header", "ADate", "From: a@b.org\r\nDate:", "---"},
    {"short date value keeps what is there", "ADate", "Date: Mon, 7", "7"},
    {"empty header", "ADate", "", "---"},
    // Sender
    {"sender", "ASender", fetched("From: Alice <alice@example.org>\r\nTo: b@c.org\r\n"),
     "Alice <alice@example.org>"},
    {"sender label in lower case", "ASender", fetched("from: bob@example.org\r\n"),
     "bob@example.org"},
    {"sender label without blank loses one character", "ASender", fetched("From:bob@x.org\r\n"),
     "ob@x.org"},
    {"no From line", "ASender", fetched("To: b@c.org\r\nSubject: hi\r\n"), "---"},
    {"sender ending the text without line end", "ASender", "Subject: hi\r\nFrom: a@b.org",
     "a@b.org"},
    {"X-Envelope-From before From is not the sender", "ASender",
     fetched("X-Envelope-From: <bounce@mailer.example>\r\nFrom: Alice <alice@example.org>\r\n"),
     "Alice <alice@example.org>"},
    {"empty From line is no sender", "ASender", fetched("From:\r\nTo: b@c.org\r\n"), "---"},
    {"folded sender", "ASender",
     fetched("From: Alice Example\r\n <alice@example.org>\r\nTo: b@c.org\r\n"),
     "Alice Example <alice@example.org>"},
    {"sender folded right after the label", "ASender", fetched("From:\r\n\tbob@example.org\r\n"),
     "bob@example.org"},
    {"From label ends the header", "ASender", "Subject: hi\r\nFrom:", "---"},
    {"sender longer than the window", "ASender", fetched("From: " + kLongAddress + "\r\n"), "---"},
    // Recipient
    {"recipient", "ATo", fetched("From: a@b.org\r\nTo: Carol <carol@example.org>\r\n"),
     "Carol <carol@example.org>"},
    {"Delivered-To before To is not the recipient", "ATo",
     fetched("Delivered-To: box@example.org\r\nTo: carol@example.org\r\n"), "carol@example.org"},
    {"X-Original-To before To is not the recipient", "ATo",
     fetched("X-Original-To: box@example.org\r\nTo: carol@example.org\r\n"), "carol@example.org"},
    {"Reply-To before To is not the recipient", "ATo",
     fetched("Reply-To: r@example.org\r\nTo: t@example.org\r\n"), "t@example.org"},
    {"Delivered-To alone is no recipient", "ATo", fetched("Delivered-To: box@example.org\r\n"),
     "No recipient"},
    {"To label in upper case", "ATo", fetched("TO: carol@example.org\r\n"), "carol@example.org"},
    {"empty To line is no recipient", "ATo", fetched("To: \r\nSubject: hi\r\n"), "No recipient"},
    {"folded recipient list", "ATo",
     fetched("To: a@example.org,\r\n\tb@example.org\r\nSubject: hi\r\n"),
     "a@example.org, b@example.org"},
    {"no recipient line", "ATo", fetched("From: a@b.org\r\n"), "No recipient"},
    {"recipient longer than the window", "ATo", fetched("To: " + kLongAddress + "\r\n"),
     "No recipient"},
    {"To label ends the header", "ATo", "From: a@b.org\r\nTo:", "No recipient"},
    // Subject
    {"subject", "ASubject", fetched("Subject: Meeting on Friday\r\nDate: 07 Dec 2026\r\n"),
     "Meeting on Friday"},
    {"empty subject followed by Date", "ASubject",
     fetched("Subject: \r\nDate: Mon, 07 Dec 2026 12:00:00\r\n"), "---"},
    {"empty subject does not run into the next line", "ASubject",
     fetched("Subject:\r\nFrom: a@b.org\r\n"), "---"},
    {"empty subject followed by Message-ID", "ASubject",
     fetched("Subject: \r\nMessage-ID: <1234@mail.example>\r\nFrom: a@b.org\r\n"), "---"},
    {"a subject that mentions Date: is shown", "ASubject",
     fetched("Subject: Re: new Date: Friday\r\n"), "Re: new Date: Friday"},
    {"no subject line", "ASubject", fetched("From: a@b.org\r\n"), "---"},
    {"Subject label ends the header", "ASubject", "From: a@b.org\r\nSubject:", "---"},
    {"folded subject", "ASubject",
     fetched("Subject: Quarterly report\r\n for the sales team\r\nFrom: a@b.org\r\n"),
     "Quarterly report for the sales team"},
    {"subject folded over three lines with tabs", "ASubject",
     fetched("Subject: one\r\n\ttwo\r\n\tthree\r\nFrom: a@b.org\r\n"), "one two three"},
    {"folded encoded words join without a blank", "ASubject",
     fetched("Subject: =?UTF-8?Q?Gro=C3=9Fes?=\r\n =?UTF-8?Q?_Gewinnspiel?=\r\n"),
     "=?UTF-8?Q?Gro=C3=9Fes?==?UTF-8?Q?_Gewinnspiel?="},
    {"subject of exactly the window", "ASubject", fetched("Subject: " + kWindowText + "\r\n"),
     kWindowText},
    {"folded subject longer than the window", "ASubject",
     fetched("Subject: " + kWindowText + "\r\n more\r\n"), "---"},
    // Labels count only as a whole field name, never inside a value or a folded line
    {"DKIM field list before From is no sender", "ASender",
     fetched("DKIM-Signature: v=1; a=rsa-sha256; h=From:To:Subject:Date;\r\n"
             "From: Alice <alice@example.org>\r\n"),
     "Alice <alice@example.org>"},
    {"DKIM field list before Subject is no subject", "ASubject",
     fetched("DKIM-Signature: v=1;\r\n\th=From:To:Subject:Date; bh=abc=\r\n"
             "Subject: Minutes\r\n"),
     "Minutes"},
    {"mailto: link before To is no recipient", "ATo",
     fetched("List-Unsubscribe: <mailto:leave@list.example>\r\nTo: me@example.org\r\n"),
     "me@example.org"},
    {"a value that only mentions the label", "ADate",
     fetched("Subject: Re: new Date: Friday\r\nDate: Mon, 7 Dec 2026 12:00:00 +0100\r\n"),
     "07 Dec 2026"},
    // Anything else
    {"unknown selector", "AFrom", fetched("From: a@b.org\r\n"), ""},
    {"selectors are case-sensitive", "adate", fetched("Date: 07 Dec 2026\r\n"), ""},
};

class HeaderFieldCases : public testing::TestWithParam<FieldCase> {};

// The selector is passed as it stands: selectors are case-sensitive, and an unknown one gives an
// empty string.
TEST_P(HeaderFieldCases, GivesTheRowText) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(HeaderField(c.selector, c.text), c.expected);
}

// NameFromRow is passed as the name generator, so each instance is named by that generator instead
// of by its index.
INSTANTIATE_TEST_SUITE_P(Headers, HeaderFieldCases, testing::ValuesIn(kFieldCases),
                         pv::test::NameFromRow());

// Every cut of a header ends some label or value early; none may read outside the text.
TEST(HeaderField, HandlesAHeaderCutAnywhere) {
    // The header holds a line for every selector, a non-ASCII encoded word and an empty Subject,
    // so the cuts fall inside each label and value.
    const std::string header =
        fetched("Delivered-To: box@x.org\r\nDate: Mon, 7 Dec 2026 12:00:00 +0100\r\n"
                "From: =?UTF-8?Q?J=C3=B6rg?= <j@x.org>\r\nTo: box@x.org\r\nSubject: \r\n");
    // Lengths run from 0 to the full size inclusive, so both the empty text and the complete
    // header are tried.
    for (std::size_t length = 0; length <= header.size(); ++length) {
        const std::string cut = header.substr(0, length);
        // Only the result length is checked: whatever a cut gives, it must fit the 225-character
        // window.
        for (const char* selector : {"ADate", "ASender", "ATo", "ASubject"})
            EXPECT_LE(HeaderField(selector, cut).size(), 225u) << selector << " at " << length;
    }
    // HeaderField does not decode encoded words; the sender comes back as the raw header text.
    EXPECT_EQ(HeaderField("ASender", header), "=?UTF-8?Q?J=C3=B6rg?= <j@x.org>");
    // An empty Subject value shows "---" instead of running into the next line.
    EXPECT_EQ(HeaderField("ASubject", header), "---");
}

// A byte count as text and the string ASize must give for it.
struct SizeCase {
    const char* count;
    const char* expected;
};

// Up to three digits the count is shown in Byte; four to six digits are rounded half up to KByte,
// e.g. 1499 to 1 and 1500 to 2; seven or more give MByte with one decimal, e.g. 1250000 to 1.3.
// The rows make the unit follow the number of digits, so "0001500" gives 0.0 MByte, and counts
// wider than 64 bits still format; empty text gives empty.
const SizeCase kSizeCases[] = {
    {"", ""},
    {"0", "0 Byte"},
    {"512", "512 Byte"},
    {"999", "999 Byte"},
    {"1000", "1 KByte"},
    {"1499", "1 KByte"},
    {"1500", "2 KByte"},
    {"19600", "20 KByte"},
    {"999600", "1000 KByte"},
    {"999999", "1000 KByte"},
    {"1000000", "1.0 MByte"},
    {"1234567", "1.2 MByte"},
    {"1250000", "1.3 MByte"},
    {"1960000", "2.0 MByte"},
    {"999950000", "1000.0 MByte"},
    {"0001500", "0.0 MByte"},
    {"123456789012345678901234", "123456789012345678.9 MByte"},
    {"99999999999999999999950000", "100000000000000000000.0 MByte"},
};

TEST(HeaderFieldSize, FormatsByteCounts) {
    for (const SizeCase& c : kSizeCases)
        EXPECT_EQ(HeaderField("ASize", c.count), c.expected) << "count \"" << c.count << "\"";
}

// Letters, a sign, a decimal point, a unit or a leading blank each make the text no count, and
// ASize throws instead of returning.
TEST(HeaderFieldSize, RejectsTextThatIsNoCount) {
    for (const char* text : {"abcd", "12a45", "1 KB", "-1", "abc", "1.5", " 12"})
        EXPECT_THROW(HeaderField("ASize", text), SizeFormatError) << "text \"" << text << "\"";
}

} // namespace
} // namespace pv::message
