/*
 * Decodes one uuencoded data line: its first character gives the byte count, and each character
 * after it adds 6 bits, packed into bytes in order.
 */
#include "mail/message/UUDecode.h"

#include <algorithm>

namespace pv::message {
namespace {

constexpr int kInvalid = -1;

int uuValue(unsigned char c) {
    if (c == '`' || c == ' ')
        return 0;
    if (c >= '!' && c <= '_')
        return c - 32;
    return kInvalid;
}

} // namespace

bool uuDecodeLine(std::string_view line, std::string& out) {
    if (line.empty())
        return true;
    // Example: "#" is 35, less 32 gives a count of 3 bytes.
    const int count = uuValue(static_cast<unsigned char>(line[0]));
    if (count == kInvalid)
        return false;
    // A full line always carries 60 characters; a short one as many as it holds, at most 60.
    const std::size_t chars = std::min<std::size_t>(
        count == 45 ? 60 : std::min<std::size_t>(line.size() - 1, 60), line.size() - 1);
    unsigned char bytes[45] = {};
    unsigned bits = 0;
    int held = 0;
    int produced = 0;
    for (std::size_t i = 1; i <= chars; ++i) {
        const int value = uuValue(static_cast<unsigned char>(line[i]));
        if (value == kInvalid)
            return false;
        bits = (bits << 6) | unsigned(value);
        held += 6;
        // Four characters give 24 bits and so three bytes; 60 characters fill the 45-byte buffer
        // exactly.
        if (held >= 8) {
            held -= 8;
            bytes[produced++] = static_cast<unsigned char>(bits >> held);
            bits &= (1u << held) - 1;
        }
    }
    // A count beyond the decoded bytes appends the buffer's zeros; a count above 45 is cut to 45.
    out.append(reinterpret_cast<const char*>(bytes), std::size_t(std::min(count, 45)));
    return true;
}

} // namespace pv::message
