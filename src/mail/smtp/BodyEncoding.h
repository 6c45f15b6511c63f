#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pv::smtp {

// The text of a message as it goes out after HELO, which allows 7-bit lines of at most 998
// octets only (RFC 5321 2.4, 4.5.3.1.6; 8BITMIME is never asked for).
struct EncodedBody {
    std::string charset;            // of the text: ISO-8859-1 or UTF-8
    bool quotedPrintable = false;   // else 7bit
    std::vector<std::string> lines; // without line ends, not dot-stuffed
};

// The body lines (UTF-8; a CR or LF inside an entry breaks it into two lines) in quoted-printable
// when a line holds a byte above 127, a control character other than TAB, or more than 998 bytes;
// as they are otherwise.
EncodedBody EncodeBody(const std::vector<std::string>& body);

// Appends one line of text in quoted-printable (RFC 2045 6.7): encoded lines of at most 76
// characters joined by soft line breaks, blanks at the end of the text encoded.
void AppendQuotedPrintable(std::string_view line, std::vector<std::string>& out);

} // namespace pv::smtp
