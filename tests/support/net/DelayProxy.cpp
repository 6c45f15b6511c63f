#include "net/DelayProxy.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace pv::test {

namespace {

using Clock = std::chrono::steady_clock;

// One side's bytes are read in pieces of this size, at most this many before the relay turns to
// what is due again: a side that sends without pause must not hold up the other direction.
constexpr std::size_t kReadPiece = 256 * 1024;
constexpr int kReadsPerTurn = 16;

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Bytes read from one side at one moment, due at the other side `delay` later; empty bytes stand
// for the end of that side's sending.
struct Chunk {
    Clock::time_point due;
    std::string bytes;
};

// One direction of a relayed connection: what `from` sent, on its way to `to`.
class Direction {
public:
    Direction(int from, int to) : from_(from), to_(to) {}

    // Takes what `from` has sent, due at `due`; a reset counts as the end of its sending.
    void read(Clock::time_point due, std::string& buffer) {
        for (int turn = 0; turn < kReadsPerTurn && !ended_; ++turn) {
            const auto got = ::recv(from_, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            ended_ = got <= 0;
            queue_.push_back({due, ended_ ? std::string() : buffer.substr(0, std::size_t(got))});
        }
    }

    // Writes to `to` what is due by `now`; false when `to` is gone.
    bool deliver(Clock::time_point now) {
        blocked_ = false;
        while (!queue_.empty() && queue_.front().due <= now) {
            const std::string& bytes = queue_.front().bytes;
            if (bytes.empty()) {
                ::shutdown(to_, SHUT_WR);
                queue_.pop_front();
                passedOnEnd_ = true;
                continue;
            }
            const auto sent = ::send(to_, bytes.data() + written_, bytes.size() - written_,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                blocked_ = true;
                return true;
            }
            if (sent < 0)
                return false;
            written_ += std::size_t(sent);
            if (written_ == bytes.size()) {
                queue_.pop_front();
                written_ = 0;
            }
        }
        return true;
    }

    // The descriptors to wait on (-1: none): `from` while it may still send, `to` while a due
    // chunk waits for room there.
    int readable() const { return ended_ ? -1 : from_; }
    int writable() const { return blocked_ ? to_ : -1; }
    // When the next chunk is due, unless it is due already and waits for room.
    std::optional<Clock::time_point> nextDue() const {
        if (blocked_ || queue_.empty())
            return std::nullopt;
        return queue_.front().due;
    }
    bool finished() const { return passedOnEnd_; }

private:
    int from_;
    int to_;
    std::deque<Chunk> queue_;
    std::size_t written_ = 0; // of the first chunk
    bool ended_ = false;
    bool blocked_ = false;
    bool passedOnEnd_ = false;
};

// A client's connection and the one to the server made for it.
struct Link {
    Link(int clientFd, int serverFd)
        : client(clientFd), server(serverFd), up(clientFd, serverFd), down(serverFd, clientFd) {}
    ~Link() {
        ::close(client);
        ::close(server);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    int client;
    int server;
    Direction up;
    Direction down;
};

// Relayed bytes go out at once: Nagle's wait would add latency of its own.
void prepare(int fd) {
    setNonBlocking(fd);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

timespec until(Clock::time_point wake, Clock::time_point now) {
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::max(wake - now, Clock::duration::zero()));
    return {static_cast<std::time_t>(wait.count() / 1'000'000'000),
            static_cast<long>(wait.count() % 1'000'000'000)};
}

} // namespace

DelayProxy::DelayProxy(std::uint16_t serverPort, std::chrono::microseconds oneWayDelay)
    : serverPort_(serverPort), delay_(oneWayDelay) {
    // A client that gives up before it is accepted must not leave the relay waiting in accept.
    setNonBlocking(listener_.fd());
    thread_ = std::thread([this] { run(); });
}

DelayProxy::~DelayProxy() {
    listener_.stop();
    thread_.join();
}

void DelayProxy::run() {
    std::list<Link> links;
    std::vector<pollfd> fds;
    std::string buffer(kReadPiece, '\0');
    for (;;) {
        const Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> wake;
        fds.assign({{listener_.stopFd(), POLLIN, 0}, {listener_.fd(), POLLIN, 0}});
        for (auto link = links.begin(); link != links.end();) {
            if (!link->up.deliver(now) || !link->down.deliver(now) ||
                (link->up.finished() && link->down.finished())) {
                link = links.erase(link);
                continue;
            }
            for (const Direction* direction : {&link->up, &link->down}) {
                fds.push_back({direction->readable(), POLLIN, 0});
                fds.push_back({direction->writable(), POLLOUT, 0});
                if (const auto due = direction->nextDue())
                    wake = std::min(wake.value_or(*due), *due);
            }
            ++link;
        }
        const timespec timeout = until(wake.value_or(now), now);
        if (::ppoll(fds.data(), fds.size(), wake ? &timeout : nullptr, nullptr) < 0 &&
            errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;
        const Clock::time_point due = Clock::now() + delay_;
        std::size_t index = 2;
        for (Link& link : links) {
            for (Direction* direction : {&link.up, &link.down}) {
                if (fds[index].revents != 0)
                    direction->read(due, buffer);
                index += 2;
            }
        }
        if (fds[1].revents != 0) {
            const int client = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client < 0 ? -1 : connectLoopback(serverPort_);
            if (server < 0 && client >= 0)
                ::close(client);
            if (server >= 0) {
                prepare(client);
                prepare(server);
                links.emplace_back(client, server);
            }
        }
    }
}

} // namespace pv::test
