#pragma once

#include <string>
#include <string_view>

namespace pv::message {

// Body form: quoted-printable of RFC 2045. Header form: the Q encoding of RFC 2047, where "_"
// stands for a blank.
enum class QpForm { Body, Header };

// "=XX" becomes the byte XX (either letter case; "=" with two non-hex characters becomes "@");
// "=" before a line end or the end of the text, blanks between allowed, is a soft break and
// vanishes with them; any other "=" with fewer than two characters after it ends the text.
std::string DecodeQuotedPrintable(std::string_view text, QpForm form);

} // namespace pv::message
