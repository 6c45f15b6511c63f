/*
 * Exercises how MailMessage sorts a raw mail into body text and attached files. It also tests two
 * helpers beneath it: SplitMultipart, which flattens nested multipart bodies into leaf parts with
 * their nesting depth, and FindUUBegin, which locates a uuencode begin line. Each table row is
 * parsed from scratch by SetRawMail. The lines that end up in Text and the file names in
 * AttachedFiles are then compared in order.
 */
#include "mail/message/MailMessage.h"
#include "mail/message/MimeParts.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

// A label, the raw mail as lines without line ends, the Text lines expected and the attachment
// file names expected, both compared positionally.
struct WalkCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> text;
    std::vector<std::string> attachmentNames;
};

// Rows pin the delimiter rules: exact letter case, a few trailing blanks allowed but not 40, and
// the line right after a delimiter belonging to the part it opens. They pin the fallbacks for a
// missing closing line or boundary, and when content becomes an attachment (base64 or uuencode
// encoding, HTML). Unnamed files take the subject plus the subtype as extension: Subject Outer
// with image/jpeg gives Outer.jpeg, and no subject gives a bare .html. A plain part holding only
// "=20" counts as blank, so the HTML alternative is read after it.
const WalkCase kWalkCases[] = {
    {"preamble and epilogue are dropped",
     {"Subject: s", "Content-Type: multipart/mixed; boundary=b", "", "preamble", "--b", "", "one",
      "--b--", "epilogue"},
     {"one"},
     {}},
    {"the line after a delimiter is never a delimiter",
     {"Content-Type: multipart/mixed; boundary=b", "", "--b", "--b", "", "two", "--b--"},
     {"two"},
     {}},
    {"boundaries compare in their letter case",
     {"Content-Type: multipart/mixed; boundary=b", "", "--b", "", "x", "--B", "--bb", "--b--"},
     {"x", "--B", "--bb"},
     {}},
    {"blanks after a delimiter are transport padding",
     {"Content-Type: multipart/mixed; boundary=b", "", "--b \t", "", "x", "--b  ", "", "y",
      "--b-- ", "epilogue"},
     {"x", "y"},
     {}},
    {"a line far longer than a padded delimiter is content",
     {"Content-Type: multipart/mixed; boundary=b", "", "--b", "", "x", "--b" + std::string(40, ' '),
      "--b--"},
     {"x", "--b" + std::string(40, ' ')},
     {}},
    {"a missing closing line ends at the last line",
     {"Content-Type: multipart/mixed; boundary=b", "", "--b", "", "x", "last"},
     {"x", "last"},
     {}},
    {"7bit non-text content reads as text",
     {"Content-Type: application/x-note", "", "note"},
     {"note"},
     {}},
    {"base64 non-text without a name is named after the subject",
     {"Subject: Scan", "Content-Type: application/x-scan", "Content-Transfer-Encoding: base64", "",
      "AAEC"},
     {},
     {"Scan"}},
    {"uuencode transfer encoding makes an attachment",
     {"Subject: Scan", "Content-Type: application/octet-stream",
      "Content-Transfer-Encoding: x-uuencode", "", "begin 644 u.bin", "#86)C", "end"},
     {},
     {"Scan"}},
    {"enclosed message headers are not stored, its parts are walked",
     {"Subject: Outer", "Content-Type: message/rfc822", "", "Subject: Inner",
      "Content-Type: multipart/mixed; boundary=i", "", "--i", "", "inner text", "--i",
      "Content-Type: image/jpeg", "Content-Transfer-Encoding: base64", "", "AAEC", "--i--"},
     {"inner text"},
     {"Outer.jpeg"}},
    {"a multipart without a boundary is kept as text",
     {"Content-Type: multipart/mixed", "", "--x", "body"},
     {"--x", "body"},
     {}},
    {"HTML alone in an alternative reads as text and stays attached",
     {"Subject: News", "Content-Type: multipart/alternative; boundary=b", "", "--b",
      "Content-Type: text/html", "", "<p>Hello <b>you</b></p>", "--b--"},
     {"Hello you"},
     {"News.html"}},
    {"plain text wins over HTML",
     {"Subject: News", "Content-Type: multipart/alternative; boundary=b", "", "--b", "", "plain",
      "--b", "Content-Type: text/html", "", "<p>rich</p>", "--b--"},
     {"plain"},
     {"News.html"}},
    {"a blank plain alternative lets HTML show",
     {"Subject: News", "Content-Type: multipart/alternative; boundary=b", "", "--b",
      "Content-Transfer-Encoding: quoted-printable", "", "=20", "--b", "Content-Type: text/html",
      "", "<p>rich</p>", "--b--"},
     {" ", "rich"},
     {"News.html"}},
    {"an HTML file attached beside plain text is not read",
     {"Subject: News", "Content-Type: multipart/mixed; boundary=b", "", "--b",
      "Content-Type: text/html; name=page.html", "", "<p>page</p>", "--b--"},
     {},
     {"page.html"}},
    {"two HTML bodies with an image between read in order",
     {"Subject: Pic", "Content-Type: multipart/mixed; boundary=b", "", "--b",
      "Content-Type: text/html", "", "<p>before</p>", "--b", "Content-Type: image/gif",
      "Content-Transfer-Encoding: base64", "", "R0lGODlh", "--b", "Content-Type: text/html", "",
      "after", "--b--"},
     {"before", "", "after"},
     {"Pic.html", "Pic.gif", "Pic.html"}},
    {"HTML in the charset its meta element names",
     {"Content-Type: text/html", "Content-Transfer-Encoding: quoted-printable", "",
      "<meta http-equiv=3D\"Content-Type\" content=3D\"text/html; charset=3Dkoi8-r\">",
      "=F0=D2=C9=D7=C5=D4"},
     {"Привет"},
     {".html"}},
    {"a text part in its declared charset",
     {"Content-Type: text/plain; charset=\"ISO-8859-15\"", "Content-Transfer-Encoding: 8bit", "",
      "5 \xA4"},
     {"5 €"},
     {}},
    {"a text part without a charset: UTF-8 when it is",
     {"Content-Type: text/plain", "", "Grüße"},
     {"Grüße"},
     {}},
    {"a text part without a charset: else windows-1252",
     {"Content-Type: text/plain", "", "Gr\xFC\xDF\x85"},
     {"Grüß…"},
     {}},
    {"a uuencoded file name in UTF-8",
     {"Subject: s", "", "begin 644 Gr\xFC\xDF.bin", "#86)C", "end"},
     {"end"},
     {"Grüß.bin"}},
    {"control characters leave file names",
     {"Content-Type: application/pdf; name=\"=?x?Q?a=0D=0A=00b.pdf?=\"",
      "Content-Transfer-Encoding: base64", "", "AAEC"},
     {},
     {"ab.pdf"}},
};

// A fresh MailMessage per row keeps state from carrying over; c.name labels the failing row.
TEST(MimeWalk, SplitsAndSortsParts) {
    for (const auto& c : kWalkCases) {
        MailMessage message;
        message.SetRawMail(c.lines);
        EXPECT_EQ(message.Text, c.text) << c.name;
        std::vector<std::string> names;
        // Only FileName is collected; the order of AttachedFiles must match the order of the parts
        // in the mail.
        for (const auto& item : message.AttachedFiles)
            names.push_back(item.FileName);
        EXPECT_EQ(names, c.attachmentNames) << c.name;
    }
}

// The outer boundary o holds a multipart/related part with boundary i. SplitMultipart must return
// only the leaves a, b and c in document order, with a and b at depth 2 and c at depth 1; the
// inner multipart itself is not one of the three parts.
TEST(MimeWalk, SplitMultipartFlattensNestedParts) {
    const std::vector<std::string> raw = {"Content-Type: multipart/mixed; boundary=o",
                                          "",
                                          "--o",
                                          "Content-Type: multipart/related; boundary=i",
                                          "",
                                          "--i",
                                          "",
                                          "a",
                                          "--i",
                                          "",
                                          "b",
                                          "--i--",
                                          "--o",
                                          "",
                                          "c",
                                          "--o--"};
    // The views point into the strings of raw, which must outlive lines and every use of parts.
    const std::vector<std::string_view> lines(raw.begin(), raw.end());
    std::vector<MimePart> parts;
    SplitMultipart(lines, parts);
    ASSERT_EQ(parts.size(), 3u);
    // back() gives each part's body line, which shows that the closing delimiter is not kept
    // inside the part.
    EXPECT_EQ(parts[0].lines.back(), "a");
    EXPECT_EQ(parts[0].depth, 2);
    EXPECT_EQ(parts[1].lines.back(), "b");
    EXPECT_EQ(parts[2].lines.back(), "c");
    EXPECT_EQ(parts[2].depth, 1);
}

// A candidate line, whether FindUUBegin should accept it, and the file name it should then report.
struct BeginCase {
    const char* line;
    bool found;
    const char* fileName;
};

// Accepted lines use either letter case of begin, a three-digit mode from 001 to 776 as listed,
// and a name. Rejected are the modes 777 and 000, a non-digit in the mode, a missing name and any
// leading blank.
const BeginCase kBeginCases[] = {
    {"begin 644 x.bin", true, "x.bin"}, {"BEGIN 600 report.doc", true, "report.doc"},
    {"begin 001 y", true, "y"},         {"begin 776 z.z", true, "z.z"},
    {"begin 777 x.bin", false, ""},     {"begin 000 x.bin", false, ""},
    {"begin 6a4 x.bin", false, ""},     {"begin 644 ", false, ""}, // not longer than 10 characters
    {" begin 644 x.bin", false, ""},
};

TEST(MimeWalk, FindUUBeginChecksModeAndName) {
    for (const auto& c : kBeginCases) {
        const std::vector<std::string_view> lines = {"text", c.line};
        const auto begin = FindUUBegin(lines);
        EXPECT_EQ(begin.has_value(), c.found) << c.line;
        if (begin) {
            EXPECT_EQ(begin->index, 1u);
            EXPECT_EQ(begin->fileName, c.fileName) << c.line;
        }
    }
}

} // namespace
} // namespace pv::message
