// The header fetch through the whole session: the real main window, shown offscreen and connected
// by a quick connection to a throwaway Dovecot holding a large mailbox, from Connect until the
// header loop has ended (log lines, rows, progress and the filter pass of two stored rules
// included), against a minimal client over a plain blocking socket that does the same work
// (USER, PASS, CAPA, STAT, LAST, then "TOP n 0" and "list n" for every message and DELE for the
// ones the rules filter). Both end with RSET and QUIT, untimed, so the mailbox stays as it is.
// The two run alternately in one run; medians are reported. The machine's noise moves single
// runs by 0.1 to 0.2 in the ratio: run it on an idle machine.
//
//   sequential: one command at a time (the setting Pipelining "0") on loopback, against the
//               minimal client doing the same; target 1.5 x.
//   pipelined:  commands sent ahead (the server lists PIPELINING) on loopback, against a minimal
//               client that sends ahead in a window of 4096 commands too; target 2 x.
//   remote:     the same through a relay that adds 25 ms each way (50 ms round trip); target
//               1.5 x. Beside it the sequential session, on the first `few` messages of the same
//               mailbox (one at a time it would take a quarter of an hour for 10,000), and its
//               time per message times the messages, a linear extrapolation.
//   memory:     one pipelined fetch on loopback: the peak resident memory during the fetch over
//               the memory at Connect (VmHWM after resetting it through /proc/self/clear_refs,
//               against VmRSS), against the header bytes the lists hold; target 1.5 x.
//
// Build (Release, gcc; the Dovecot harness needs the test suite configured):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPV_BENCH=ON -DPV_TESTS=ON
//   cmake --build build/bench --target session_fetch_bench -j2
// Run (as root, for Dovecot):
//   session_fetch_bench sequential|pipelined [messages=10000] [rounds=7]
//   session_fetch_bench remote [messages=10000] [rounds=5] [few=200]
//   session_fetch_bench memory [messages=100000]

#include "app/AppException.h"
#include "dovecot/DovecotServer.h"
#include "net/DelayProxy.h"
#include "platform/gui/Prompts.h"
#include "session_fetch/BenchMailbox.h"
#include "session_fetch/SessionRun.h"
#include "support/MinimalPop3Client.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using pv::bench::medianOf;
using pv::bench::Stopwatch;
using pv::bench::Timing;

constexpr const char* kUser = "bench";
constexpr const char* kFewUser = "few";
constexpr auto kOneWayDelay = std::chrono::milliseconds(25);

Timing minimalFetch(std::uint16_t port, int messages, bool ahead) {
    Stopwatch watch;
    pv::bench::MinimalPop3Client client(port, kUser, pv::bench::kPassword);
    if (ahead)
        client.command("CAPA", "\r\n.\r\n");
    client.command("STAT", "\r\n");
    client.command("LAST", "\r\n");
    if (ahead) {
        pv::bench::fetchHeadersAhead(client, messages, pv::bench::filtered);
    } else {
        for (int n = 1; n <= messages; ++n) {
            client.command("TOP " + std::to_string(n) + " 0", "\r\n.\r\n");
            client.command("list " + std::to_string(n), "\r\n");
            if (pv::bench::filtered(n))
                client.command("DELE " + std::to_string(n), "\r\n");
        }
    }
    const Timing timing = watch.stop();
    client.command("RSET ", "\r\n");
    return timing;
}

// Lets the server finish the previous QUIT, so that neither side pays for the other's.
void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// The session against the minimal client, alternately; the ratio of the medians.
double compare(const std::function<Timing()>& minimal, const std::function<Timing()>& session,
               int messages, int rounds, double target) {
    std::vector<Timing> minimalTimes;
    std::vector<Timing> sessionTimes;
    for (int round = 0; round < rounds; ++round) {
        settle();
        if (round % 2 == 0) {
            minimalTimes.push_back(minimal());
            settle();
            sessionTimes.push_back(session());
        } else {
            sessionTimes.push_back(session());
            settle();
            minimalTimes.push_back(minimal());
        }
        std::printf("round %d: minimal %.3f s (client CPU %.3f s), session %.3f s (client CPU "
                    "%.3f s)\n",
                    round + 1, minimalTimes.back().wall, minimalTimes.back().cpu,
                    sessionTimes.back().wall, sessionTimes.back().cpu);
        std::fflush(stdout);
    }
    const double minimalWall = medianOf(minimalTimes, &Timing::wall);
    const double sessionWall = medianOf(sessionTimes, &Timing::wall);
    const double ratio = sessionWall / minimalWall;
    pv::bench::printRoundRatios(sessionTimes, minimalTimes);
    std::printf("%d messages, median of %d rounds: minimal client %.3f s, session %.3f s, ratio "
                "%.2f (target <= %.2f): %s; client CPU per message: minimal %.1f us, session "
                "%.1f us\n",
                messages, rounds, minimalWall, sessionWall, ratio, target,
                ratio <= target ? "PASS" : "FAIL",
                medianOf(minimalTimes, &Timing::cpu) / messages * 1e6,
                medianOf(sessionTimes, &Timing::cpu) / messages * 1e6);
    return ratio / target;
}

struct Arguments {
    std::string scenario;
    int messages;
    int rounds;
    int few;
};

int argument(int argc, char** argv, int index, int fallback) {
    return argc > index ? std::stoi(argv[index]) : fallback;
}

// The session's share of the target (<= 1 passes).
double run(pv::test::DovecotServer& server, const Arguments& arguments) {
    const bool remote = arguments.scenario == "remote";
    const bool memory = arguments.scenario == "memory";
    const bool ahead = arguments.scenario != "sequential";
    const int messages = arguments.messages;
    const pv::bench::MailboxFill fill = pv::bench::fillMailbox(server, kUser, messages);
    std::printf("%d messages, headers %.0f bytes on average, %d filtered by the rules\n", messages,
                static_cast<double>(fill.headerBytes) / messages, fill.filteredCount);
    const int few = std::min(arguments.few, messages);
    const pv::bench::MailboxFill fewFill =
        remote ? pv::bench::fillMailbox(server, kFewUser, few) : pv::bench::MailboxFill{};
    // The first session makes Dovecot index the maildir; not measured.
    minimalFetch(server.port(), messages, true);

    std::unique_ptr<pv::test::DelayProxy> proxy;
    if (remote)
        proxy = std::make_unique<pv::test::DelayProxy>(server.port(), kOneWayDelay);
    const std::uint16_t port = proxy ? proxy->port() : server.port();
    pv::bench::SessionSetup setup{port, kUser, messages, fill.filteredCount, ahead, memory};

    if (memory) {
        settle();
        const pv::bench::SessionRun session = pv::bench::sessionFetch(setup);
        const double ratio = static_cast<double>(session.peakGrowthBytes) /
                             static_cast<double>(session.heldHeaderBytes);
        std::printf("%d messages in %.3f s: peak memory growth %.1f MB (%.1f MB at the end), "
                    "header bytes the lists hold %.1f MB, ratio %.2f (target <= 1.50): %s\n",
                    messages, session.timing.wall, session.peakGrowthBytes / 1e6,
                    session.endGrowthBytes / 1e6, session.heldHeaderBytes / 1e6, ratio,
                    ratio <= 1.5 ? "PASS" : "FAIL");
        return ratio / 1.5;
    }
    if (remote) {
        // A probe of the relay: a status line takes the round trip. The first command after the
        // login waits for Dovecot to open the mailbox, so the second is timed. The relay runs in
        // this process: the client CPU figures below include its share.
        settle();
        pv::bench::MinimalPop3Client client(port, kUser, pv::bench::kPassword);
        client.command("NOOP", "\r\n");
        Stopwatch probe;
        client.command("NOOP", "\r\n");
        std::printf("through the relay: NOOP round trip %.1f ms\n", probe.stop().wall * 1e3);
    }
    const double share = compare([&] { return minimalFetch(port, messages, ahead); },
                                 [&] { return pv::bench::sessionFetch(setup).timing; }, messages,
                                 arguments.rounds, ahead && !remote ? 2.0 : 1.5);
    if (remote) {
        settle();
        const pv::bench::SessionRun sequential =
            pv::bench::sessionFetch({port, kFewUser, few, fewFill.filteredCount, false, false});
        std::printf("sequential session through the relay: %d messages in %.3f s (client CPU "
                    "%.3f s), %.1f ms a message; %d messages extrapolated linearly: %.0f s\n",
                    few, sequential.timing.wall, sequential.timing.cpu,
                    sequential.timing.wall / few * 1e3, messages,
                    sequential.timing.wall / few * messages);
    }
    return share;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string scenario = argc > 1 ? argv[1] : "";
    if (scenario != "sequential" && scenario != "pipelined" && scenario != "remote" &&
        scenario != "memory") {
        std::printf("usage: session_fetch_bench sequential|pipelined|remote|memory [messages] "
                    "[rounds] [few]\n");
        return 2;
    }
    const Arguments arguments{
        scenario, argument(argc, argv, 2, scenario == "memory" ? 100000 : 10000),
        argument(argc, argv, 3, scenario == "remote" ? 5 : 7), argument(argc, argv, 4, 200)};
    if (const auto reason = pv::test::DovecotServer::unavailableReason(); !reason.empty()) {
        std::printf("skipped: %s\n", reason.c_str());
        return 0;
    }
    // Nothing may wait for a person: every message box is answered No or OK.
    pv::platform::prompts::setResponder([](const pv::platform::prompts::Request& request) {
        std::printf("prompt: %s\n", request.text.toStdString().c_str());
        return pv::platform::prompts::Response{
            request.kind != pv::platform::prompts::Request::Kind::YesNo, {}};
    });
    pv::app::setProgramEnder([] {});

    pv::test::DovecotServer server(std::vector<pv::test::DovecotServer::User>{
        {kUser, pv::bench::kPassword}, {kFewUser, pv::bench::kPassword}});
    const double share = run(server, arguments);
    pv::platform::prompts::setResponder({});
    return share <= 1.0 ? 0 : 1;
}
