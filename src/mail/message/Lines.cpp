/*
 * Gathers the lines forEachLine finds, either as owned copies or as views that stay valid only as
 * long as the storage of `text`.
 */
#include "mail/message/Lines.h"

namespace pv::message {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    forEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::vector<std::string_view> splitLineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    forEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

} // namespace pv::message
