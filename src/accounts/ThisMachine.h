#pragma once

#include <string_view>

namespace pv::accounts {

// Whether a host name or address means this machine: "localhost" (and names under .localhost),
// an address of 127.0.0.0/8 or ::1. A password sent there in plain text never crosses a network.
bool isThisMachine(std::string_view host);

} // namespace pv::accounts
