#pragma once

#include "net/LoopbackServer.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace pv::test {

// A TCP relay on 127.0.0.1 in front of a server on 127.0.0.1 that holds every byte for a fixed
// time in each direction, as a distant network does: bytes one side sends at t reach the other at
// t + delay, in order. Only the latency is added, not a bandwidth: the relay reads whatever comes
// at once and keeps it until it is due, however much that is. Each connection accepted gets one of
// its own to the server; a side that ends its sending (shutdown or close) is passed on after the
// delay as well. In a thread of its own; the destructor stops it and closes every connection.
class DelayProxy {
public:
    DelayProxy(std::uint16_t serverPort, std::chrono::microseconds oneWayDelay);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    std::uint16_t port() const { return listener_.port(); }

private:
    void run();

    std::uint16_t serverPort_;
    std::chrono::microseconds delay_;
    LoopbackListener listener_;
    std::thread thread_;
};

} // namespace pv::test
