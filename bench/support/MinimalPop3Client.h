#pragma once

// What the POP3 benchmarks measure against: the smallest client that does the same work over a
// plain blocking socket, reading each reply until it ends, and the timing helpers they share.
// Header only, so that a benchmark needs no more than the include path of bench/.

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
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
        const auto bytes = line + "\r\n";
        if (::send(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("minimal client: send failed");
        return readUntil(end);
    }

private:
    std::string readUntil(const std::string& end) {
        std::string reply;
        char buffer[4096];
        // Only the new bytes and the few before them can complete `end`: a reply of megabytes
        // (RETR) must not be searched again from its start after every receive.
        std::size_t searchFrom = 0;
        while (reply.find(end, searchFrom) == std::string::npos) {
            searchFrom = reply.size() - std::min(reply.size(), end.size() - 1);
            const auto got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0)
                throw std::runtime_error("minimal client: connection lost");
            reply.append(buffer, static_cast<std::size_t>(got));
        }
        return reply;
    }

    int fd_ = -1;
};

} // namespace pv::bench
