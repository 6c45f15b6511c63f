#pragma once

// What the POP3 benchmarks measure against: the smallest client that does the same work over a
// plain blocking socket, reading each reply until it ends, and the timing helpers they share.
// Header only, so that a benchmark needs no more than the include path of bench/.

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pv::bench {

using Clock = std::chrono::steady_clock;

// Time spent by this process (the clients run in it; the server does not).
inline double cpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Timing {
    double wall;
    double cpu;
};

// Wall and CPU time from construction to stop().
class Stopwatch {
public:
    Timing stop() const {
        return {std::chrono::duration<double>(Clock::now() - start_).count(), cpuSeconds() - cpu_};
    }

private:
    double cpu_ = cpuSeconds();
    Clock::time_point start_ = Clock::now();
};

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double medianOf(const std::vector<Timing>& timings, double Timing::*field) {
    std::vector<double> values;
    for (const auto& timing : timings)
        values.push_back(timing.*field);
    return median(values);
}

// The machine's speed changes between rounds; the ratio within each round shows how much.
inline void printRoundRatios(const std::vector<Timing>& measured,
                             const std::vector<Timing>& baseline) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < measured.size(); ++round)
        ratios.push_back(measured[round].wall / baseline[round].wall);
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio within a round: lowest %.2f, median %.2f, highest %.2f\n", ratios.front(),
                median(ratios), ratios.back());
}

// Connects to 127.0.0.1 and logs in (USER, PASS); the destructor sends QUIT without waiting.
class MinimalPop3Client {
public:
    MinimalPop3Client(std::uint16_t port, const std::string& user, const std::string& password) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            throw std::runtime_error("minimal client: connect failed");
        }
        // Without Nagle's delay: the baseline should be as quick as a plain socket gets.
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        readUntil("\r\n");
        command("USER " + user, "\r\n");
        if (command("PASS " + password, "\r\n").rfind("+OK", 0) != 0) {
            ::close(fd_);
            throw std::runtime_error("minimal client: login refused");
        }
    }
    ~MinimalPop3Client() {
        const std::string quit = "QUIT\r\n";
        (void)!::send(fd_, quit.data(), quit.size(), 0);
        ::close(fd_);
    }
    MinimalPop3Client(const MinimalPop3Client&) = delete;
    MinimalPop3Client& operator=(const MinimalPop3Client&) = delete;

    // Sends one command line and reads until `end` ("\r\n" for a status line, "\r\n.\r\n" for a
    // multi-line reply).
    std::string command(const std::string& line, const char* end) {
        send(line + "\r\n");
        return readUntil(end);
    }

    // Pipelining (RFC 2449): command lines (each with its CR LF) go out without waiting, and
    // nextReply reads their replies off the stream in the order they were sent.
    void send(const std::string& lines) {
        for (std::size_t done = 0; done < lines.size();) {
            const auto sent = ::send(fd_, lines.data() + done, lines.size() - done, 0);
            if (sent <= 0)
                throw std::runtime_error("minimal client: send failed");
            done += static_cast<std::size_t>(sent);
        }
    }
    // The next reply: its status line, and for a multi-line reply whose status is not "-ERR" its
    // lines up to the "." line.
    std::string nextReply(bool multiLine) {
        std::size_t end = waitFor("\r\n", read_);
        // Searched from the status line's CR LF, so that a reply without data ends at once.
        if (multiLine && unread_.compare(read_, 4, "-ERR") != 0)
            end = waitFor("\r\n.\r\n", end - 2);
        return take(end);
    }

private:
    std::string readUntil(const std::string& end) { return take(waitFor(end, read_)); }

    // Receives until `end` is in the stream from `from` on; where it ends. Only the new bytes and
    // the few before them can complete `end`: a reply of megabytes (RETR) must not be searched
    // again from its start after every receive.
    std::size_t waitFor(const std::string& end, std::size_t from) {
        std::size_t found;
        while ((found = unread_.find(end, from)) == std::string::npos) {
            from = std::max(from, unread_.size() - std::min(unread_.size(), end.size() - 1));
            char buffer[65536];
            const auto got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0)
                throw std::runtime_error("minimal client: connection lost");
            unread_.append(buffer, static_cast<std::size_t>(got));
        }
        return found + end.size();
    }

    // Takes the stream up to `end` off; what follows stays for the next reply.
    std::string take(std::size_t end) {
        std::string reply = unread_.substr(read_, end - read_);
        read_ = end;
        // What has been taken goes, once it is more than what still waits.
        if (read_ > unread_.size() / 2) {
            unread_.erase(0, read_);
            read_ = 0;
        }
        return reply;
    }

    int fd_ = -1;
    std::string unread_; // received, from read_ on not yet taken
    std::size_t read_ = 0;
};

// What the session's header loop asks for, sent ahead (RFC 2449 PIPELINING): "TOP n 0" and
// "list n" for every message, at most `window` commands on their way, the replies read in the
// order sent; "DELE n" for a message that `deleted(n)` picks goes out once its LIST reply is in.
template <class Deleted>
void fetchHeadersAhead(MinimalPop3Client& client, int messages, Deleted deleted,
                       std::size_t window = 4096) {
    enum class Verb { Top, List, Dele };
    std::deque<std::pair<Verb, int>> onTheWay;
    std::string lines;
    for (int next = 1; next <= messages || !onTheWay.empty();) {
        for (; next <= messages && onTheWay.size() + 2 <= window; ++next) {
            const std::string number = std::to_string(next);
            lines += "TOP " + number + " 0\r\nlist " + number + "\r\n";
            onTheWay.emplace_back(Verb::Top, next);
            onTheWay.emplace_back(Verb::List, next);
        }
        if (!lines.empty())
            client.send(std::exchange(lines, {}));
        const auto [verb, number] = onTheWay.front();
        onTheWay.pop_front();
        client.nextReply(verb == Verb::Top);
        if (verb == Verb::List && deleted(number)) {
            lines += "DELE " + std::to_string(number) + "\r\n";
            onTheWay.emplace_back(Verb::Dele, number);
        }
    }
}

} // namespace pv::bench
