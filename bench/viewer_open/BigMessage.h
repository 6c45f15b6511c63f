#pragma once

#include <cstddef>
#include <string>

namespace pv::bench {

// One large message as a mail client sends it: a quoted-printable UTF-8 text part and a base64
// attachment of random bytes (so nothing about it compresses), 76-character lines, CR LF ends.
struct BigMessage {
    std::string raw;
    std::string subject;
    std::string text; // the text part decoded, its lines joined by '\n', as the viewer shows it
    std::string attachmentName;
    std::size_t attachmentBytes = 0; // decoded
};

// An attachment of `attachmentBytes` (a third more as base64) and a text part of about
// `textBytes` as sent.
BigMessage makeBigMessage(std::size_t attachmentBytes, std::size_t textBytes);

} // namespace pv::bench
