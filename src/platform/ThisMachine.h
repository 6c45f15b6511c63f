#pragma once

#include <string_view>

namespace pv::platform {

// Whether a host name or address means this machine: "localhost" and the names under
// ".localhost" (RFC 6761), an address of 127.0.0.0/8, or ::1. Told from the text alone, without a
// lookup: what a password sent there in plain text never crosses is a network.
bool isThisMachine(std::string_view host);

} // namespace pv::platform
