/*
 * Checks DecodeQuotedPrintable in its Body and Header forms against a table of escapes, soft line
 * breaks and malformed input. It then checks it against a pair of data files holding an encoded
 * text and its expected decoding.
 */
#include "mail/message/QuotedPrintable.h"

#include "TestData.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

// A label, the form to decode in, the encoded input and the expected bytes; std::string is used so
// that embedded NUL bytes survive.
struct QpCase {
    const char* name;
    QpForm form;
    std::string input;
    std::string expected;
};

// A soft break may be followed by blanks or tabs before CR, LF or CRLF, or by the end of input. An
// invalid or half-hex escape yields '@' and decoding continues, but an escape cut short at the end
// stops the output, so "abc=4" gives "abc". Only the Header form turns '_' into a blank, so
// "a_b=5F" gives "a b_".
const QpCase kQpCases[] = {
    {"escape in upper case", QpForm::Body, "Caf=E9", "Caf\xE9"},
    {"escape in lower case", QpForm::Body, "Caf=e9", "Caf\xE9"},
    {"soft break joins two lines", QpForm::Body, "Hello =\r\nWorld\r\n", "Hello World\r\n"},
    {"soft break before a lone LF", QpForm::Body, "ab=\ncd", "abcd"},
    {"soft break before a lone CR", QpForm::Body, "ab=\rcd", "abcd"},
    {"blanks between a soft break and the line end", QpForm::Body, "padding=  \r\nnext",
     "paddingnext"},
    {"a tab between a soft break and the line end", QpForm::Body, "a=\t\nb", "ab"},
    {"blanks after a soft break at the very end", QpForm::Body, "end= \t", "end"},
    {"an escape is no soft break", QpForm::Body, "a=20 \r\nb", "a  \r\nb"},
    {"invalid escape gives @", QpForm::Body, "=ZZ!", "@!"},
    {"half-hex escape gives @", QpForm::Body, "=4Z", "@"},
    {"equals near the end ends decoding", QpForm::Body, "abc=4", "abc"},
    {"lone trailing equals is dropped", QpForm::Body, "abc=", "abc"},
    {"underscore stays in the body", QpForm::Body, "a_b", "a_b"},
    {"underscore is a blank in headers", QpForm::Header, "a_b=5F", "a b_"},
    {"NUL bytes pass", QpForm::Body, std::string("a\0b=00", 6), std::string("a\0b\0", 4)},
};

TEST(QuotedPrintable, DecodesBodyAndHeaderForms) {
    for (const auto& c : kQpCases)
        EXPECT_EQ(DecodeQuotedPrintable(c.input, c.form), c.expected) << c.name;
}

TEST(QuotedPrintable, GoldenPair) {
    EXPECT_EQ(DecodeQuotedPrintable(test::readData("codecs/latin1.qp"), QpForm::Body),
              test::readData("codecs/latin1.txt"));
}

} // namespace
} // namespace pv::message
