#pragma once

#include <string_view>

namespace pv::accounts {

// Whether a refused login says the account is only locked or the server only busy for now
// (RFC 2449 / RFC 3206 response codes "[IN-USE]", "[LOGIN-DELAY]", "[SYS/TEMP]"), so that the
// stored password is not to blame and must be kept. The reply may start with "-ERR" or directly
// with the code; a refusal without such a code is not temporary.
bool isTemporaryRefusal(std::string_view reply);

} // namespace pv::accounts
