#pragma once

#include "mail/message/MimeHeaders.h"

#include <memory>
#include <string_view>
#include <vector>

namespace pv::message {

// A text in one block with its lines as views into it, so that a message of megabytes is not
// copied line by line. A message shares it with the attachments still to be decoded from it.
class LinedText {
public:
    // `owner` keeps `text` readable (a string, a mapped file); `split` cuts the text into lines,
    // views into the text it is handed.
    template <class Split>
    LinedText(std::shared_ptr<const void> owner, std::string_view text, Split split)
        : owner_(std::move(owner)), lines_(split(text)) {}

    LineSpan lines() const { return lines_; }

private:
    std::shared_ptr<const void> owner_;
    std::vector<std::string_view> lines_;
};

} // namespace pv::message
