#pragma once

#include "support/MinimalPop3Client.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pv::bench {

struct SessionSetup {
    std::uint16_t port = 0;
    std::string user;
    int messages = 0;
    int expectedFiltered = 0;
    bool pipelining = true; // the setting "Pipelining"; "0" sends one command at a time
    bool measureMemory = false;
};

struct SessionRun {
    Timing timing{};
    std::size_t heldHeaderBytes = 0; // the raw headers that both lists hold after the fetch
    // Peak resident memory during the fetch, and resident memory at its end, over the resident
    // memory at Connect (measureMemory).
    std::size_t peakGrowthBytes = 0;
    std::size_t endGrowthBytes = 0;
};

// A freshly started program (so that every fetch starts from the same window) connects with a
// quick connection and fetches every header into the real main window, shown offscreen: timed
// from Connect until the header loop has ended. Restore (RSET, QUIT) follows, untimed, so the
// mailbox stays as it is. Throws when the lists do not end as the rules say.
SessionRun sessionFetch(const SessionSetup& setup);

} // namespace pv::bench
