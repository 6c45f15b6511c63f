/*
 * Runs OutgoingMessage values through ComposeMail with a fixed date and Message-ID and compares
 * the returned ComposedMail in full. That covers the envelope sender and recipients, the header
 * lines one by one, and the data text built from them and the body. Most cases start from reply()
 * and change a few fields, so each test shows the effect of just those fields. hostile() fills
 * every field with line breaks and control characters to show that they come out as blanks or
 * encoded text.
 */
#include "SmtpFixture.h"
#include "mail/smtp/MailComposition.h"
#include "mail/smtp/SmtpErrors.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

// The message as it goes into DATA: which header lines, in which order, and that nothing the
// caller hands in (recipients and subjects come from received mail) can add a line of its own.
namespace pv::smtp {
namespace {

using Lines = std::vector<std::string>;

// ComposeMail takes the date and Message-ID as arguments, so fixed values keep the expected text
// exact.
const std::string kDate = "Fri, 07 Mar 2025 14:05:09 +0100";
const std::string kId = "<PV.2025.03.07.abcdefghijklmnop@example.org>";

// What the reply window hands over.
OutgoingMessage reply() {
    OutgoingMessage message = sampleMessage();
    // The lone "." entry becomes ".." in the data. The dot after " > " is left as it is because it
    // does not start the line.
    message.Body = {"", "Bob wrote:", " > .see you", ".", "Bye"};
    return message;
}

TEST(ComposeMail, AReplyInTheOrderOfItsHeaderLines) {
    const ComposedMail mail = ComposeMail(reply(), kDate, kId);
    EXPECT_EQ(mail.sender, "me@example.org");
    EXPECT_EQ(mail.recipients, (Lines{"bob@example.net"}));
    // After Content-Type come the blank line that ends the header, one more empty line that the
    // later expectations show before the body as well, and the body's own empty first entry. The
    // body is ASCII, so there is no Content-Transfer-Encoding line, and the data ends with the
    // last line's CR LF and no "." terminator.
    EXPECT_EQ(mail.data, "From: Me<me@example.org>\r\n"
                         "To: Bob <bob@example.net>\r\n"
                         "Subject: FW: Lunch\r\n"
                         "X-Mailer: Pruneview 3.0\r\n"
                         "Reply-To: me@example.org\r\n"
                         "Date: Fri, 07 Mar 2025 14:05:09 +0100\r\n"
                         "Message-ID: <PV.2025.03.07.abcdefghijklmnop@example.org>\r\n"
                         "Mime-Version: 1.0\r\n"
                         "Content-Type: text/plain; charset=ISO-8859-1\r\n"
                         "\r\n"
                         "\r\n"
                         "\r\n"
                         "Bob wrote:\r\n"
                         " > .see you\r\n"
                         "..\r\n"
                         "Bye\r\n");
}

TEST(ComposeMail, AnAnswerJoinsTheThreadOfTheMessageItAnswers) {
    OutgoingMessage message = reply();
    message.InReplyTo = "<original.123@mail.example.net>";
    // These are the nine lines of the reply above plus In-Reply-To and References at 7 and 8,
    // right after Message-ID, both with the same id.
    const Lines lines = ComposeMail(message, kDate, kId).headerLines;
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[7], "In-Reply-To: <original.123@mail.example.net>");
    EXPECT_EQ(lines[8], "References: <original.123@mail.example.net>");
}

struct ThreadCase {
    const char* name;
    std::string given;
    std::string reference; // empty: no In-Reply-To and no References
};

class ThreadReference : public testing::TestWithParam<ThreadCase> {};

TEST_P(ThreadReference, ComesFromTheGivenMessageId) {
    OutgoingMessage message = reply();
    message.InReplyTo = GetParam().given;
    const Lines lines = ComposeMail(message, kDate, kId).headerLines;
    const auto inReplyTo = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("In-Reply-To: ");
    });
    if (GetParam().reference.empty()) {
        EXPECT_EQ(inReplyTo, lines.end());
        return;
    }
    ASSERT_NE(inReplyTo, lines.end());
    EXPECT_EQ(*inReplyTo, "In-Reply-To: " + GetParam().reference);
    EXPECT_EQ(*(inReplyTo + 1), "References: " + GetParam().reference);
}

// Blanks around the id are trimmed and missing brackets are added. A CR LF inside becomes two
// spaces. A value with blanks but no brackets, or with non-ASCII bytes, is dropped together with
// References.
INSTANTIATE_TEST_SUITE_P(
    Ids, ThreadReference,
    testing::Values(ThreadCase{"with brackets", "<a.b@c>", "<a.b@c>"},
                    ThreadCase{"with blanks around", "  <a.b@c> ", "<a.b@c>"},
                    ThreadCase{"without brackets", "a.b@c", "<a.b@c>"},
                    ThreadCase{"a line break inside", "<a\r\nBcc: x@y>", "<a  Bcc: x@y>"},
                    ThreadCase{"blanks without brackets", "a b@c", ""},
                    ThreadCase{"non-ASCII", "<\xC3\xA4@c>", ""}, ThreadCase{"none", "", ""}),
    test::NameFromRow());

TEST(ComposeMail, TwoRecipientsAndCopiesGoIntoTheirLines) {
    OutgoingMessage message = reply();
    message.ToAddress = {"a@x.org", "B <b@x.org>"};
    message.ToCarbonCopy = {"c@x.org"};
    message.ToBlindCarbonCopy = {"Hidden <d@x.org>"};
    const ComposedMail mail = ComposeMail(message, kDate, kId);
    // Entries are joined by a comma with no blank. The Bcc entry appears only in the envelope,
    // where every entry is cut down to its bare address, in To, CC, Bcc order.
    EXPECT_EQ(mail.headerLines[1], "To: a@x.org,B <b@x.org>");
    EXPECT_EQ(mail.headerLines[2], "CC: c@x.org");
    EXPECT_EQ(mail.data.find("d@x.org"), std::string::npos);
    EXPECT_EQ(mail.recipients, (Lines{"a@x.org", "b@x.org", "c@x.org", "d@x.org"}));
}

TEST(ComposeMail, EmptyValuesLeaveTheirLinesOut) {
    OutgoingMessage message = reply();
    message.FromName.clear();
    message.Subject.clear();
    message.LocalProgram.clear();
    message.ReplyTo.clear();
    message.ToAddress.clear();
    message.ToBlindCarbonCopy = {"b@x.org"};
    // Each empty field drops its own line, and From keeps only the bracketed address. No To line
    // is written when only Bcc holds recipients, so five lines remain.
    EXPECT_EQ(ComposeMail(message, kDate, kId).headerLines,
              (Lines{"From: <me@example.org>", "Date: " + kDate, "Message-ID: " + kId,
                     "Mime-Version: 1.0", "Content-Type: text/plain; charset=ISO-8859-1"}));
}

TEST(ComposeMail, NonAsciiTextGoesOutEncoded) {
    OutgoingMessage message = reply();
    message.FromName = "J\xC3\xB6rg";
    message.ToAddress = {"M\xC3\xBCller <m@x.org>"};
    message.Subject = "5 \xE2\x82\xAC";
    message.Body = {"Gr\xC3\xBC\xC3\x9F"
                    "e"};
    const ComposedMail mail = ComposeMail(message, kDate, kId);
    // Each header value picks its own charset: ISO-8859-1 for the name, and UTF-8 for the subject
    // with the euro sign. The body fits ISO-8859-1 but is not ASCII, so it goes out
    // quoted-printable, which adds the line at 9.
    EXPECT_EQ(mail.headerLines[0], "From: =?ISO-8859-1?B?SvZyZw==?= <me@example.org>");
    EXPECT_EQ(mail.headerLines[1], "To: =?ISO-8859-1?B?TfxsbGVy?= <m@x.org>");
    EXPECT_EQ(mail.headerLines[2], "Subject: =?UTF-8?B?NSDigqw=?=");
    EXPECT_EQ(mail.headerLines[8], "Content-Type: text/plain; charset=ISO-8859-1");
    EXPECT_EQ(mail.headerLines[9], "Content-Transfer-Encoding: quoted-printable");
    EXPECT_TRUE(mail.data.ends_with("\r\n\r\n\r\nGr=FC=DFe\r\n"));
}

// Every value a hostile message or a careless user could hand in, with line breaks and other
// control characters meant to start a header or an SMTP command of their own.
OutgoingMessage hostile() {
    OutgoingMessage message;
    message.FromAddress = "me@example.org>\r\nRCPT TO:<victim1@evil.example";
    message.FromName = "Me\r\nBcc: victim2@evil.example";
    message.ReplyTo = "me@example.org\nX-Injected: yes";
    message.ToAddress = {"Bob <bob@example.net>\r\nBcc: victim3@evil.example",
                         "carol@example.net\r\nRCPT TO:<victim4@evil.example>"};
    message.Subject = "Hi\r\n\r\nInjected body\r\n.\r\nMAIL FROM:<x@evil.example>";
    message.LocalProgram = "Pruneview\rX-Injected: yes";
    message.InReplyTo = "<id@x>\r\nBcc: victim5@evil.example";
    // The second entry's literal starts with a NUL, so the length 5 is given explicitly; without
    // it the string would stop at the NUL.
    message.Body = {"line\r\n.\r\nRSET\r\nMAIL FROM:<x@evil.example>", std::string("\0\x1b[2J", 5)};
    return message;
}

TEST(ComposeMail, NoHostileValueAddsALine) {
    const ComposedMail mail = ComposeMail(hostile(), kDate, kId);
    // These values end up in MAIL FROM and RCPT TO lines, so none may hold a CR or LF.
    for (const std::string* value : {&mail.sender, &mail.recipients[0], &mail.recipients[1]})
        EXPECT_EQ(value->find_first_of("\r\n"), std::string::npos) << *value;
    // Every line break of the DATA block is a CR LF, and each starts a line of ours.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = mail.data.find("\r\n"); end != std::string::npos;
         end = mail.data.find("\r\n", start)) {
        lines.push_back(mail.data.substr(start, end - start));
        start = end + 2;
    }
    // start reaches the size only when the data ends in CR LF, so no text trails the last full
    // line.
    EXPECT_EQ(start, mail.data.size());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        EXPECT_NE(line, ".") << "the DATA block would end early";
    }
    // A CR LF becomes two blanks and a lone CR or LF becomes one, so each injected text stays
    // inside its own header line. The From name is quoted, and In-Reply-To keeps only the
    // bracketed id. The body's CR LFs start new lines, with "." stuffed to "..", and the NUL and
    // ESC bytes force quoted-printable.
    const Lines expectedStart = {
        "From: \"Me  Bcc: victim2@evil.example\"<me@example.org>  RCPT "
        "TO:<victim1@evil.example>",
        "To: Bob <bob@example.net>  Bcc: victim3@evil.example,carol@example.net  RCPT "
        "TO:<victim4@evil.example>",
        "Subject: Hi    Injected body  .  MAIL FROM:<x@evil.example>",
        "X-Mailer: Pruneview X-Injected: yes",
        "Reply-To: me@example.org X-Injected: yes",
        "Date: " + kDate,
        "Message-ID: " + kId,
        "In-Reply-To: <id@x>",
        "References: <id@x>",
        "Mime-Version: 1.0",
        "Content-Type: text/plain; charset=ISO-8859-1",
        "Content-Transfer-Encoding: quoted-printable",
        "",
        "",
        "line",
        "..",
        "RSET",
        "MAIL FROM:<x@evil.example>",
        "=00=1B[2J",
    };
    EXPECT_EQ(lines, expectedStart);
}

TEST(ComposeMail, AnAddressOutsideAsciiCannotGoOut) {
    // The unary plus turns each capture-less lambda into a plain function pointer, so the braced
    // list has one element type to loop over.
    for (auto change : {+[](OutgoingMessage& m) { m.FromAddress = "j\xC3\xB6rg@x.org"; },
                        +[](OutgoingMessage& m) { m.ToBlindCarbonCopy = {"j\xC3\xB6rg@x.org"}; },
                        +[](OutgoingMessage& m) { m.ReplyTo = "j\xC3\xB6rg@x.org"; }}) {
        OutgoingMessage message = reply();
        change(message);
        // Non-ASCII in the From, Bcc or Reply-To address makes the whole composition throw,
        // whereas names and the subject are encoded.
        EXPECT_THROW(ComposeMail(message, kDate, kId), SmtpError);
    }
}

} // namespace
} // namespace pv::smtp
