#pragma once

#include <string>
#include <string_view>

namespace pv::smtp {

// Header values as they go out after HELO: 7-bit, on lines the receiver reads as written. Each
// takes UTF-8 text and turns control characters into blanks first (see SingleLine), so no value
// can end its header line.

// An unstructured value such as a subject: unchanged when it is plain ASCII; otherwise, or when
// it holds "=?" (which would be read as an encoded word) or is too long for one line, RFC 2047
// encoded words in base64, each character whole in one word, folded onto lines of their own.
std::string EncodeUnstructured(std::string_view text);

// A display name (RFC 5322 phrase): encoded words when it holds non-ASCII characters, a quoted
// string when it holds specials such as "," or ".", else unchanged. Enclosing quotes are dropped
// first.
std::string EncodeDisplayName(std::string_view name);

// True when the display name comes out as encoded words, which must be separated from a
// following "<" by a blank (RFC 2047 5).
bool IsEncodedDisplayName(std::string_view encodedName);

// A recipient entry for a To, CC or Reply-To line: unchanged when it is plain ASCII; otherwise
// the display name before "<" encoded and the rest kept. Throws SmtpError when the address part
// (the entry from "<" on, or a whole entry without "<") holds a non-ASCII character: no server
// without SMTPUTF8 takes such an address.
std::string EncodeAddressEntry(std::string_view entry);

} // namespace pv::smtp
