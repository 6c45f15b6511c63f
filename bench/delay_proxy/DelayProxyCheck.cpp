// Checks the relay that the benchmarks of distant servers run through, against an echo server on
// 127.0.0.1: every byte comes back exactly and in order (so both directions relay exactly), a
// short line takes at least the round trip (twice the delay) and not much more, a bulk transfer
// through the relay takes what it takes directly plus the round trip (latency, not bandwidth),
// and the end of the client's sending reaches the server, whose close comes back.
//
//   delay_proxy_check [one-way delay in ms=25] [bulk MiB=32]

#include "net/DelayProxy.h"
#include "net/LoopbackServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A blocking connection to 127.0.0.1.
class Connection {
public:
    explicit Connection(std::uint16_t port) : fd_(pv::test::connectLoopback(port)) {
        if (fd_ < 0)
            throw std::runtime_error("connect failed");
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~Connection() { ::close(fd_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void send(const std::string& bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const auto sent = ::send(fd_, bytes.data() + done, bytes.size() - done, 0);
            if (sent <= 0)
                throw std::runtime_error("send failed");
            done += static_cast<std::size_t>(sent);
        }
    }
    // Exactly `count` bytes, or fewer when the other side ends first.
    std::string receive(std::size_t count) {
        std::string bytes;
        char buffer[65536];
        while (bytes.size() < count) {
            const auto got = ::recv(fd_, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
            if (got <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }
    void endSending() { ::shutdown(fd_, SHUT_WR); }
    // True when the other side has closed and nothing more comes.
    bool ended() {
        char byte;
        return ::recv(fd_, &byte, 1, 0) == 0;
    }

private:
    int fd_;
};

// Lines of printable characters of random lengths, `bytes` in all.
std::string randomLines(std::size_t bytes, std::mt19937& rng) {
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes) {
        const std::size_t length = 1 + rng() % 200;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>(' ' + rng() % 95);
        text += "\r\n";
    }
    return text;
}

// Sends the lines from a thread of its own while this one reads the echo; the seconds it took.
double echoBulk(std::uint16_t port, const std::string& lines, bool& exact) {
    Connection connection(port);
    const auto start = Clock::now();
    std::thread writer([&] { connection.send(lines); });
    const std::string echoed = connection.receive(lines.size());
    const double seconds = secondsSince(start);
    writer.join();
    exact = echoed == lines;
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const int delayMs = argc > 1 ? std::stoi(argv[1]) : 25;
    const std::size_t bulkBytes = (argc > 2 ? std::stoul(argv[2]) : 32) << 20;
    const double roundTrip = 2 * delayMs / 1e3;

    pv::test::LoopbackServer echo([](pv::test::ServerConnection& connection) {
        while (const auto line = connection.readLine())
            if (!connection.send(*line + "\r\n"))
                return;
    });
    pv::test::DelayProxy proxy(echo.port(), std::chrono::milliseconds(delayMs));
    bool pass = true;
    const auto check = [&pass](bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
        pass = pass && ok;
    };

    // Round trips of a short line, one after the other on one connection.
    {
        Connection connection(proxy.port());
        std::vector<double> trips;
        bool echoed = true;
        for (int n = 0; n < 20; ++n) {
            const std::string line = "ping " + std::to_string(n) + "\r\n";
            const auto start = Clock::now();
            connection.send(line);
            echoed = connection.receive(line.size()) == line && echoed;
            trips.push_back(secondsSince(start));
        }
        check(echoed, "every short line comes back as sent");
        std::sort(trips.begin(), trips.end());
        std::printf("round trip of a short line (%d ms each way): lowest %.2f ms, median %.2f ms, "
                    "highest %.2f ms\n",
                    delayMs, trips.front() * 1e3, trips[trips.size() / 2] * 1e3,
                    trips.back() * 1e3);
        check(trips.front() >= roundTrip, "no line comes back before the round trip");
        check(trips[trips.size() / 2] <= roundTrip + 0.005,
              "a line comes back within 5 ms of the round trip (median)");
    }

    // A bulk transfer both ways, directly and through the relay.
    std::mt19937 rng(15);
    const std::string lines = randomLines(bulkBytes, rng);
    bool exactDirect = false;
    bool exactRelayed = false;
    const double direct = echoBulk(echo.port(), lines, exactDirect);
    const double relayed = echoBulk(proxy.port(), lines, exactRelayed);
    check(exactDirect && exactRelayed, "every byte comes back, in order");
    std::printf("%.0f MiB echoed: directly %.3f s, through the relay %.3f s (%.3f s over the "
                "round trip)\n",
                static_cast<double>(lines.size()) / (1 << 20), direct, relayed,
                relayed - roundTrip);
    check(relayed >= roundTrip, "the bulk transfer takes at least the round trip");
    check(relayed - roundTrip <= 2 * direct + 0.05,
          "the relay adds latency, not a bandwidth: the rest takes at most twice the direct time");

    // The end of the client's sending reaches the echo server, which then closes; that comes back.
    {
        Connection connection(proxy.port());
        const auto start = Clock::now();
        connection.send("last\r\n");
        connection.endSending();
        check(connection.receive(6) == "last\r\n", "the last line comes back before the end");
        check(connection.ended(), "the server's close comes back");
        check(secondsSince(start) >= roundTrip, "the close comes no sooner than the round trip");
    }
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
