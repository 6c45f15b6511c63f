#pragma once

#include <chrono>

namespace pv::platform {

// Lets the user interface handle its pending events (repaints, clicks, the Cancel button) from
// inside a running command. Protocol code calls it before its commands and receives (paced by an
// EventPacer where they follow each other quickly); it does nothing where there is no application
// object.
void processPendingEvents();

// For loops of many quick steps (the receives of a large message), where a pass through the event
// loop before every step would cost more than the steps: due() says when the interval since the
// last time it said so has passed. That is still often enough for the window to feel responsive.
class EventPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{10};

    bool due() {
        const auto now = Clock::now();
        if (now - last_ < kInterval)
            return false;
        last_ = now;
        return true;
    }

private:
    Clock::time_point last_ = Clock::now();
};

} // namespace pv::platform
