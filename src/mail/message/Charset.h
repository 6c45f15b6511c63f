#pragma once

#include <string>
#include <string_view>

namespace pv::message {

// Decoded text is UTF-8 throughout the message code: header fields, body lines and file names
// leave the parser as valid UTF-8, whatever charset the mail was written in.

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The bytes read in the named charset (MIME name or alias, any letter case), as UTF-8. Bytes the
// charset cannot read become U+FFFD. A missing or unknown charset, or US-ASCII holding 8-bit
// bytes, reads as UTF-8 when the bytes are valid UTF-8 and as windows-1252 otherwise. Labels of a
// standard that mailers write with its Windows superset (ISO-8859-1, GB2312, EUC-KR, Big5) read as
// that superset.
std::string toUtf8(std::string_view bytes, std::string_view charset = {});

// Appends one Unicode scalar value in UTF-8; anything else (a surrogate, a value past U+10FFFF)
// appends U+FFFD.
void appendUtf8(std::string& out, char32_t code);

} // namespace pv::message
