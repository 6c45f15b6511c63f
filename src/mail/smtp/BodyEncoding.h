#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pv::smtp {

// The text of a message as it goes out. SMTP allows lines of at most 998 octets (RFC
// 5321 4.5.3.1.6), 7-bit ones unless the server offered 8BITMIME (RFC 6152) and the client asks for
// it.
struct EncodedBody {
    std::string charset;            // of the text: ISO-8859-1 or UTF-8
    bool quotedPrintable = false;   // else 7bit or 8bit
    bool eightBit = false;          // as it is, with bytes above 127: MAIL FROM needs BODY=8BITMIME
    std::vector<std::string> lines; // without line ends, not dot-stuffed
};

// The body lines (UTF-8; a CR or LF inside an entry breaks it into two lines) in quoted-printable
// when a line holds a control character other than TAB, more than 998 bytes, or a byte above 127
// where 8-bit text may not go out; as they are otherwise.
EncodedBody EncodeBody(const std::vector<std::string>& body, bool eightBitAllowed = false);

// Appends one line of text in quoted-printable (RFC 2045 6.7): encoded lines of at most 76
// characters joined by soft line breaks, blanks at the end of the text encoded.
void AppendQuotedPrintable(std::string_view line, std::vector<std::string>& out);

} // namespace pv::smtp
