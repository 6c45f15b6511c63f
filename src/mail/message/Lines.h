#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace pv::message {

// The first CR or LF in [p, end), or end. `lf` keeps the next LF from one call to the next (start
// with nullptr), so that text with CRs alone is not rescanned to its end for every line.
inline const char* findLineEnd(const char* p, const char* end, const char*& lf) {
    if (!lf || lf < p) {
        lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!lf)
            lf = end;
    }
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t(lf - p)));
    return cr ? cr : lf;
}

// Calls f(line) for every line of `text`. A line ends at CR LF, CR or LF; text after the last line
// end is a last line, and a line end at the very end of the text adds no empty line.
template <class F> void forEachLine(std::string_view text, F&& f) {
    const char* p = text.data();
    const char* end = p + text.size();
    const char* lf = nullptr;
    while (p != end) {
        const char* lineEnd = findLineEnd(p, end, lf);
        f(std::string_view(p, std::size_t(lineEnd - p)));
        p = lineEnd == end ? end : lineEnd + 1;
        if (lineEnd != end && *lineEnd == '\r' && p != end && *p == '\n')
            ++p;
    }
}

std::vector<std::string> splitLines(std::string_view text);
std::vector<std::string_view> splitLineViews(std::string_view text);

// The lines joined by CR LF, with a CR LF after the last line when `finalBreak`.
template <class Lines> std::string joinLines(const Lines& lines, bool finalBreak) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += std::string_view(line).size() + 2;
    std::string text;
    text.reserve(size);
    bool first = true;
    for (const auto& line : lines) {
        if (!first)
            text += "\r\n";
        first = false;
        text += std::string_view(line);
    }
    if (finalBreak && !first)
        text += "\r\n";
    return text;
}

} // namespace pv::message
