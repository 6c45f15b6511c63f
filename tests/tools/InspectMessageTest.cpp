/*
 * Tests the pv-inspect code at two levels. It calls jsonString and inspectMessage directly, and it
 * also starts the built pv-inspect program as a child process. The command-line cases check the
 * exit code and that standard output is a single JSON line. The fixture cases parse that output
 * back with QJsonDocument and compare decoded header fields, body text and attachments with UTF-8
 * expectations. Both process tests find the binary and the test data through environment
 * variables, falling back to compile-time default directories.
 */
#include "InspectMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>

namespace pv::inspect {
namespace {

struct JsonCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

// Each case traces one branch of jsonString. For "\xE2\x82", the lead byte E2 asks for 3 bytes but
// only 2 remain, so one U+FFFD is written and only that byte is consumed; 0x82 then asks for 2
// bytes, finds 1, and gets its own U+FFFD. In "caf\xE9!", E9 asks for 3 bytes but sees only
// "\xE9!", so the '!' survives as ASCII. The overlong C0 AF has full length 2 but fails
// validation.
const JsonCase kJsonCases[] = {
    {"ASCII stays", "abc", "\"abc\""},
    {"quote and backslash escaped", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"line ends and tabs escaped", "a\r\n\tb", "\"a\\r\\n\\tb\""},
    {"other controls as \\u00XX", std::string("\0\x1f\x7f", 3), "\"\\u0000\\u001f\\u007f\""},
    {"UTF-8 as it is", "é€👋", "\"é€👋\""},
    {"a byte that is no UTF-8 as U+FFFD", "caf\xE9!", "\"caf\xEF\xBF\xBD!\""},
    {"a cut-off sequence as U+FFFD per byte", "\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"an overlong form as U+FFFD per byte", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
};

TEST(InspectMessage, WritesUtf8AndEscapes) {
    for (const auto& c : kJsonCases)
        EXPECT_EQ(jsonString(c.bytes), c.expected) << c.name;
}

TEST(InspectMessage, DescribesAMessageOnOneLine) {
    // Line ends are deliberately mixed as CR LF, LF and CR, and the "\r\r" yields the empty line
    // that ends the headers. The four base64 characters decode to three bytes, which is why Size
    // is 3.
    const Inspection result = inspectMessage("From: a@b\r\nSubject: =?x?Q?Caf=E9?=\n"
                                             "Content-Type: multipart/mixed; boundary=z\r\r--z\n"
                                             "Content-Type: application/pdf; name=r.pdf\n"
                                             "Content-Transfer-Encoding: base64\n\nYWJj\n--z--\n");
    EXPECT_TRUE(result.ok);
    // Keys come in describe's fixed order, and every header field appears even when empty. Headers
    // counts the three header lines, not their contents.
    EXPECT_EQ(result.json,
              "{\"From\": \"a@b\", \"Sender\": \"\", \"ReplyTo\": \"\", \"SendTo\": \"\", "
              "\"CC\": \"\", \"Date\": \"\", \"Subject\": \"Caf\xC3\xA9\", \"MessageId\": \"\", "
              "\"InReplyTo\": \"\", \"ReturnPath\": \"\", \"ContentType\": \"MULTIPART/MIXED\", "
              "\"TransferEncoding\": \"7BIT\", \"Headers\": 3, \"Text\": \"\", \"Attachments\": "
              "[{\"FileName\": \"r.pdf\", \"ContentType\": \"application/pdf\", \"Size\": 3, "
              "\"Sha256\": "
              "\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\"}]}");
}

// A set environment variable overrides the compile-time directory, so the tests can run against
// another build or source tree.
const char* directory(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value ? value : fallback;
}

struct RunCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* outputStart;
};

QString inspectBinary() {
    return QString::fromLocal8Bit(directory("PV_BINARY_DIR", PV_DEFAULT_BINARY_DIR)) +
           "/tools/pv-inspect/pv-inspect";
}

// Exit codes 0, 1 and 2 stand for success, an error reported as JSON, and a usage error. The usage
// text goes to standard error, so "no argument" expects empty standard output.
TEST(InspectMessage, CommandLine) {
    const QString binary = inspectBinary();
    const QString data =
        QString::fromLocal8Bit(directory("PV_SOURCE_DIR", PV_DEFAULT_SOURCE_DIR)) + "/tests/data/";
    const RunCase cases[] = {
        {"a message", {data + "messages/uuencode.eml"}, 0, "{\"From\": \"old@example.org\""},
        {"a missing file", {data + "no-such-file"}, 1, "{\"Error\": \"Cannot open file"},
        {"a directory", {data}, 1, "{\"Error\": \"Cannot open file"},
        {"no argument", {}, 2, ""},
    };
    for (const auto& c : cases) {
        QProcess process;
        process.start(binary, c.arguments);
        // The 120-second limit is 120000 ms. waitForFinished also returns false when the process
        // cannot start, and the ASSERT then ends the test instead of reading a dead process.
        ASSERT_TRUE(process.waitForFinished(120000)) << c.name;
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.name;
        const QByteArray output = process.readAllStandardOutput();
        EXPECT_TRUE(output.startsWith(c.outputStart)) << c.name << ": " << output.toStdString();
        // Output that is expected must be exactly one line; empty expected output must contain no
        // line end at all.
        EXPECT_EQ(output.count('\n'), c.outputStart[0] ? 1 : 0) << c.name;
    }
}

struct InspectedAttachment {
    std::string fileName;
    std::string contentType;
    int size;
};

struct FixtureCase {
    const char* file;
    std::vector<std::pair<const char*, std::string>> fields;
    std::vector<InspectedAttachment> attachments;
};

// Only the listed fields are checked for a fixture. The attachment list, however, must match in
// count, so an empty list requires no attachments.
const FixtureCase kFixtureCases[] = {
    {"charset-windows-1252.eml",
     {{"From", "François “Frank” Martin <fm@example.org>"},
      {"Subject", "café café"},
      {"Text", "Price: 5 € – naïve."}},
     {}},
    {"charset-utf-8.eml", {{"Subject", "Grüße aus Köln"}, {"Text", "Grüße – 你好 👋"}}, {}},
    {"charset-koi8-r.eml",
     {{"Subject", "Привет, мир"}, {"Text", "Съешь же ещё этих мягких французских булок."}},
     {}},
    {"charset-iso-2022-jp.eml",
     {{"Subject", "会議の予定"},
      {"Text", "こんにちは、世界。\nMeeting at 10:00\n明日もよろしく。"}},
     {}},
    {"charset-shift_jis.eml",
     {{"Subject", "請求書"}, {"Text", "お世話になっております。\n請求書を送ります。"}},
     {}},
    {"charset-gb2312.eml", {{"Subject", "你好，世界"}, {"Text", "中文邮件测试"}}, {}},
    {"charset-big5.eml", {{"Subject", "繁體中文"}, {"Text", "測試郵件"}}, {}},
    {"charset-euc-kr.eml", {{"Subject", "안녕하세요"}, {"Text", "한국어 메일"}}, {}},
    {"html-only.eml",
     {{"Text", "Café & Crème\n\nPrice: 5\xC2\xA0€ – ☺ bold\n\nVisit our shop "
               "<https://example.org/shop> or write to info@example.org.\n- One\n- Two\nline\n"
               "break"}},
     {{"HTML only.html", "text/html", 494}}},
    {"rfc2231-extended.eml", {}, {{"€.pdf", "application/pdf", 14}}},
    {"rfc2231-continued.eml",
     {},
     {{"quarterly report for the board of directors 2026.pdf", "application/pdf", 14}}},
    {"rfc2231-continued-charset.eml", {}, {{"Grüße aus Köln.pdf", "application/pdf", 14}}},
    {"rfc2047-name.eml", {}, {{"Größe.pdf", "application/pdf", 14}}},
    {"base64-unpadded-one.eml",
     {{"Text", "Hi!!!"}},
     {{"data.bin", "application/octet-stream", 59}}},
    {"base64-unpadded-two.eml", {{"Text", "Hi!!"}}, {{"data.bin", "application/octet-stream", 58}}},
    {"padded-delimiters.eml", {{"Text", "Text survives."}}, {{"p.pdf", "application/pdf", 14}}},
    {"long-boundary.eml", {{"Text", "Text survives."}}, {{"l.pdf", "application/pdf", 14}}},
    {"qp-padding.eml", {{"Text", "Soft break with padding keeps one line.\nA tab too works."}}, {}},
    {"no-from.eml", {{"From", ""}, {"Subject", "no sender"}}, {}},
};

// Expectations are UTF-8 source literals, so they are converted to QString for comparison with the
// values read back from the parsed JSON.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The tool's JSON read back: the decoded texts and file names arrive whole and escaped right.
TEST(InspectMessage, PrintsDecodedFixtures) {
    const QString data = QString::fromLocal8Bit(directory("PV_SOURCE_DIR", PV_DEFAULT_SOURCE_DIR)) +
                         "/tests/data/messages/";
    for (const auto& c : kFixtureCases) {
        QProcess process;
        process.start(inspectBinary(), {data + c.file});
        ASSERT_TRUE(process.waitForFinished(120000)) << c.file;
        EXPECT_EQ(process.exitCode(), 0) << c.file;
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(process.readAllStandardOutput(), &error);
        // A parse failure aborts the whole test, so the fixtures after a failing one are not
        // checked.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << c.file;
        const QJsonObject message = json.object();
        for (const auto& [key, value] : c.fields)
            EXPECT_EQ(message[key].toString(), fromUtf8(value)) << c.file << " " << key;
        const QJsonArray attachments = message["Attachments"].toArray();
        ASSERT_EQ(attachments.size(), qsizetype(c.attachments.size())) << c.file;
        for (std::size_t i = 0; i < c.attachments.size(); ++i) {
            const QJsonObject item = attachments[qsizetype(i)].toObject();
            EXPECT_EQ(item["FileName"].toString(), fromUtf8(c.attachments[i].fileName)) << c.file;
            EXPECT_EQ(item["ContentType"].toString(), fromUtf8(c.attachments[i].contentType))
                << c.file;
            EXPECT_EQ(item["Size"].toInt(), c.attachments[i].size) << c.file;
        }
    }
}

} // namespace
} // namespace pv::inspect
