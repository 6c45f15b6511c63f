#pragma once

#include "lang/Language.h"

#include <string_view>

namespace pv::lang {

// The outgoing server window's messages read the same in every language.
inline constexpr std::string_view kEnterDescription = "Please enter a description";
inline constexpr std::string_view kEnterServerName = "Please enter a server name";
inline constexpr std::string_view kEnterValidAddress = "Please enter a valid e-mail address";
inline constexpr std::string_view kServerExists = "Server already exists";

// "|" separates the parts of a stored server, so no field of one may hold it.
std::string_view smtpSeparatorRefused(Language language);

// The port of a server is a number from 1 to 65535.
std::string_view smtpPortRefused(Language language);

} // namespace pv::lang
