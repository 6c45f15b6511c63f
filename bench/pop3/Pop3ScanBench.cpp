// Scans the headers of a large mailbox (TOP n 0 and "list n" for every message, one after the
// other, as the session does) from a local Dovecot three times: with Pop3Client, with a minimal
// client that sends the same commands over a plain blocking socket, and with Pop3Client over TLS
// (POP3S, verified against a test authority); then Pop3Client with the commands sent ahead
// (PIPELINING, as the session does with Dovecot), in plain text and over TLS. The targets:
// Pop3Client takes at most 1.3 times as long as the minimal client, and over TLS at most 1.3
// times as long as in plain text. Runs the five in turn and reports medians.
//
//   pop3_scan_bench [messages=10000] [rounds=5]

#include "dovecot/DovecotServer.h"
#include "mail/pop3/Pop3Client.h"
#include "support/MinimalPop3Client.h"
#include "tls/TestCertificates.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using pv::bench::Clock;
using pv::bench::cpuSeconds;
using pv::bench::medianOf;
using pv::bench::Timing;

std::string messageText(int n) {
    std::string text = "Return-Path: <sender" + std::to_string(n) +
                       "@example.org>\r\n"
                       "Received: from mx.example.org (mx.example.org [192.0.2.1])\r\n"
                       "\tby pop.example.net with ESMTP id " +
                       std::to_string(100000 + n) +
                       "\r\n"
                       "Date: Mon, 7 Dec 2026 10:00:00 +0100\r\n"
                       "From: \"Sender " +
                       std::to_string(n) + "\" <sender" + std::to_string(n) +
                       "@example.org>\r\n"
                       "To: user@example.net\r\n"
                       "Subject: Message number " +
                       std::to_string(n) +
                       " of the benchmark\r\n"
                       "Message-ID: <" +
                       std::to_string(n) +
                       ".bench@example.org>\r\n"
                       "MIME-Version: 1.0\r\n"
                       "Content-Type: text/plain; charset=ISO-8859-1\r\n"
                       "\r\n";
    for (int line = 0; line < 20; ++line)
        text += "Body line " + std::to_string(line) + " of a message that nobody downloads.\r\n";
    return text;
}

Timing minimalScan(std::uint16_t port, int messages) {
    pv::bench::MinimalPop3Client client(port, "bench", "secret");
    const auto cpu = cpuSeconds();
    const auto start = Clock::now();
    for (int n = 1; n <= messages; ++n) {
        client.command("TOP " + std::to_string(n) + " 0", "\r\n.\r\n");
        client.command("list " + std::to_string(n), "\r\n");
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), cpuSeconds() - cpu};
}

// Over TLS when an authority is given: POP3S, verified against it. Pipelined, the commands go
// ahead of their replies, as the session sends them to a server that lists PIPELINING.
Timing pop3ClientScan(std::uint16_t port, int messages, const std::string& authority = {},
                      bool pipelined = false) {
    pv::pop3::Pop3Client client;
    client.Host = "127.0.0.1";
    client.Port = std::to_string(port);
    if (!authority.empty()) {
        client.Security = pv::platform::Security::ImplicitTls;
        client.SetTlsPolicy({{authority}, {}});
    }
    client.UserId = "bench";
    client.UserPasswd = "secret";
    client.Connect();
    if (client.Failed() || !client.Login())
        throw std::runtime_error("Pop3Client: no connection");
    if (client.Encrypted() != !authority.empty())
        throw std::runtime_error("Pop3Client: not the security asked for");
    client.GetStat();
    if (client.MsgCount() != static_cast<std::uint32_t>(messages))
        throw std::runtime_error("Pop3Client: unexpected message count");
    const auto cpu = cpuSeconds();
    const auto start = Clock::now();
    std::size_t bytes = 0;
    if (pipelined)
        client.BeginHeaderPipeline(1, static_cast<std::uint32_t>(messages));
    for (int n = 1; n <= messages; ++n) {
        bytes += client.GetMsgHeader(static_cast<std::uint32_t>(n)).size();
        bytes += client.GetMsgSize(static_cast<std::uint32_t>(n)).size();
    }
    client.EndPipeline();
    const Timing timing{std::chrono::duration<double>(Clock::now() - start).count(),
                        cpuSeconds() - cpu};
    client.Disconnect();
    if (bytes == 0)
        throw std::runtime_error("Pop3Client: nothing read");
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int messages = argc > 1 ? std::stoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 5;
    if (const auto reason = pv::test::DovecotServer::unavailableReason(); !reason.empty()) {
        std::printf("skipped: %s\n", reason.c_str());
        return 0;
    }
    pv::test::TestCertificates certificates;
    const auto files = certificates.issue("bench", {"IP:127.0.0.1"});
    pv::test::DovecotServer server(
        std::vector<pv::test::DovecotServer::User>{{"bench", "secret"}},
        pv::test::DovecotServer::Certificate{files.certificate, files.key, false});
    const std::string authority = certificates.authorityFile();
    for (int n = 1; n <= messages; ++n)
        server.addMessage("bench", messageText(n));
    // The first session makes Dovecot index the maildir; not measured.
    minimalScan(server.port(), messages);

    std::vector<Timing> minimal;
    std::vector<Timing> pop3;
    std::vector<Timing> tls;
    std::vector<Timing> ahead;
    std::vector<Timing> tlsAhead;
    // Who goes first turns each round, so that no side always meets a warmer or colder server.
    const std::function<void()> scans[] = {
        [&] { minimal.push_back(minimalScan(server.port(), messages)); },
        [&] { pop3.push_back(pop3ClientScan(server.port(), messages)); },
        [&] { tls.push_back(pop3ClientScan(server.tlsPort(), messages, authority)); },
        [&] { ahead.push_back(pop3ClientScan(server.port(), messages, {}, true)); },
        [&] { tlsAhead.push_back(pop3ClientScan(server.tlsPort(), messages, authority, true)); },
    };
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < std::size(scans); ++i) {
            scans[(i + static_cast<std::size_t>(round)) % std::size(scans)]();
            // Let the server finish the previous session's QUIT first.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        std::printf("round %d: minimal %.3f s (client CPU %.3f s), Pop3Client %.3f s (client CPU "
                    "%.3f s), over TLS %.3f s (client CPU %.3f s)\n",
                    round + 1, minimal.back().wall, minimal.back().cpu, pop3.back().wall,
                    pop3.back().cpu, tls.back().wall, tls.back().cpu);
        std::printf("         commands sent ahead: plain %.3f s, over TLS %.3f s\n",
                    ahead.back().wall, tlsAhead.back().wall);
    }
    const double ratio = medianOf(pop3, &Timing::wall) / medianOf(minimal, &Timing::wall);
    const double tlsRatio = medianOf(tls, &Timing::wall) / medianOf(pop3, &Timing::wall);
    std::printf("%d messages, median of %d rounds: minimal client %.3f s, Pop3Client %.3f s, "
                "ratio %.2f (target <= 1.30): %s; client CPU per message: minimal %.1f us, "
                "Pop3Client %.1f us\n",
                messages, rounds, medianOf(minimal, &Timing::wall), medianOf(pop3, &Timing::wall),
                ratio, ratio <= 1.3 ? "met" : "NOT MET",
                medianOf(minimal, &Timing::cpu) / messages * 1e6,
                medianOf(pop3, &Timing::cpu) / messages * 1e6);
    std::printf("over TLS: Pop3Client %.3f s against %.3f s in plain text, ratio %.2f (target <= "
                "1.30): %s; client CPU per message %.1f us\n",
                medianOf(tls, &Timing::wall), medianOf(pop3, &Timing::wall), tlsRatio,
                tlsRatio <= 1.3 ? "met" : "NOT MET", medianOf(tls, &Timing::cpu) / messages * 1e6);
    const double aheadRatio = medianOf(tlsAhead, &Timing::wall) / medianOf(ahead, &Timing::wall);
    std::printf("commands sent ahead (PIPELINING): over TLS %.3f s against %.3f s in plain text, "
                "ratio %.2f (target <= 1.30): %s; client CPU per message %.1f us against %.1f us\n",
                medianOf(tlsAhead, &Timing::wall), medianOf(ahead, &Timing::wall), aheadRatio,
                aheadRatio <= 1.3 ? "met" : "NOT MET",
                medianOf(tlsAhead, &Timing::cpu) / messages * 1e6,
                medianOf(ahead, &Timing::cpu) / messages * 1e6);
    return ratio <= 1.3 && tlsRatio <= 1.3 && aheadRatio <= 1.3 ? 0 : 1;
}
