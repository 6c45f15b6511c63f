#include "mail/message/DisplayText.h"

#include <gtest/gtest.h>
#include <string>

namespace pv::message {
namespace {

struct TextCase {
    const char* name;
    std::string bytes;
    QString expected;
};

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

} // namespace
} // namespace pv::message
