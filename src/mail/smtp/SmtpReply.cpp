/*
 * Parses SMTP reply lines and splits received bytes into lines. A reader takes lines from
 * LineBuffer, strips their ends, then reads each line's code and whether more lines of the reply
 * follow.
 */
#include "mail/smtp/SmtpReply.h"

#include <algorithm>

namespace pv::smtp {

long ReplyCode(std::string_view line) {
    long code = 0;
    // "250-PIPELINING" gives 250; the first non-digit ends the number.
    for (std::size_t i = 0; i < line.size() && i < 10; ++i) {
        if (line[i] < '0' || line[i] > '9')
            break;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

bool IsContinuation(std::string_view line) {
    return line.starts_with(' ') || (line.size() > 3 && line[3] == '-');
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

std::optional<std::string> LineBuffer::takeLine() {
    const auto lf = pending_.find('\n');
    if (lf == std::string::npos)
        return std::nullopt;
    // Later lines stay queued for the next call.
    std::string line = pending_.substr(0, lf + 1);
    pending_.erase(0, lf + 1);
    return line;
}

} // namespace pv::smtp
