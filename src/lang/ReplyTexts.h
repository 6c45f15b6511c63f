#pragma once

#include "lang/Language.h"

#include <string_view>

namespace pv::lang {

// The reply composer's sender box names no stored outgoing server (followed by what it holds, in
// quotes): nothing is sent.
std::string_view noSuchOutgoingServer(Language language);

// A file the viewer or the log window was to save could not be written; English in both.
inline constexpr char kCannotSaveFile[] = "Cannot save to specified file.";

// The composer's outcome lines and boxes, English in both languages.
inline constexpr std::string_view kSmtpMessageSent = "SMTP: Message sent";
inline constexpr std::string_view kSmtpErrorDisconnecting = "SMTP: Error in disconnecting";
inline constexpr std::string_view kSmtpConnectionFailed = "SMTP: Connection Failed";
inline constexpr std::string_view kSmtpInvalidHost = "SMTP: Invalid Host";
inline constexpr std::string_view kSmtpAuthenticationFailed = "SMTP: Authentication Failed";
inline constexpr std::string_view kSmtpNoConnecting = "SMTP: No connecting possible";

} // namespace pv::lang
