/*
 * Holds blanks and line ends back until a visible character arrives. The input calls only record
 * them, and flush writes them just before that character, so breaks pending at the very start are
 * dropped and finish trims any left at the end.
 */
#include "mail/message/HtmlTextWriter.h"

#include <algorithm>
#include <utility>

namespace pv::message {
namespace {

// At most two empty lines in a row, however many breaks the markup asks for.
constexpr int kMaxNewlines = 3;

bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

void HtmlTextWriter::text(std::string_view chars) {
    for (const char c : chars) {
        if (preformatted > 0) {
            if (c == '\r')
                continue;
            flush();
            out_ += c;
        } else if (isHtmlSpace(c)) {
            pendingSpace_ = true;
        } else {
            flush();
            out_ += c;
        }
    }
}

void HtmlTextWriter::word(std::string_view chars) {
    flush();
    out_ += chars;
}

void HtmlTextWriter::breakLine(int newlines) {
    // Raises the pending count to `newlines` but never lowers it, and caps it at three: pending 1
    // with breakLine(2) gives 2, while pending 2 with breakLine(1) stays 2.
    pendingNewlines_ = std::clamp(newlines, pendingNewlines_, kMaxNewlines);
}

void HtmlTextWriter::addLineEnd() {
    pendingNewlines_ = std::min(pendingNewlines_ + 1, kMaxNewlines);
}

std::string_view HtmlTextWriter::since(std::size_t start) const {
    return std::string_view(out_).substr(std::min(start, out_.size()));
}

std::string HtmlTextWriter::finish() {
    while (!out_.empty() && (out_.back() == '\n' || out_.back() == ' '))
        out_.pop_back();
    pendingNewlines_ = 0;
    pendingSpace_ = false;
    return std::exchange(out_, {});
}

void HtmlTextWriter::flush() {
    if (!out_.empty() && pendingNewlines_ > 0) {
        int trailing = 0;
        // Line ends already written, as <pre> text writes them, count toward those pending: output
        // ending in one LF with 2 pending gets only one more. Pending line ends win over a pending
        // blank, which is then dropped.
        for (auto it = out_.rbegin();
             it != out_.rend() && *it == '\n' && trailing < pendingNewlines_; ++it)
            ++trailing;
        for (; trailing < pendingNewlines_; ++trailing)
            out_ += '\n';
    } else if (!out_.empty() && pendingSpace_ && out_.back() != '\n') {
        out_ += ' ';
    }
    pendingNewlines_ = 0;
    pendingSpace_ = false;
}

} // namespace pv::message
