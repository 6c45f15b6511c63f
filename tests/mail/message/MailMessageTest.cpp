/*
 * Tests parsing with MailMessage::SetRawMail: message files are read, split into lines and parsed,
 * then the header fields, the body Text and AttachedFiles are compared with expected values.
 * Further tests build lines in code to cover defaults, empty input, keeping RawMail, parsing
 * twice, nesting depth limits, many parts, names for unnamed parts and uuencode begin lines.
 */
#include "mail/message/MailMessage.h"

#include "TestData.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

// Reads messages/<name> through the test data helper, splits it into lines and parses it with
// default settings, so RawMail is cleared afterwards.
MailMessage parseFixture(const std::string& name) {
    MailMessage message;
    message.SetRawMail(splitLines(test::readData("messages/" + name)));
    return message;
}

struct Attachment {
    std::string fileName;
    std::string body;
};

// One fixture: the file name, the body lines expected in Text, and the attachments expected in
// order, each as a file name and raw body.
struct FixtureCase {
    const char* file;
    std::vector<std::string> text;
    std::vector<Attachment> attachments;
};

// Bodies that contain NUL bytes use the length form of std::string so the bytes after the first
// zero stay; names.eml expects no body text, only three attachments.
const FixtureCase kFixtures[] = {
    {"alternative.eml",
     {"Café at noon, snake_case stays, and a soft break."},
     {{"Lunch; then the meeting.html", "<p>Caf\xE9 at noon</p>"}}},
    {"nested.eml",
     {"First text.", "Last text."},
     {{"Re release 2.gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)},
      {"a.pdf", std::string("%PDF-1.4 tiny\n\x00\x01\x02\xff", 18)}}},
    {"rfc822.eml", {"See below.", "Inner body."}, {}},
    {"uuencode.eml", {"Here is the file:", "end", "Bye."}, {{"x.bin", "abc"}}},
    {"prose-begin.eml",
     {"I will begin 644 notes later.", "begin 644 notes", "Hello there, these are my notes.",
      "They are not uuencoded at all.", "Regards"},
     {}},
    {"empty-uu.eml", {"end", "after"}, {{"empty.bin", ""}}},
    {"names.eml",
     {},
     {{"report 1.txt", "plain attachment line 1\r\nline 2"},
      {"\xC3\xA4.bin", std::string("\x00\x01\x02", 3)},
      {"notes.txt", "a=b"}}},
    {"base64-text.eml", {"line one", "line two", "line three"}, {}},
    {"no-content-type.eml", {"First line.", "", "Third line."}, {}},
};

TEST(MailMessage, WalksFixtureMessages) {
    for (const auto& c : kFixtures) {
        const MailMessage message = parseFixture(c.file);
        EXPECT_EQ(message.Text, c.text) << c.file;
        ASSERT_EQ(message.AttachedFiles.Count(), c.attachments.size()) << c.file;
        for (std::size_t i = 0; i < c.attachments.size(); ++i) {
            EXPECT_EQ(message.AttachedFiles.Items(i).FileName, c.attachments[i].fileName) << c.file;
            EXPECT_EQ(message.AttachedFiles.Items(i).Body(), c.attachments[i].body) << c.file;
        }
        // ClearRawMailAfterParse defaults to true, so each parse here leaves RawMail empty.
        EXPECT_TRUE(message.RawMail.empty()) << c.file;
    }
}

TEST(MailMessage, ReadsHeaderFields) {
    const MailMessage message = parseFixture("alternative.eml");
    EXPECT_EQ(message.From, "Jörg Müller <joerg@example.org>");
    EXPECT_EQ(message.Subject, "Lunch; then the meeting");
    EXPECT_EQ(message.SendTo, "\"Ann Other\" <ann@example.com>, \"Bob\" <bob@example.com>");
    EXPECT_EQ(message.ReturnPath, "<bounce@example.org>");
    EXPECT_EQ(message.MessageId, "<alt.1@example.org>");
    EXPECT_EQ(message.Date, "Tue, 1 Dec 2026 10:00:00 +0100");
    EXPECT_EQ(message.ContentType, "MULTIPART/ALTERNATIVE");
    EXPECT_EQ(message.TransferEncoding, "7BIT");
    // Headers keeps each folded line as its own entry, so the last of the nine is the continuation
    // carrying the boundary; ContentType and TransferEncoding come back in upper case.
    EXPECT_EQ(message.Headers.size(), 9u);
    EXPECT_EQ(message.Headers.back(), " boundary=\"==alt==\"");
}

TEST(MailMessage, AttachmentTypeComesFromTheExtension) {
    const MailMessage message = parseFixture("nested.eml");
    EXPECT_EQ(message.AttachedFiles.Items(1).ContentType, "application/pdf");
    EXPECT_EQ(message.AttachedFiles.Items(0).ContentType, "image/gif");
}

TEST(MailMessage, EnvelopeLineIsNoSender) {
    const MailMessage message = parseFixture("envelope.eml");
    // Without a From: header field, From stays empty while the rest of the header is still read.
    EXPECT_EQ(message.From, "");
    EXPECT_EQ(message.Subject, "no from header");
    EXPECT_EQ(message.ContentType, "TEXT/PLAIN");
    EXPECT_EQ(message.Text, std::vector<std::string>{"body"});
}

TEST(MailMessage, DefaultsAndEmptyInput) {
    MailMessage message;
    EXPECT_EQ(message.CharSet, "ISO-8859-1");
    EXPECT_EQ(message.Priority, Priority::Normal);
    EXPECT_EQ(message.TextEncoding, TextEncoding::EightBit);
    EXPECT_TRUE(message.ClearRawMailAfterParse);
    // An empty line list gives empty Text and ContentType instead of failing.
    message.SetRawMail({});
    EXPECT_TRUE(message.Text.empty());
    EXPECT_TRUE(message.ContentType.empty());
}

TEST(MailMessage, FirstLineEmptyGivesNoHeaders) {
    MailMessage message;
    message.SetRawMail({"", "Subject: not a header", "", "text"});
    EXPECT_TRUE(message.Headers.empty());
    EXPECT_TRUE(message.Subject.empty());
    EXPECT_TRUE(message.ContentType.empty());
    // The walk still runs: the body starts after the leading blank line.
    EXPECT_EQ(message.Text, (std::vector<std::string>{"Subject: not a header", "", "text"}));
}

TEST(MailMessage, KeepsRawMailWhenAsked) {
    MailMessage message;
    message.ClearRawMailAfterParse = false;
    const std::vector<std::string> lines = {"Subject: x", "", "y"};
    message.SetRawMail(lines);
    EXPECT_EQ(message.RawMail, lines);
}

// A second ParseRawMail on new RawMail appends: Text grows by "z", and Headers and Subject keep
// the first parse's values because the new lines start with an empty line.
TEST(MailMessage, ParsingAgainOnlyAddsToTheFields) {
    MailMessage message;
    message.ClearRawMailAfterParse = false;
    message.SetRawMail({"Subject: x", "", "y"});
    message.RawMail = {"", "z"};
    message.ParseRawMail();
    EXPECT_EQ(message.Headers, std::vector<std::string>{"Subject: x"});
    EXPECT_EQ(message.Subject, "x");
    EXPECT_EQ(message.Text, (std::vector<std::string>{"y", "z"}));
}

TEST(MailMessage, UnknownEncodedWordLetterDisappears) {
    MailMessage message;
    // The word with the unknown letter goes, leaving both blanks around it.
    message.SetRawMail({"Subject: a =?x?Z?gone?= b", "", ""});
    EXPECT_EQ(message.Subject, "a  b");
}

// Thousands of nested entities are cut at the depth limit and kept as text, not recursed into.
std::vector<std::string> nestedMultiparts(int depth) {
    std::vector<std::string> lines;
    for (int i = 0; i < depth; ++i) {
        lines.push_back("Content-Type: multipart/mixed; boundary=\"b" + std::to_string(i) + "\"");
        lines.push_back("");
        lines.push_back("--b" + std::to_string(i));
    }
    lines.push_back("Content-Type: text/plain");
    lines.push_back("");
    lines.push_back("deep");
    return lines;
}

// Ten levels stay under the depth limit, so only the innermost text part adds to Text.
TEST(MailMessage, DeepNestingIsCappedAndKeptAsText) {
    MailMessage shallow;
    shallow.SetRawMail(nestedMultiparts(10));
    EXPECT_EQ(shallow.Text, std::vector<std::string>{"deep"});

    MailMessage deep;
    // 5000 nested multiparts would need 5000 levels of recursion; with the cap the parse finishes
    // and the deep remainder, down to "deep", lands in Text.
    deep.SetRawMail(nestedMultiparts(5000));
    ASSERT_FALSE(deep.Text.empty());
    EXPECT_EQ(deep.Text.back(), "deep");
    EXPECT_EQ(deep.Text.front(), "--b32"); // the content from the 32nd level down, as it stands

    std::vector<std::string> messages;
    // The same depth built from message/rfc822 wrappers must also finish and still reach the inner
    // body line.
    for (int i = 0; i < 5000; ++i) {
        messages.push_back("Content-Type: message/rfc822");
        messages.push_back("");
    }
    messages.push_back("inner");
    MailMessage wrapped;
    wrapped.SetRawMail(messages);
    EXPECT_EQ(wrapped.Text.back(), "inner");
}

TEST(MailMessage, ManyPartsAreAllWalked) {
    std::vector<std::string> lines = {"Content-Type: multipart/mixed; boundary=x", "", "--x"};
    // The parts follow each other on one level, so all 5000 are walked and none is cut by the
    // depth limit; the last delimiter becomes the closing "--x--".
    for (int i = 0; i < 5000; ++i) {
        lines.push_back("Content-Type: text/plain");
        lines.push_back("");
        lines.push_back("part " + std::to_string(i));
        lines.push_back("--x");
    }
    lines.back() = "--x--";
    MailMessage message;
    message.SetRawMail(std::move(lines));
    ASSERT_EQ(message.Text.size(), 5000u);
    EXPECT_EQ(message.Text[4999], "part 4999");
}

TEST(MailMessage, AttachmentNamedLikeMultipartIsNotSplit) {
    MailMessage message;
    // The part's own Content-Type is text/plain, so it is kept whole as one attachment, its lines
    // joined with CRLF and the empty line included.
    message.SetRawMail({"Content-Type: multipart/mixed; boundary=x", "", "--x",
                        "Content-Type: text/plain; name=multipart.txt", "", "one", "", "two",
                        "--x--"});
    ASSERT_EQ(message.AttachedFiles.Count(), 1u);
    EXPECT_EQ(message.AttachedFiles.Items(0).Body(), "one\r\n\r\ntwo");
}

struct NameCase {
    const char* name;
    const char* subject;
    const char* contentType;
    const char* expected;
};

// Without a name, the subject gives the file name: ':', '/', '*' and '?' are dropped, and html,
// gif and jpeg replace the text after the last dot with their own extension, e.g. "Re: release
// 2.0" as image/gif gives "Re release 2.gif"; other types keep the subject.
const NameCase kNameCases[] = {
    {"html extension replaces the subject's", "Report.v2", "text/html", "Report.html"},
    {"gif without a dot in the subject", "Re: release 2.0", "image/gif", "Re release 2.gif"},
    {"jpeg", "photo", "image/jpeg", "photo.jpeg"},
    {"other types keep the subject", "a/b*c?", "application/x-thing", "abc"},
};

TEST(MailMessage, UnnamedPartsAreNamedAfterTheSubject) {
    for (const auto& c : kNameCases) {
        MailMessage message;
        message.SetRawMail({std::string("Subject: ") + c.subject,
                            "Content-Type: multipart/mixed; boundary=x", "", "--x",
                            std::string("Content-Type: ") + c.contentType,
                            "Content-Transfer-Encoding: base64", "", "AAEC", "--x--"});
        ASSERT_EQ(message.AttachedFiles.Count(), 1u) << c.name;
        EXPECT_EQ(message.AttachedFiles.Items(0).FileName, c.expected) << c.name;
    }
}

TEST(MailMessage, ModeOutsideTheRangeIsNotABeginLine) {
    MailMessage message;
    // Mode 777 is outside the range a uuencode begin line accepts, so no attachment starts and all
    // three body lines stay in Text.
    message.SetRawMail({"Subject: s", "", "begin 777 x.bin", "#86)C", "end"});
    EXPECT_EQ(message.AttachedFiles.Count(), 0u);
    EXPECT_EQ(message.Text.size(), 3u);
}

} // namespace
} // namespace pv::message
