#pragma once

#include <string>
#include <string_view>

namespace pv::platform {

// The MIME type registered on this system for a file name's extension ("report.pdf" ->
// "application/pdf"), or "application/octet-stream" when the extension is unknown or missing.
std::string mimeTypeForFileName(std::string_view fileName);

} // namespace pv::platform
