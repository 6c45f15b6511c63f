// The header fetch through the whole session: the real main window, shown offscreen and connected
// by a quick connection to a throwaway Dovecot holding a large mailbox, from Connect until the
// header loop has ended (log lines, rows, progress and the filter pass included). It is timed
// against a minimal blocking client that sends the same commands (USER, PASS, STAT, LAST, then
// "TOP n 0" and "list n" for every message and DELE for the ones the two stored rules filter);
// both end with RSET and QUIT, untimed, so the mailbox stays as it is. The target is that the
// session takes at most 1.5 times as long. The two run alternately; medians are reported. The
// machine's noise moves single runs by 0.1 to 0.2 in the ratio: run it on an idle machine.
//
// Build (Release, gcc; the Dovecot harness needs the test suite configured):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPV_BENCH=ON -DPV_TESTS=ON
//   cmake --build build/bench --target session_fetch_bench -j2
// Run (as root, for Dovecot):
//   build/bench/bench/session_fetch/session_fetch_bench [messages=10000] [rounds=7]

#include "app/AppException.h"
#include "app/CommandRouter.h"
#include "app/Form_main.h"
#include "app/Program.h"
#include "dovecot/DovecotServer.h"
#include "filters/FilterRuleStore.h"
#include "mail/pop3/Pop3Client.h"
#include "platform/SettingsStore.h"
#include "platform/gui/Prompts.h"
#include "session/UiStateTable.h"
#include "session/ui/MailboxSession.h"
#include "support/MinimalPop3Client.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using pv::bench::medianOf;
using pv::bench::Stopwatch;
using pv::bench::Timing;

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "secret";
constexpr double kTarget = 1.5;

// Two rules: the subject includes "[SPAM]", the sender includes "deals@shop.example".
const std::vector<std::string> kRules = {"spam|0|0|[SPAM]", "deals|1|0|deals@shop.example"};

bool spamSubject(int n) {
    return n % 37 == 0;
}
bool dealsSender(int n) {
    return n % 53 == 5;
}
bool filtered(int n) {
    return spamSubject(n) || dealsSender(n);
}

// A realistic message: a header of about 0.5 to 2 KB (trace lines, list and authentication
// fields, now and then encoded words) and a short body.
std::string messageText(int n, std::mt19937& rng) {
    static const char* const words[] = {"invoice", "Meeting", "Re:",    "offer",   "Newsletter",
                                        "your",    "order",   "week",   "update",  "report",
                                        "holiday", "news",    "Fwd:",   "account", "delivery",
                                        "project", "minutes", "agenda", "ticket",  "review"};
    const auto number = [&rng](unsigned range) { return std::to_string(rng() % range); };
    std::string subject;
    const int subjectWords = 3 + static_cast<int>(rng() % 6);
    for (int w = 0; w < subjectWords; ++w)
        subject += std::string(w ? " " : "") + words[rng() % std::size(words)];
    if (n % 11 == 0)
        subject = "=?UTF-8?B?R3LDvMOfZSBhdXMgWsO8cmljaA==?= " + subject;
    else if (n % 13 == 0)
        subject += " =?ISO-8859-1?Q?M=FCnchen_=E0_la_carte?=";
    if (spamSubject(n))
        subject = "[SPAM] " + subject;
    std::string from =
        dealsSender(n) ? "\"Shop deals\" <deals@shop.example>"
                       : "\"Sender " + number(5000) + "\" <user" + number(5000) + "@example.org>";
    if (!dealsSender(n) && n % 17 == 0)
        from = "=?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <juergen" + number(100) + "@example.de>";
    const std::string day = std::to_string(1 + rng() % 28);

    std::string text = "Return-Path: <bounce" + number(100000) + "@example.org>\r\n";
    const int received = 1 + static_cast<int>(rng() % 6);
    for (int r = 0; r < received; ++r)
        text += "Received: from mx" + number(100) + ".example.net (mx.example.net [192.0.2." +
                number(255) + "])\r\n\tby mail.example.org (Postfix) with ESMTPS id 4Q" +
                std::to_string(rng()) + "\r\n\tfor <box@example.org>; Mon, " + day +
                " Dec 2026 12:00:00 +0100 (CET)\r\n";
    if (rng() % 2)
        text += "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=example.org; s=mail;\r\n"
                "\tbh=" +
                std::to_string(rng()) + std::to_string(rng()) +
                "=; h=Date:Message-ID:MIME-Version;\r\n";
    if (rng() % 3 == 0)
        text += "List-Id: Project news <news.lists.example.org>\r\nList-Unsubscribe: "
                "<mailto:leave-" +
                number(100000) + "@lists.example.org>\r\nPrecedence: bulk\r\n";
    text += "Date: Mon, " + day + " Dec 2026 12:" + number(60) + ":00 +0100\r\nFrom: " + from +
            "\r\nTo: box@example.org\r\nSubject: " + subject + "\r\nMessage-ID: <" +
            std::to_string(n) + "." + std::to_string(rng()) +
            "@example.org>\r\nMIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    const int bodyLines = 3 + static_cast<int>(rng() % 10);
    for (int line = 0; line < bodyLines; ++line)
        text += "Body line " + std::to_string(line) + " of message " + std::to_string(n) + ".\r\n";
    return text;
}

Timing minimalFetch(std::uint16_t port, int messages) {
    Stopwatch watch;
    pv::bench::MinimalPop3Client client(port, kUser, kPassword);
    client.command("STAT", "\r\n");
    client.command("LAST", "\r\n");
    for (int n = 1; n <= messages; ++n) {
        client.command("TOP " + std::to_string(n) + " 0", "\r\n.\r\n");
        client.command("list " + std::to_string(n), "\r\n");
        if (filtered(n))
            client.command("DELE " + std::to_string(n), "\r\n");
    }
    const Timing timing = watch.stop();
    client.command("RSET ", "\r\n");
    return timing;
}

int rowCount(pv::app::Form_main& window, const char* list) {
    auto* view = window.findChild<QTreeView*>(list);
    if (view == nullptr)
        throw std::runtime_error(std::string("no list ") + list);
    return view->model()->rowCount();
}

// A freshly started program each round, so that every fetch starts from the same window.
Timing sessionFetch(std::uint16_t port, int messages, int expectedFiltered) {
    QTemporaryDir dir;
    pv::platform::SettingsStore settings(
        std::filesystem::path(dir.filePath("Pruneview.conf").toStdString()));
    settings.rewriteRun(pv::filters::RuleValuePrefix, kRules);
    pv::app::Program::Options options;
    options.desktop = {"us", "", "en_US"};
    pv::app::Program program(settings, std::move(options));
    program.window().show();
    program.pop().Port = std::to_string(port);
    QApplication::processEvents();

    // What the quick connection window hands over when its Connect is clicked.
    Stopwatch watch;
    program.session().setQuickConnection({"127.0.0.1", kUser, kPassword});
    pv::app::DispatchCommand(program, "btn_connect");
    const Timing timing = watch.stop();

    if (program.session().uiState() != pv::session::ui_state::Connected)
        throw std::runtime_error("session: the fetch did not end connected");
    const int mails = rowCount(program.window(), "email_list");
    const int deleted = rowCount(program.window(), "email_list_deleted");
    if (deleted != expectedFiltered || mails + deleted != messages)
        throw std::runtime_error("session: " + std::to_string(mails) + " rows and " +
                                 std::to_string(deleted) + " filtered, expected " +
                                 std::to_string(messages - expectedFiltered) + " and " +
                                 std::to_string(expectedFiltered));
    pv::app::DispatchCommand(program, "btn_restore");
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int messages = argc > 1 ? std::stoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 7;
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

    pv::test::DovecotServer server(std::vector<pv::test::DovecotServer::User>{{kUser, kPassword}});
    std::mt19937 rng(2026);
    std::size_t headerBytes = 0;
    int expectedFiltered = 0;
    for (int n = 1; n <= messages; ++n) {
        const std::string text = messageText(n, rng);
        headerBytes += text.find("\r\n\r\n") + 2;
        server.addMessage(kUser, text);
        expectedFiltered += filtered(n) ? 1 : 0;
    }
    std::printf("%d messages, headers %.0f bytes on average, %d filtered by the rules\n", messages,
                static_cast<double>(headerBytes) / messages, expectedFiltered);
    // The first session makes Dovecot index the maildir; not measured.
    minimalFetch(server.port(), messages);

    std::vector<Timing> minimal;
    std::vector<Timing> session;
    // Lets the server finish the previous QUIT, so that neither side pays for the other's.
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); };
    for (int round = 0; round < rounds; ++round) {
        settle();
        if (round % 2 == 0) {
            minimal.push_back(minimalFetch(server.port(), messages));
            settle();
            session.push_back(sessionFetch(server.port(), messages, expectedFiltered));
        } else {
            session.push_back(sessionFetch(server.port(), messages, expectedFiltered));
            settle();
            minimal.push_back(minimalFetch(server.port(), messages));
        }
        std::printf("round %d: minimal %.3f s (client CPU %.3f s), session %.3f s (client CPU "
                    "%.3f s)\n",
                    round + 1, minimal.back().wall, minimal.back().cpu, session.back().wall,
                    session.back().cpu);
        std::fflush(stdout);
    }
    const double minimalWall = medianOf(minimal, &Timing::wall);
    const double sessionWall = medianOf(session, &Timing::wall);
    const double ratio = sessionWall / minimalWall;
    const bool pass = ratio <= kTarget;
    // The machine's speed changes between rounds; the ratio within each round shows how much.
    std::vector<double> roundRatios;
    for (std::size_t round = 0; round < session.size(); ++round)
        roundRatios.push_back(session[round].wall / minimal[round].wall);
    std::sort(roundRatios.begin(), roundRatios.end());
    std::printf("ratio within a round: lowest %.2f, median %.2f, highest %.2f\n",
                roundRatios.front(), pv::bench::median(roundRatios), roundRatios.back());
    std::printf("%d messages, median of %d rounds: minimal client %.3f s, session %.3f s, ratio "
                "%.2f (target <= %.2f): %s; client CPU per message: minimal %.1f us, session "
                "%.1f us\n",
                messages, rounds, minimalWall, sessionWall, ratio, kTarget, pass ? "PASS" : "FAIL",
                medianOf(minimal, &Timing::cpu) / messages * 1e6,
                medianOf(session, &Timing::cpu) / messages * 1e6);
    pv::platform::prompts::setResponder({});
    return pass ? 0 : 1;
}
