#pragma once

#include <ctime>
#include <string>

namespace pv::smtp {

// A Date header value (RFC 5322 3.3), "Fri, 07 Mar 2025 14:05:09 +0100", for the moment `when`
// seen from a zone `offsetSeconds` east of UTC. Names are English whatever the locale.
std::string MailDate(std::time_t when, long offsetSeconds);

// The current moment in the local zone.
std::string CurrentMailDate();

} // namespace pv::smtp
