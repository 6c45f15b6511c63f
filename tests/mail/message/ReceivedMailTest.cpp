/*
 * Compares two ways of feeding MailMessage: SetRawMail with separate lines, and SetRawLines with
 * one LinedText block held through a shared pointer. For each fixture every parsed field must
 * match between the two. The block must stay alive only while some attached file still needs it
 * for decoding, which the tests watch through a weak_ptr.
 */
#include "TestData.h"
#include "mail/message/LinedText.h"
#include "mail/message/MailMessage.h"

#include <filesystem>
#include <gtest/gtest.h>

// A message received in one block (SetRawLines) decodes its base64 files only when they are asked
// for; nothing else may tell it from a message parsed from separate lines.
namespace pv::message {
namespace {

// Hands the LinedText shared ownership of the string, together with the string itself and
// splitLineViews as the way to cut it into lines.
std::shared_ptr<const LinedText> linedText(std::string raw) {
    const auto text = std::make_shared<const std::string>(std::move(raw));
    return std::make_shared<const LinedText>(text, *text, splitLineViews);
}

// Every field that parsing fills, attachments with their decoded content.
std::vector<std::string> parsed(const MailMessage& m) {
    // Scalar fields in a fixed order, then headers, text lines, and each file's name, path, type
    // and decoded body, flattened so that a single compare covers them all. Calling Body() here
    // forces any pending decode.
    std::vector<std::string> fields = {m.From,       m.Sender,  m.MessageId,   m.InReplyTo,
                                       m.ReturnPath, m.ReplyTo, m.SendTo,      m.CC,
                                       m.Date,       m.Subject, m.ContentType, m.TransferEncoding};
    fields.insert(fields.end(), m.Headers.begin(), m.Headers.end());
    fields.insert(fields.end(), m.Text.begin(), m.Text.end());
    for (const AttachedFile& item : m.AttachedFiles) {
        fields.insert(fields.end(), {item.FileName, item.PathName, item.ContentType, item.Body()});
    }
    return fields;
}

TEST(ReceivedMail, ReadsEveryFixtureAsTheLinesDo) {
    // The hostile folder is compared too, so lazy decoding must agree with eager parsing even on
    // malformed mail.
    for (const char* folder : {"messages", "hostile"}) {
        for (const auto& entry : std::filesystem::directory_iterator(test::dataPath(folder))) {
            const std::string raw =
                test::readData(std::string(folder) + "/" + entry.path().filename().string());
            MailMessage fromLines;
            fromLines.SetRawMail(splitLines(raw));
            MailMessage received;
            received.SetRawLines(linedText(raw));
            EXPECT_EQ(parsed(received), parsed(fromLines)) << entry.path();
            // A message read from a block keeps no RawMail lines, unless ClearRawMailAfterParse is
            // turned off as in the last test.
            EXPECT_TRUE(received.RawMail.empty()) << entry.path();
        }
    }
}

// nested.eml carries two files, and kept watches the block without owning it. Decoding file 1
// leaves the block alive while file 0 is still encoded; saving file 0 decodes it, after which
// nothing holds the block.
TEST(ReceivedMail, KeepsItsTextOnlyUntilItsFilesAreDecoded) {
    auto raw = linedText(test::readData("messages/nested.eml"));
    const std::weak_ptr<const LinedText> kept = raw;
    MailMessage message;
    message.SetRawLines(std::move(raw));
    ASSERT_EQ(message.AttachedFiles.Count(), 2u);
    EXPECT_FALSE(kept.expired());
    EXPECT_EQ(message.AttachedFiles.Items(1).Body(),
              std::string("%PDF-1.4 tiny\n\x00\x01\x02\xff", 18));
    EXPECT_FALSE(kept.expired()); // the picture waits
    message.AttachedFiles.Items(0).SaveToFile("/dev/null");
    EXPECT_TRUE(kept.expired());
    // A copy made before decoding decodes on its own.
    auto again = linedText(test::readData("messages/nested.eml"));
    MailMessage original;
    original.SetRawLines(std::move(again));
    // The copy is taken before any decode and original is then reset, so the copy's file 1 must
    // still decode to the same bytes on its own.
    const MailMessage copy = original;
    original = MailMessage();
    EXPECT_EQ(copy.AttachedFiles.Items(1).Body(), message.AttachedFiles.Items(1).Body());
}

TEST(ReceivedMail, KeepsTheLinesWhenAsked) {
    MailMessage message;
    message.ClearRawMailAfterParse = false;
    // A CRLF-ended block; the kept RawMail lines come back without their line ends.
    message.SetRawLines(linedText("Subject: x\r\n\r\ny\r\n"));
    EXPECT_EQ(message.RawMail, (std::vector<std::string>{"Subject: x", "", "y"}));
    EXPECT_EQ(message.Text, std::vector<std::string>{"y"});
}

} // namespace
} // namespace pv::message
