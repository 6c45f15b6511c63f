#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pv::session {

// A size text that is not a decimal byte count (the server's LIST or STAT reply was garbled). It
// ends the command that asked for the size.
class SizeFormatError : public std::runtime_error {
public:
    explicit SizeFormatError(std::string_view text);
};

// One row text from a raw header, or a formatted byte count:
//   "ADate"    -> "07 Dec 2026" or "---"
//   "ASender"  -> first line of the From value or "---"
//   "ATo"      -> first line of the To value or "No recipient"
//   "ASubject" -> first line of the Subject value, "---" when that line holds "Date: "
//   "ASize"    -> a decimal byte count as "512 Byte", "20 KByte", "1.3 MByte" ("" for "")
// Any other selector gives an empty text. Labels are searched anywhere in the header without
// regard to case, so "TO:" also finds Delivered-To and Reply-To. Throws SizeFormatError for an
// "ASize" text holding anything but digits.
std::string HeaderField(std::string_view selector, std::string_view text);

} // namespace pv::session
