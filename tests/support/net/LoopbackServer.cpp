/*
 * Provides the loopback sockets that the fake servers in these tests use: binding to a port the
 * system picks, connecting, a listener with a stop pipe, and a server that accepts connections on
 * a thread of its own. Every blocking wait goes through waitFor, which polls the socket together
 * with the pipe's read end, so the single byte that stop() writes ends every wait.
 * LoopbackServer::run accepts one client at a time, wraps it in a ServerConnection for serve_,
 * closes it afterwards, and counts starts and ends under mutex_, signalling ended_ for
 * waitUntilEnded. RefusingPort binds but never listens, so connections to its port are refused.
 */
#include "net/LoopbackServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace pv::test {

namespace {

[[noreturn]] void failSystem(const std::string& what) {
    throw std::runtime_error("Loopback server: " + what + " failed (errno " +
                             std::to_string(errno) + ")");
}

// Waits until `fd` is ready for `events`; false when the server stops first.
bool waitFor(int fd, short events, int stopFd) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Nothing ever reads the stop byte, so once stop() has written it the pipe stays readable
        // and this wait, and every later one, returns false; a hang-up or error on `fd` returns
        // true and the following read or send reports it.
        return fds[1].revents == 0;
    }
}

} // namespace

int bindLoopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        failSystem("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so bind takes a free port and getsockname reads back which one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        failSystem("bind");
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool ServerConnection::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (!waitFor(fd_, POLLOUT, stopFd_))
            return false;
        const auto sent =
            ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN means the buffer filled again after poll; loop back to poll.
        if (sent < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

std::optional<std::string> ServerConnection::readLine() {
    // Reads until a whole line is buffered; bytes after it stay in input_, so pipelined commands
    // come out one per call.
    for (auto end = input_.find("\r\n"); end == std::string::npos; end = input_.find("\r\n")) {
        if (!waitFor(fd_, POLLIN, stopFd_))
            return std::nullopt;
        char buffer[4096];
        const auto got = ::read(fd_, buffer, sizeof buffer);
        // Zero means the client closed; a last line without CR LF is never returned.
        if (got <= 0)
            return std::nullopt;
        input_.append(buffer, static_cast<std::size_t>(got));
    }
    const auto end = input_.find("\r\n");
    std::string line = input_.substr(0, end);
    // Drops the line and its two CR LF bytes: "USER a\r\nPASS b\r\n" yields "USER a" and keeps
    // "PASS b\r\n".
    input_.erase(0, end + 2);
    return line;
}

int connectLoopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

LoopbackListener::LoopbackListener() {
    fd_ = bindLoopback(port_);
    // A backlog of 8 lets clients queue while serve_ is busy with an earlier connection.
    if (::listen(fd_, 8) != 0)
        failSystem("listen");
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        failSystem("pipe");
    stopRead_ = pipeEnds[0];
    stopWrite_ = pipeEnds[1];
}

LoopbackListener::~LoopbackListener() {
    ::close(fd_);
    ::close(stopRead_);
    ::close(stopWrite_);
}

void LoopbackListener::stop() {
    const char stop = 'x';
    (void)!::write(stopWrite_, &stop, 1);
}

LoopbackServer::LoopbackServer(std::function<void(ServerConnection&)> serve)
    : serve_(std::move(serve)), thread_([this] { run(); }) {}

LoopbackServer::~LoopbackServer() {
    // Must come before join, or run stays blocked in poll and join never returns.
    listener_.stop();
    thread_.join();
}

int LoopbackServer::connectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool LoopbackServer::waitUntilEnded(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, timeout, [&] { return endedCount_ >= count; });
}

void LoopbackServer::run() {
    while (waitFor(listener_.fd(), POLLIN, listener_.stopFd())) {
        const int client = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Without TCP_NODELAY, small answers and split pieces could be held back and joined.
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        {
            std::lock_guard lock(mutex_);
            // Counted before serve_ runs, so connectionCount rises as soon as a connection is
            // taken.
            ++connections_;
        }
        ServerConnection connection(client, listener_.stopFd());
        serve_(connection);
        ::close(client);
        {
            std::lock_guard lock(mutex_);
            // Counted after close, so waitUntilEnded returns only once the server's side is
            // closed.
            ++endedCount_;
        }
        ended_.notify_all();
    }
}

RefusingPort::RefusingPort() {
    fd_ = bindLoopback(port_);
}

RefusingPort::~RefusingPort() {
    ::close(fd_);
}

} // namespace pv::test
