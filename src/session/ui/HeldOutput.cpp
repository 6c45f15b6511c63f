/*
 * Keeps a queue of held effect batches, each behind one DELE gate.
 */
#include "session/ui/HeldOutput.h"

namespace pv::session {

std::optional<HeldOutput::Gate> HeldOutput::firstGate() const {
    if (held_.empty())
        return std::nullopt;
    return held_.front().gate;
}

void HeldOutput::release() {
    if (held_.empty())
        return;
    // The batch is moved out and popped before running, so effects calling show see the queue
    // already advanced.
    std::vector<std::function<void()>> effects = std::move(held_.front().effects);
    held_.pop_front();
    for (const std::function<void()>& effect : effects)
        effect();
}

} // namespace pv::session
