#pragma once

#include <string>
#include <string_view>

namespace pv::message {

// Decodes the encoded words of a header value (RFC 2047, "=?charset?B|Q?text?=") to UTF-8. Each
// word is read in its own charset (a language tag after "*" is ignored); adjacent words of one
// charset are read together, so a character split between them stays whole. Blanks between two
// encoded words go (RFC 2047 6.2); other text around them stays, read as UTF-8 when it is valid
// UTF-8 and as windows-1252 otherwise. A word with an encoding other than B or Q disappears; an
// unterminated word and everything after it stay as written. Decoded text is not scanned again
// for encoded words.
std::string DecodeHeaderWords(std::string_view text);

} // namespace pv::message
