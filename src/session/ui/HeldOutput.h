#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pv::session {

// What the header fetch shows (log lines, rows, progress), in the order the one-by-one fetch
// shows it. A DELE sent ahead of its reply holds back all that comes after it until the reply is
// judged: released when the server took the DELE, dropped when it refused it. So the window never
// shows more than the one-by-one fetch would have shown while it waited for that reply, yet the
// commands and replies after it need not wait.
class HeldOutput {
public:
    // A DELE sent ahead: the message and the client's ticket for its reply.
    struct Gate {
        std::uint32_t message;
        std::size_t ticket;
    };

    // Shows now, or once every DELE sent ahead before it is judged.
    template <class Effect> void show(Effect&& effect) {
        if (held_.empty())
            effect();
        else
            held_.back().effects.emplace_back(std::forward<Effect>(effect));
    }
    // What is shown from here on waits for this DELE's verdict.
    void holdUntilJudged(Gate gate) { held_.push_back({gate, {}}); }
    // The earliest DELE not judged yet.
    std::optional<Gate> firstGate() const;
    // The earliest DELE was taken by the server: shows what it held back, up to the next one.
    void release();

private:
    struct Held {
        Gate gate;
        std::vector<std::function<void()>> effects;
    };
    std::deque<Held> held_;
};

} // namespace pv::session
