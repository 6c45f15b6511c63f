#include "mail/smtp/BodyEncoding.h"

#include "mail/message/Lines.h"
#include "mail/smtp/OutgoingText.h"

#include <algorithm>

namespace pv::smtp {
namespace {

constexpr std::size_t kMaxLine = 998;
// 76 characters an encoded line, the last of them the "=" of a soft break.
constexpr std::size_t kMaxEncodedLine = 76;

bool isSevenBitText(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '\t' || (byte >= 0x20 && byte < 0x7F);
}

bool isEightBit(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

bool needsEncoding(std::string_view line, bool eightBitAllowed) {
    return line.size() > kMaxLine || !std::all_of(line.begin(), line.end(), [&](char c) {
               return isSevenBitText(c) || (eightBitAllowed && isEightBit(c));
           });
}

// The byte as it stands in quoted-printable: itself when printable (blanks only inside the line),
// else "=" and two upper-case hex digits.
std::string encoded(unsigned char byte, bool last) {
    const bool blank = byte == ' ' || byte == '\t';
    if ((byte >= 33 && byte <= 126 && byte != '=') || (blank && !last))
        return std::string(1, static_cast<char>(byte));
    constexpr char kHex[] = "0123456789ABCDEF";
    return {'=', kHex[byte >> 4], kHex[byte & 0x0F]};
}

} // namespace

void AppendQuotedPrintable(std::string_view line, std::vector<std::string>& out) {
    std::string current;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool last = i + 1 == line.size();
        const std::string piece = encoded(static_cast<unsigned char>(line[i]), last);
        // The last line needs no room for a soft break.
        const std::size_t limit = last ? kMaxEncodedLine : kMaxEncodedLine - 1;
        if (current.size() + piece.size() > limit) {
            out.push_back(current + "=");
            current.clear();
        }
        current += piece;
    }
    out.push_back(current);
}

EncodedBody EncodeBody(const std::vector<std::string>& body, bool eightBitAllowed) {
    // Joined and split again, so that a line break inside an entry becomes a line of its own and
    // can neither end the DATA block early nor hide a bare CR.
    const CharsetText text = InOutgoingCharset(message::joinLines(body, true));
    EncodedBody result;
    result.charset = text.charset;
    std::vector<std::string_view> lines;
    message::forEachLine(text.bytes, [&](std::string_view line) { lines.push_back(line); });
    result.quotedPrintable = std::any_of(lines.begin(), lines.end(), [&](std::string_view line) {
        return needsEncoding(line, eightBitAllowed);
    });
    result.eightBit =
        !result.quotedPrintable && std::any_of(text.bytes.begin(), text.bytes.end(), isEightBit);
    for (const std::string_view line : lines) {
        if (result.quotedPrintable)
            AppendQuotedPrintable(line, result.lines);
        else
            result.lines.emplace_back(line);
    }
    return result;
}

} // namespace pv::smtp
