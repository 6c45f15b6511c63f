/*
 * Tests FillRawMail, which builds the outgoing RawMail lines from a MailMessage's fields, and
 * checks its output directly and by reading it back. Each test adjusts a message from
 * composable(), fills it, then either searches the lines or parses them into a second MailMessage
 * with SetRawMail and compares fields.
 */
#include "mail/message/MailMessage.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pv::message {
namespace {

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The smallest message these tests fill: From holds an '@', and the second body line starts with a
// dot so that dot stuffing shows.
MailMessage composable() {
    MailMessage message;
    message.From = "me@example.org";
    message.SendTo = "you@example.com";
    message.Subject = "Hi";
    message.Text = {"Hello", ".dot line"};
    return message;
}

TEST(FillRawMail, WritesHeaderAndStuffedBody) {
    MailMessage message = composable();
    message.Priority = Priority::Lowest;
    message.UserName = "Me";
    message.ExtraHeaders = {"X-Extra: 1"};
    message.FillRawMail();
    const auto& raw = message.RawMail;
    EXPECT_TRUE(raw[0].starts_with("Message-Id: <PV."));
    EXPECT_TRUE(raw[0].ends_with("@a.b.c>"));
    EXPECT_EQ(raw[1], "Date: ");
    // Lowest priority is written as X-Priority 5, on the third line after Message-Id and Date.
    EXPECT_EQ(raw[2], "X-Priority: 5");
    EXPECT_TRUE(hasLine(raw, "From: \"Me\" <me@example.org>"));
    EXPECT_TRUE(hasLine(raw, "Content-Transfer-Encoding: 8Bit"));
    EXPECT_TRUE(hasLine(raw, "Content-Type: text/plain; charset=ISO-8859-1"));
    // The first empty line ends the header: the extra headers come last before it, and each body
    // line that starts with a dot gets a second one.
    const auto blank = std::find(raw.begin(), raw.end(), "");
    ASSERT_NE(blank, raw.end());
    EXPECT_EQ(*(blank - 1), "X-Extra: 1");
    EXPECT_EQ(std::vector<std::string>(blank + 1, raw.end()),
              (std::vector<std::string>{"Hello", "..dot line"}));
}

TEST(FillRawMail, RefusesFromWithoutAtSign) {
    MailMessage message = composable();
    message.From = "nobody";
    message.RawMail = {"old"};
    try {
        message.FillRawMail();
        FAIL() << "no exception";
    } catch (const ComposeError& error) {
        EXPECT_STREQ(error.what(), "\"From\" address not complete.");
    }
    // RawMail is emptied even though composing failed, so the "old" line does not survive.
    EXPECT_TRUE(message.RawMail.empty());
}

TEST(FillRawMail, HeaderValuesCannotInjectLines) {
    MailMessage message = composable();
    // CR and LF each become one blank, so the value stays on the Subject line: "Hi" followed by
    // two blanks.
    message.Subject = "Hi\r\nBcc: victim@example.net";
    message.FillRawMail();
    EXPECT_TRUE(hasLine(message.RawMail, "Subject: Hi  Bcc: victim@example.net"));
}

TEST(FillRawMail, Base64BodyAndFoldedSubjectRoundTrip) {
    MailMessage message = composable();
    message.TextEncoding = TextEncoding::Base64;
    message.Subject = std::string(100, 's');
    message.FillRawMail();
    MailMessage parsed;
    parsed.SetRawMail(message.RawMail);
    // The 100-character subject must be folded to fit 78 characters and unfolded again on parsing;
    // base64 body lines are not dot-stuffed, so ".dot line" comes back unchanged.
    EXPECT_EQ(parsed.Subject, std::string(100, 's'));
    EXPECT_EQ(parsed.Text, (std::vector<std::string>{"Hello", ".dot line"}));
    for (const auto& line : message.RawMail)
        EXPECT_LE(line.size(), 78u) << line;
}

TEST(FillRawMail, AttachmentsRoundTrip) {
    MailMessage message = composable();
    AttachedFile& item = message.AttachedFiles.AddFile("/tmp/data.bin");
    // The length argument keeps the bytes after the embedded NUL; a plain literal would end the
    // body at the first zero byte.
    item.SetBody(std::string("\x00\x01binary\xff", 9));
    message.FillRawMail();
    EXPECT_TRUE(hasLine(message.RawMail, "Content-Transfer-Encoding: base64"));
    EXPECT_TRUE(hasLine(message.RawMail, "Content-Disposition: attachment; filename=\"data.bin\""));
    MailMessage parsed;
    parsed.SetRawMail(message.RawMail);
    // The 8-bit body was dot-stuffed and parsing does not undo it, so the doubled dot is expected
    // here.
    EXPECT_EQ(parsed.Text, (std::vector<std::string>{"Hello", "..dot line"}));
    ASSERT_EQ(parsed.AttachedFiles.Count(), 1u);
    EXPECT_EQ(parsed.AttachedFiles.Items(0).FileName, "data.bin");
    EXPECT_EQ(parsed.AttachedFiles.Items(0).Body(), item.Body());
}

} // namespace
} // namespace pv::message
