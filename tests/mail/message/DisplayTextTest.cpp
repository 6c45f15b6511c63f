/*
 * Checks that toDisplayText turns raw bytes into a QString, taking UTF-8 when the whole input is
 * valid UTF-8 and Latin-1 otherwise, and that header text decoded by DecodeHeaderWords reads
 * correctly through it.
 */
#include "mail/message/DisplayText.h"

#include "mail/message/HeaderWords.h"

#include <gtest/gtest.h>
#include <string>

namespace pv::message {
namespace {

struct TextCase {
    const char* name;
    std::string bytes;
    QString expected;
};

// A sequence cut off at the end and an overlong form both count as invalid UTF-8, so the whole
// string falls back to Latin-1 byte for byte; a leading byte order mark survives as U+FEFF.
const TextCase kTextCases[] = {
    {"plain ASCII", "Hello", "Hello"},
    {"valid UTF-8",
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                       "e")},
    {"Latin-1",
     "Gr\xFC\xDF"
     "e",
     QString::fromLatin1("Gr\xFC\xDF"
                         "e")},
    {"UTF-8 cut off at the end", "Gr\xC3", QString::fromLatin1("Gr\xC3")},
    {"overlong UTF-8 form", "a\xC0\xAF", QString::fromLatin1("a\xC0\xAF")},
    {"UTF-8 byte order mark kept", "\xEF\xBB\xBFx", QString(QChar(0xFEFF)) + "x"},
    {"empty", "", ""},
};

TEST(DisplayText, ShowsUtf8WhenValidElseLatin1) {
    for (const TextCase& c : kTextCases)
        EXPECT_EQ(toDisplayText(c.bytes), c.expected) << c.name;
}

// The message list shows the decoded sender and subject through toDisplayText, and filters
// compare that text: whatever the charsets, it reads as the words written.
TEST(DisplayText, ShowsDecodedHeaderWordsAsWritten) {
    // Each row mixes charsets, or raw 8-bit text and encoded words, inside one header; the
    // expected text is the UTF-8 of what the words spell.
    const struct {
        const char* header;
        const char* shown;
    } cases[] = {
        {"=?UTF-8?Q?caf=C3=A9?= =?ISO-8859-1?Q?_caf=E9?=", "café café"},
        {"=?KOI8-R?B?8NLJ18XU?=", "Привет"},
        {"Gr\xFC\xDF =?UTF-8?Q?=C3=A4?=", "Grüß ä"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toDisplayText(DecodeHeaderWords(c.header)), QString::fromUtf8(c.shown))
            << c.header;
}

} // namespace
} // namespace pv::message
