#pragma once

#include <string>
#include <string_view>

namespace pv::smtp {

// Text that goes into a command or a header line: every control character (CR and LF above all,
// which would end the line and start a command or header of the sender's choosing) becomes a
// blank. Recipients and subjects come from received mail.
std::string SingleLine(std::string_view text);

bool IsAscii(std::string_view text);

// Text in the charset it goes out in: ISO-8859-1 when every character fits it, else UTF-8.
struct CharsetText {
    std::string charset; // "ISO-8859-1" or "UTF-8"
    std::string bytes;
};

// `text` is UTF-8; bytes that are not valid UTF-8 are read as windows-1252, so nothing is lost.
CharsetText InOutgoingCharset(std::string_view text);

} // namespace pv::smtp
