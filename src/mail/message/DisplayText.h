#pragma once

#include <QString>
#include <string_view>

namespace pv::message {

// Row texts: what the decoder gives (sender, subject) is always UTF-8; the rest are bytes as the
// server sent them, shown as UTF-8 when they are valid UTF-8, else as Latin-1, so no byte is lost
// or replaced.
QString toDisplayText(std::string_view bytes);

} // namespace pv::message
