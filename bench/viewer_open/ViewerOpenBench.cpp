// Opening one big message: the whole program in its real window, offscreen, connected to a
// throwaway Dovecot whose mailbox holds one message of 20 MB: a letter (a quoted-printable text
// part of 40 KB) with a file of 15 MB attached (20.5 MB as base64 lines). Timed from the command
// that a double click on the row gives (men_show_email: LIST and RETR through Pop3Client, the
// parse into a MailMessage, the viewer filled) until the viewer is shown, which is where the
// prompts responder is called. The yardstick is a minimal blocking client that sends the same
// RETR and reads until the terminator, its login untimed. The target is that the program takes at
// most 1.5 times as long. The two run alternately; medians are reported, with the ratio of each
// round to show the machine's noise. A larger text part weighs on the viewer instead: 5 MB of
// text and 11 MB of file also make 20 MB (`viewer_open_bench 7 11 5`).
//
// Build (Release; the Dovecot harness needs the test suite configured, which is the default):
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPV_BENCH=ON
//   cmake --build build/bench --target viewer_open_bench
// Run (as root, for Dovecot):
//   build/bench/bench/viewer_open/viewer_open_bench [rounds=7] [file MB=15] [text MB=0.04]

#include "BigMessage.h"
#include "dovecot/DovecotServer.h"
#include "reply/ui/Form_email.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"
#include "support/MinimalPop3Client.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using pv::bench::BigMessage;
using pv::bench::medianOf;
using pv::bench::Stopwatch;
using pv::bench::Timing;
namespace prompts = pv::platform::prompts;

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "secret";
constexpr double kTarget = 1.5;

Timing minimalRetrieve(std::uint16_t port, const BigMessage& message) {
    pv::bench::MinimalPop3Client client(port, kUser, kPassword);
    Stopwatch watch;
    const std::string reply = client.command("RETR 1", "\r\n.\r\n");
    const Timing timing = watch.stop();
    if (reply.rfind("+OK", 0) != 0 || reply.size() < message.raw.size())
        throw std::runtime_error("minimal client: RETR 1 did not bring the message");
    return timing;
}

// What the viewer shows must be the message, or the time means nothing. Empty when it is.
std::string viewerMismatch(pv::reply::ui::Form_email& viewer, const BigMessage& message) {
    if (viewer.lbl_show_subject->text().toStdString() != message.subject)
        return "viewer: wrong subject";
    if (viewer.attachment_list->count() != 1 ||
        viewer.attachment_list->item(0)->text().toStdString() != message.attachmentName)
        return "viewer: the attachment is not listed";
    if (viewer.memo_email->toPlainText().toStdString() != message.text)
        return "viewer: the text differs from the text part";
    return {};
}

struct Opened {
    Timing timing;
    double paintMs; // rendering the viewer once, after the clock stopped
};

Opened openInViewer(pv::test::ProgramHarness& harness, const BigMessage& message) {
    std::optional<Stopwatch> watch;
    std::optional<Opened> opened;
    std::string failure;
    // Runs while the viewer is shown modally; nothing may throw through the window's code.
    harness.answer = [&](const prompts::Request& request) {
        const Timing timing = watch->stop();
        auto* viewer = qobject_cast<pv::reply::ui::Form_email*>(request.dialog);
        if (request.kind != prompts::Request::Kind::Modal || viewer == nullptr) {
            failure = "unexpected prompt: " + request.text.toStdString();
            return prompts::Response{};
        }
        QElapsedTimer paint;
        paint.start();
        viewer->grab();
        opened = Opened{timing, static_cast<double>(paint.nsecsElapsed()) / 1e6};
        failure = viewerMismatch(*viewer, message);
        return prompts::Response{};
    };
    harness.selectRows({0});
    watch.emplace();
    harness.trigger("men_show_email");
    if (!failure.empty())
        throw std::runtime_error(failure);
    if (!opened)
        throw std::runtime_error("the viewer was not shown");
    if (harness.session().uiState() != pv::session::ui_state::Connected)
        throw std::runtime_error("the session did not go back to connected");
    return *opened;
}

// Measures `rounds` rounds and prints them; returns whether the target was met.
bool measure(int rounds, const BigMessage& message) {
    pv::test::DovecotServer server(std::vector<pv::test::DovecotServer::User>{{kUser, kPassword}});
    server.addMessage(kUser, message.raw);
    pv::test::ProgramHarness harness;
    harness.addAccount("bench", pv::test::DovecotServer::host(), kUser, true, kPassword);
    harness.start();
    harness.usePort(server.portText());
    harness.click("btn_connect");
    if (harness.session().uiState() != pv::session::ui_state::Connected)
        throw std::runtime_error("the program did not connect");

    // The first of each brings the file into the page cache and warms the program up; not
    // measured.
    minimalRetrieve(server.port(), message);
    openInViewer(harness, message);

    std::vector<Timing> minimal;
    std::vector<Timing> program;
    std::vector<double> paints;
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    const auto open = [&] {
        const Opened opened = openInViewer(harness, message);
        program.push_back(opened.timing);
        paints.push_back(opened.paintMs);
    };
    for (int round = 0; round < rounds; ++round) {
        settle();
        if (round % 2 == 0) {
            minimal.push_back(minimalRetrieve(server.port(), message));
            settle();
            open();
        } else {
            open();
            settle();
            minimal.push_back(minimalRetrieve(server.port(), message));
        }
        std::printf("round %d: minimal %.3f s (client CPU %.3f s), program %.3f s (CPU %.3f s), "
                    "first paint %.1f ms\n",
                    round + 1, minimal.back().wall, minimal.back().cpu, program.back().wall,
                    program.back().cpu, paints.back());
        std::fflush(stdout);
    }
    pv::bench::printRoundRatios(program, minimal);
    const double minimalWall = medianOf(minimal, &Timing::wall);
    const double programWall = medianOf(program, &Timing::wall);
    const double ratio = programWall / minimalWall;
    std::printf("median of %d rounds: minimal RETR %.3f s, program until the viewer is shown "
                "%.3f s (then %.1f ms to paint it), ratio %.2f (target <= %.2f): %s\n",
                rounds, minimalWall, programWall, pv::bench::median(paints), ratio, kTarget,
                ratio <= kTarget ? "PASS" : "FAIL");
    return ratio <= kTarget;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 7;
    const auto megabytes = [&](int index, double fallback) {
        return static_cast<std::size_t>((argc > index ? std::stod(argv[index]) : fallback) * 1e6);
    };
    if (const auto reason = pv::test::DovecotServer::unavailableReason(); !reason.empty()) {
        std::printf("skipped: %s\n", reason.c_str());
        return 0;
    }
    const BigMessage message = pv::bench::makeBigMessage(megabytes(2, 15), megabytes(3, 0.04));
    std::printf("one message of %.2f MB: a text of %.2f MB as shown, a file of %.2f MB\n",
                static_cast<double>(message.raw.size()) / 1e6,
                static_cast<double>(message.text.size()) / 1e6,
                static_cast<double>(message.attachmentBytes) / 1e6);
    try {
        return measure(rounds, message) ? 0 : 1;
    } catch (const std::exception& failure) {
        // Caught, so that the server is stopped on the way out.
        std::printf("failed: %s\n", failure.what());
        return 2;
    }
}
