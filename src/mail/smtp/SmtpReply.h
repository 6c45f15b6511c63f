#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pv::smtp {

// The reply code of a reply line: the decimal value of its leading digits, at most ten of them;
// 0 when the line does not begin with a digit.
long ReplyCode(std::string_view line);

// True for a line that another line of the same reply follows (RFC 5321 4.2.1: "-" after the
// code; older servers also began continuation lines with a blank).
bool IsContinuation(std::string_view line);

// The line without its CR LF (or bare LF).
std::string_view WithoutLineEnd(std::string_view line);

// Received bytes, handed out line by line. Holds at most kCapacity bytes: a reply line that does
// not end within them is no SMTP reply (RFC 5321 allows 512 octets).
class LineBuffer {
public:
    static constexpr std::size_t kCapacity = 64 * 1024;

    // The next line up to and including its LF, or nothing while no LF has arrived.
    std::optional<std::string> takeLine();
    void add(std::string_view bytes) { pending_.append(bytes); }
    // How many more bytes it takes; 0 when it is full without a whole line.
    std::size_t room() const { return kCapacity - std::min(kCapacity, pending_.size()); }
    void clear() { pending_.clear(); }
    bool empty() const { return pending_.empty(); }

private:
    std::string pending_;
};

} // namespace pv::smtp
