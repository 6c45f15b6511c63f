#pragma once

#include <string>
#include <string_view>

namespace pv::message {

// Decodes one uuencoded data line and appends its bytes to `out`. The first character gives the
// byte count; the characters after it carry 6 bits each (backquote and blank are 0, "!" to "_"
// are 1 to 63). Returns false, appending nothing, when a character is outside that table.
bool uuDecodeLine(std::string_view line, std::string& out);

// Decodes the data lines of a uuencoded block: `lines` starts with the begin line, which is
// skipped, and decoding stops at the end of the lines, at a line "end" or at a line holding one
// backquote. Returns false when it met an invalid character; `out` then holds the bytes of the
// lines before that one.
template <class Lines> bool uuDecodeBlock(const Lines& lines, std::string& out) {
    bool first = true;
    for (const auto& line : lines) {
        if (first) {
            first = false;
            continue;
        }
        const std::string_view text(line);
        if (text == "end" || text == "`")
            break;
        if (!uuDecodeLine(text, out))
            return false;
    }
    return true;
}

} // namespace pv::message
