#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pv::message {

// A size text that is not a decimal byte count (the server's LIST or STAT reply was garbled). It
// ends the command that asked for the size.
class SizeFormatError : public std::runtime_error {
public:
    explicit SizeFormatError(std::string_view text);
};

// One row text from a raw header, or a formatted byte count:
//   "ADate"    -> "07 Dec 2026" or "---"
//   "ASender"  -> the From value or "---"
//   "ATo"      -> the To value or "No recipient"
//   "ASubject" -> the Subject value or "---"
//   "ASize"    -> a decimal byte count as "512 Byte", "20 KByte", "1.3 MByte" ("" for "")
// Any other selector gives an empty text. A field is the first header line whose name is the
// label itself, in any letter case (Delivered-To, X-Envelope-From or Resent-Date do not count);
// a folded value is unfolded and trimmed. An empty value, or one longer than 225 characters,
// gives the placeholder. Values stay undecoded. Throws SizeFormatError for an "ASize" text
// holding anything but digits.
std::string HeaderField(std::string_view selector, std::string_view text);

// The same row texts, for reading several of them from one raw header: its lines are split once.
// Keeps views into the header, which must outlive it.
class HeaderFields {
public:
    explicit HeaderFields(std::string_view header);
    // HeaderField(selector, header) for "ADate", "ASender", "ATo" and "ASubject"; empty for any
    // other selector.
    std::string get(std::string_view selector) const;

private:
    std::vector<std::string_view> lines_;
};

} // namespace pv::message
