#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pv::message {

// Collects the text that htmlToText reads out of markup. Blanks wait until a visible character
// shows whether they separate words, line ends until one shows how many are wanted; so no line
// starts or ends with a blank and no text starts or ends with an empty line.
class HtmlTextWriter {
public:
    // Character data; blanks (HTML's five) collapse unless inside <pre>.
    void text(std::string_view chars);
    // Text as it stands, as one word.
    void word(std::string_view chars);
    // Text right after the last character written; blanks and line ends still wait.
    void attach(std::string_view chars) { out_ += chars; }
    void space() { pendingSpace_ = true; }
    bool spacePending() const { return pendingSpace_; }
    // Ends the line with at least `newlines` line ends (2 leaves an empty line).
    void breakLine(int newlines);
    // One line end more, as <br> gives.
    void addLineEnd();

    std::size_t size() const { return out_.size(); }
    // What was written from `start` on.
    std::string_view since(std::size_t start) const;
    // The text, lines ended by LF; the writer is empty afterwards.
    std::string finish();

    int preformatted = 0; // depth of <pre> elements

private:
    void flush();

    std::string out_;
    int pendingNewlines_ = 0;
    bool pendingSpace_ = false;
};

} // namespace pv::message
