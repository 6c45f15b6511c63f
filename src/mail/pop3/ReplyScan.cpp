/*
 * Scans a multi-line POP3 reply chunk by chunk. TerminatorScan only reports whether the terminator
 * has come, keeping the last four bytes between calls. MessageLineCutter records each line as an
 * offset and a length within all the bytes fed, and later gives out views into the buffer that
 * holds those bytes. Both need the chunks of one reply in order, from its status line on.
 */
#include "mail/pop3/ReplyScan.h"

#include "mail/message/Lines.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pv::pop3 {

bool TerminatorScan::feed(std::string_view chunk) {
    // Where this chunk meets those before it.
    char seam[2 * kKeep];
    // The seam joins up to four bytes kept from earlier chunks with this chunk's first four, which
    // covers every terminator whose dot sits at chunk index 0 or 1.
    const std::size_t head = std::min(chunk.size(), kKeep);
    std::memcpy(seam, tail_, tailSize_);
    std::copy_n(chunk.begin(), head, seam + tailSize_);
    const std::string_view joined(seam, tailSize_ + head);
    bool found = joined.find(kReplyTerminator) != std::string_view::npos;
    // Within the chunk, from its dots: a message has few, while every line has its CR.
    for (std::size_t dot = chunk.find('.', 2); !found && dot != std::string_view::npos;
         dot = chunk.find('.', dot + 1))
        found = chunk.substr(dot - 2, kReplyTerminator.size()) == kReplyTerminator;
    // Keeps the last four bytes fed: a terminator that the in-chunk scan misses, because it runs
    // past the chunk's end, begins within them, so the next call's seam finds it.
    const std::string_view last =
        chunk.size() >= kKeep ? chunk.substr(chunk.size() - kKeep)
                              : joined.substr(joined.size() - std::min(joined.size(), kKeep));
    std::memcpy(tail_, last.data(), last.size());
    tailSize_ = last.size();
    return found;
}

void MessageLineCutter::feed(std::string_view chunk) {
    const std::size_t base = fed_;
    fed_ += chunk.size();
    const char* const begin = chunk.data();
    const char* const end = begin + chunk.size();
    const char* p = begin;
    // A CR at the end of the last chunk already ended its line; an LF first in this chunk
    // completes that CR LF and is skipped.
    if (afterCr_ && p != end) {
        afterCr_ = false;
        if (*p == '\n')
            lineStart_ = base + std::size_t(++p - begin);
    }
    const char* lf = nullptr;
    while (p != end) {
        // Set only at a line's first byte, so it still holds for a line that runs on across
        // chunks.
        if (lineStart_ == base + std::size_t(p - begin))
            dotted_ = *p == '.';
        const char* lineEnd = message::findLineEnd(p, end, lf);
        if (lineEnd == end)
            break; // the line goes on in the next chunk
        endLine(base + std::size_t(lineEnd - begin));
        p = lineEnd + 1;
        const bool cr = *lineEnd == '\r';
        if (cr && p == end)
            afterCr_ = true;
        else if (cr && *p == '\n')
            ++p;
        lineStart_ = base + std::size_t(p - begin);
    }
}

void MessageLineCutter::endLine(std::size_t end) {
    const std::size_t size = end - lineStart_;
    // The lone "." of the terminator stays as it is; "..x" becomes ".x".
    if (dotted_ && size >= 2)
        ended_.push_back({lineStart_ + 1, size - 1});
    else
        ended_.push_back({lineStart_, size});
}

std::vector<std::string_view> MessageLineCutter::lines(std::string_view reply) const {
    // The last line is the terminator, whether or not a line end follows it.
    const std::size_t last =
        lineStart_ < fed_ || ended_.empty() ? ended_.size() : ended_.size() - 1;
    if (reply.size() < fed_)
        throw std::out_of_range("The reply is shorter than what was cut.");
    std::vector<std::string_view> lines;
    // An unfinished line is a terminator without its line end; otherwise the last ended line is
    // the terminator. Example: "+OK\r\n.\r\n" ends two lines, the status line and ".", so last is
    // 1 and no line comes back.
    if (last < 2)
        return lines;
    lines.reserve(last - 1);
    const auto end = ended_.begin() + std::ptrdiff_t(last);
    // The first is the status line.
    for (auto line = ended_.begin() + 1; line != end; ++line)
        lines.emplace_back(reply.data() + line->start, line->size);
    return lines;
}

} // namespace pv::pop3
