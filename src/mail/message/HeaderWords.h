#pragma once

#include <string>
#include <string_view>

namespace pv::message {

// Decodes the encoded words of a header value (RFC 2047, "=?charset?B|Q?text?="). The charset is
// not applied: the result holds the decoded bytes as they are, and the display edge chooses how
// to show them. Text around and between encoded words, blanks included, stays; a word with an
// encoding other than B or Q disappears; an unterminated word and everything after it stay as
// written. Decoded text is not scanned again for encoded words.
std::string DecodeHeaderWords(std::string_view text);

} // namespace pv::message
