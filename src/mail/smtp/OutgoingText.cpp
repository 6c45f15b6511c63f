/*
 * Prepares text for the wire. SingleLine blanks control bytes, and IsAscii tests for 7-bit text.
 * InOutgoingCharset first turns the text into UTF-8 through toUtf8, then tries to narrow it to
 * ISO-8859-1 with latin1Of, and keeps UTF-8 when any character lies above U+00FF.
 */
#include "mail/smtp/OutgoingText.h"

#include "mail/message/Charset.h"

#include <algorithm>
#include <optional>

namespace pv::smtp {
namespace {

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Covers 0x00 to 0x1F (tab, CR and LF among them) and DEL.
    return byte < 0x20 || byte == 0x7F;
}

// U+0000 to U+00FF take one or two bytes in UTF-8, the two-byte ones led by C2 or C3.
std::optional<std::string> latin1Of(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += utf8[i];
            continue;
        }
        // Any other byte of 0x80 or above, or a C2 or C3 lead that is the last byte, rejects the
        // whole text, which then goes out as UTF-8.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 == utf8.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(utf8[++i]);
        // The lead's low two bits and the next byte's low six bits form the character; for "é", C3
        // A9 gives (3 << 6) | 0x29 = 0xE9.
        out += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
    }
    return out;
}

} // namespace

std::string SingleLine(std::string_view text) {
    std::string line(text);
    std::replace_if(line.begin(), line.end(), isControl, ' ');
    return line;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

CharsetText InOutgoingCharset(std::string_view text) {
    std::string utf8 = message::toUtf8(text);
    if (auto latin1 = latin1Of(utf8))
        return {"ISO-8859-1", std::move(*latin1)};
    return {"UTF-8", std::move(utf8)};
}

} // namespace pv::smtp
