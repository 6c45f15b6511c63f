#pragma once

#include <string>
#include <string_view>

namespace pv::platform {

// Saves a file the user chose: the bytes go to a temporary file beside the target, which replaces
// the target only once it is complete, so a failed save (a full disk, a folder that cannot be
// written) leaves an existing file as it was. Returns an empty text on success, else the reason.
std::string saveFileReplacing(const std::string& path, std::string_view bytes);

// A file name from a message, made safe to propose in a save dialog: no folder separators, no
// control characters, no leading dots or blanks (no hidden file, no way up a folder).
std::string safeFileName(std::string_view name);

// Text whose lines are separated by LF, as a text file writes it: every line ended by CR LF.
std::string crlfText(std::string_view text);

} // namespace pv::platform
