#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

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

} // namespace pv::message
