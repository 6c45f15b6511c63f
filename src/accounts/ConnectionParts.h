#pragma once

#include "platform/Transport.h"

#include <cstdint>
#include <string>
#include <string_view>

// The parts of a stored record (an account, an SMTP server) that say how its server is reached.
namespace pv::accounts {

// The security choice as stored: "tls", "starttls" or "none".
std::string_view securityText(platform::Security security);
// A text that no writer of ours wrote reads as SSL/TLS, which can only fail closed.
platform::Security securityFromText(std::string_view text);

// A stored port: its number, or `otherwise` for a text that is no port number (1 to 65535).
std::uint16_t portFromText(std::string_view text, std::uint16_t otherwise);

} // namespace pv::accounts
