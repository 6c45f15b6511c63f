#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace pv::test {

// A TCP socket bound to 127.0.0.1 on a port that the system picks (not yet listening).
int bindLoopback(std::uint16_t& port);
// A blocking connection to this port of 127.0.0.1, or -1 when it is refused.
int connectLoopback(std::uint16_t port);

// A socket listening on 127.0.0.1 for a thread of its own, and the pipe that tells that thread to
// stop: its read end becomes readable once stop() is called. The destructor closes all three.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int fd() const { return fd_; }
    int stopFd() const { return stopRead_; }
    std::uint16_t port() const { return port_; }
    void stop();

private:
    int fd_ = -1;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    std::uint16_t port_ = 0;
};

// One accepted connection as the server's thread sees it. Every wait also ends when the server
// stops, and a client that stops reading never blocks it.
class ServerConnection {
public:
    ServerConnection(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}

    // Sends all the bytes; false when the client is gone or the server stops.
    bool send(const std::string& bytes);
    // The next line without its CR LF; nothing once the client has closed or the server stops.
    std::optional<std::string> readLine();

private:
    int fd_;
    int stopFd_;
    std::string input_;
};

// A listener on 127.0.0.1 with a port of its own and a thread of its own, which hands every
// connection, one at a time, to `serve` and closes it when `serve` returns. The destructor stops
// the thread: make it the last member of the server that owns it, so that the thread ends before
// the members `serve` uses.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(ServerConnection&)> serve);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return listener_.port(); }
    int connectionCount() const;
    // Blocks until `count` connections have ended on the server's side; false after `timeout`.
    bool waitUntilEnded(int count, std::chrono::milliseconds timeout) const;

private:
    void run();

    std::function<void(ServerConnection&)> serve_;
    LoopbackListener listener_;
    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    int connections_ = 0;
    int endedCount_ = 0;
    std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections for as long as the object lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace pv::test
