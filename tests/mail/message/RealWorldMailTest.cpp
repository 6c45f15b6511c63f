// Mail as mailers really write it, one fixture of tests/data/messages per trait, read through
// MailMessage. tests/tools reads the same fixtures through pv-inspect.

#include "TestData.h"
#include "mail/message/MailMessage.h"

#include <gtest/gtest.h>
#include <optional>

namespace pv::message {
namespace {

// One expected attached file: name and content type are always compared, the decoded body only
// when one is given.
struct Attachment {
    std::string fileName;
    std::string contentType;
    std::optional<std::string> body; // not compared when absent
};

// A fixture file under messages/ with the From, Subject, Text lines and attached files MailMessage
// should report for it; an empty from means From must come out empty.
struct MailCase {
    const char* file;
    std::string from;
    std::string subject;
    std::vector<std::string> text;
    std::vector<Attachment> attachments;
};

// Builds the bytes 0, 1, …, count-1. Since 59 = 3·19 + 2 and 58 = 3·19 + 1, the base64 of these
// lengths would end in one and two '=' respectively, which the unpadded fixtures leave out.
std::string countingBytes(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// The content shared by every fixture that carries a single application/pdf file.
const std::string kPdf = "%PDF-1.4 tiny\n";

// Expected texts are the lines after conversion from each mail's charset. For html-only.eml the
// HTML is rendered to plain lines: links become their text followed by the target in angle
// brackets, list items get a "- " prefix, and a no-break space is kept. The HTML also stays
// attached, with its bytes not compared.
const MailCase kMailCases[] = {
    {"charset-windows-1252.eml",
     "François “Frank” Martin <fm@example.org>",
     "café café",
     {"Price: 5 € – naïve."},
     {}},
    {"charset-utf-8.eml", "Jürgen Groß <jg@example.org>", "Grüße aus Köln", {"Grüße – 你好 👋"}, {}},
    {"charset-koi8-r.eml",
     "Иван <ivan@example.ru>",
     "Привет, мир",
     {"Съешь же ещё этих мягких французских булок."},
     {}},
    {"charset-iso-2022-jp.eml",
     "山田太郎 <yamada@example.jp>",
     "会議の予定",
     {"こんにちは、世界。", "Meeting at 10:00", "明日もよろしく。"},
     {}},
    {"charset-shift_jis.eml",
     "sales@example.jp",
     "請求書",
     {"お世話になっております。", "請求書を送ります。"},
     {}},
    {"charset-gb2312.eml", "li@example.cn", "你好，世界", {"中文邮件测试"}, {}},
    {"charset-big5.eml", "chen@example.tw", "繁體中文", {"測試郵件"}, {}},
    {"charset-euc-kr.eml", "kim@example.kr", "안녕하세요", {"한국어 메일"}, {}},
    {"html-only.eml",
     "news@example.org",
     "HTML only",
     {"Café & Crème", "", "Price: 5\xC2\xA0€ – ☺ bold", "",
      "Visit our shop <https://example.org/shop> or write to info@example.org.", "- One", "- Two",
      "line", "break"},
     {{"HTML only.html", "text/html", std::nullopt}}},
    {"rfc2231-extended.eml",
     "files@example.org",
     "file",
     {"See the file."},
     {{"€.pdf", "application/pdf", kPdf}}},
    {"rfc2231-continued.eml",
     "files@example.org",
     "file",
     {"See the file."},
     {{"quarterly report for the board of directors 2026.pdf", "application/pdf", kPdf}}},
    {"rfc2231-continued-charset.eml",
     "files@example.org",
     "file",
     {"See the file."},
     {{"Grüße aus Köln.pdf", "application/pdf", kPdf}}},
    {"rfc2047-name.eml",
     "files@example.org",
     "file",
     {"See the file."},
     {{"Größe.pdf", "application/pdf", kPdf}}},
    {"base64-unpadded-one.eml",
     "b64@example.org",
     "unpadded",
     {"Hi!!!"},
     {{"data.bin", "application/octet-stream", countingBytes(59)}}},
    {"base64-unpadded-two.eml",
     "b64@example.org",
     "unpadded",
     {"Hi!!"},
     {{"data.bin", "application/octet-stream", countingBytes(58)}}},
    {"padded-delimiters.eml",
     "pad@example.org",
     "padded",
     {"Text survives."},
     {{"p.pdf", "application/pdf", kPdf}}},
    {"long-boundary.eml",
     "long@example.org",
     "long boundary",
     {"Text survives."},
     {{"l.pdf", "application/pdf", kPdf}}},
    {"qp-padding.eml",
     "qp@example.org",
     "padding",
     {"Soft break with padding keeps one line.", "A tab too works."},
     {}},
    {"no-from.eml", "", "no sender", {"body"}, {}},
};

// Each fixture is read as bytes, split into lines and parsed afresh.
TEST(RealWorldMail, ReadsEachFixture) {
    for (const auto& c : kMailCases) {
        MailMessage message;
        message.SetRawMail(splitLines(test::readData(std::string("messages/") + c.file)));
        EXPECT_EQ(message.From, c.from) << c.file;
        EXPECT_EQ(message.Subject, c.subject) << c.file;
        EXPECT_EQ(message.Text, c.text) << c.file;
        // ASSERT leaves the whole test on a mismatch, so Items(i) below never indexes past the
        // end, at the cost of skipping the remaining fixtures.
        ASSERT_EQ(message.AttachedFiles.Count(), c.attachments.size()) << c.file;
        for (std::size_t i = 0; i < c.attachments.size(); ++i) {
            const AttachedFile& item = message.AttachedFiles.Items(i);
            EXPECT_EQ(item.FileName, c.attachments[i].fileName) << c.file;
            EXPECT_EQ(item.ContentType, c.attachments[i].contentType) << c.file;
            // Body() yields the decoded content; it is compared only when the row gives an
            // expected body.
            if (c.attachments[i].body)
                EXPECT_EQ(item.Body(), *c.attachments[i].body) << c.file;
        }
    }
}

} // namespace
} // namespace pv::message
