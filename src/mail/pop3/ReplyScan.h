#pragma once

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

// Reading a multi-line reply as its chunks arrive, from its status line on.
namespace pv::pop3 {

// What ends a multi-line reply.
inline constexpr std::string_view kReplyTerminator = "\r\n.\r\n";

// Watches the chunks for the terminator, also where two chunks (or more, when they are shorter
// than it) split it.
class TerminatorScan {
public:
    // True when the terminator ends in this chunk or earlier.
    bool feed(std::string_view chunk);

private:
    static constexpr std::size_t kKeep = kReplyTerminator.size() - 1;
    char tail_[kKeep] = {}; // the last bytes fed, as many as the terminator has but one
    std::size_t tailSize_ = 0;
};

// Cuts the chunks into the lines of the message the reply carries, so that a message of megabytes
// needs no second pass once it is complete. Lines end at CR LF, CR or LF, also where a chunk ends
// between CR and LF. The status line and the terminating "." line are not the message's, and
// every line that begins with "." and is longer than one character is one dot shorter.
class MessageLineCutter {
public:
    void feed(std::string_view chunk);
    // The message lines of everything fed, as views into `reply`, which holds those bytes.
    std::vector<std::string_view> lines(std::string_view reply) const;

private:
    struct Line {
        std::size_t start;
        std::size_t size;
    };

    void endLine(std::size_t end);

    std::deque<Line> ended_; // the status line first; a deque grows without moving what it holds
    std::size_t fed_ = 0;
    std::size_t lineStart_ = 0;
    bool dotted_ = false;  // the line under way begins with "."
    bool afterCr_ = false; // the last byte fed is a CR that ended a line; an LF next belongs to it
};

} // namespace pv::pop3
