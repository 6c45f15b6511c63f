#pragma once

#include <string>

namespace pv::session {

// What one row of a message list stands for. The raw header travels with its row, so sorting or
// moving a row to the deleted list never separates the two.
struct HeaderSummary {
    std::string number;  // POP3 message number in decimal, the "Nr" column
    std::string size;    // HeaderField("ASize", ...) or "-"
    std::string date;    // "07 Dec 2026", "---" or "-"
    std::string sender;  // first line of From, encoded words decoded, "---" or "-"
    std::string subject; // first line of Subject, encoded words decoded, "---" or "-"
    std::string header;  // the raw header as fetched (CR LF lines); one blank in count-only mode
};

} // namespace pv::session
