/*
 * Runs one timed fetch through a fresh program. Settings in a temporary directory get the
 * benchmark rules, and also Pipelining "0" when pipelining is off. The shown window is pointed at
 * the port, and the stopwatch brackets only the Connect dispatch. Afterwards the state and both
 * lists are checked against the setup, their header bytes summed, and Restore dispatched untimed.
 */
#include "session_fetch/SessionRun.h"

#include "app/CommandRouter.h"
#include "app/Form_main.h"
#include "app/Program.h"
#include "filters/FilterRuleStore.h"
#include "mail/pop3/Pop3Client.h"
#include "platform/SettingsStore.h"
#include "session/MessageListModel.h"
#include "session/UiStateTable.h"
#include "session/ui/MailboxSession.h"
#include "session_fetch/BenchMailbox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <fstream>
#include <stdexcept>

namespace pv::bench {

namespace {

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in bytes.
std::size_t memoryStatus(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    std::size_t kiB = 0;
    // Reads the status file word by word; a line whose first word is field yields its kB number,
    // and any other line is skipped to its end. Example: "VmRSS: 20480 kB" gives 20,971,520 bytes.
    while (status >> name) {
        if (name == field && status >> kiB)
            return kiB * 1024;
        status.ignore(1 << 16, '\n');
    }
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

// Sets the peak resident memory (VmHWM) back to the present one.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::size_t headerBytes(const session::MessageListModel& list) {
    std::size_t bytes = 0;
    for (int row = 0; row < list.size(); ++row)
        bytes += list.row(row).header.size();
    return bytes;
}

} // namespace

SessionRun sessionFetch(const SessionSetup& setup) {
    // Removed when the function returns, so each run starts from settings of its own.
    QTemporaryDir dir;
    platform::SettingsStore settings(
        std::filesystem::path(dir.filePath("Pruneview.conf").toStdString()));
    settings.rewriteRun(filters::RuleValuePrefix, kRules);
    if (!setup.pipelining)
        settings.write("Pipelining", "0");
    app::Program::Options options;
    options.desktop = {"us", "", "en_US"};
    app::Program program(settings, std::move(options));
    program.window().show();
    program.pop().Port = std::to_string(setup.port);
    // Lets the shown window handle its pending events before the stopwatch starts.
    QApplication::processEvents();

    SessionRun run;
    std::size_t residentAtConnect = 0;
    if (setup.measureMemory) {
        // The peak is reset before the baseline is read, so VmHWM afterwards covers only the
        // fetch.
        resetPeakMemory();
        residentAtConnect = memoryStatus("VmRSS:");
    }
    // What the quick connection window hands over when its Connect is clicked.
    Stopwatch watch;
    program.session().setQuickConnection({"127.0.0.1", setup.user, kPassword});
    app::DispatchCommand(program, "btn_connect");
    run.timing = watch.stop();
    if (setup.measureMemory) {
        run.peakGrowthBytes = memoryStatus("VmHWM:") - residentAtConnect;
        run.endGrowthBytes = memoryStatus("VmRSS:") - residentAtConnect;
    }

    if (program.session().uiState() != session::ui_state::Connected)
        throw std::runtime_error("session: the fetch did not end connected");
    session::MessageLists& lists = program.session().lists();
    const int mails = lists.mails().size();
    const int deleted = lists.deleted().size();
    // Example: 10,000 messages with 453 expected filtered must end with 453 deleted and 9,547
    // rows.
    if (deleted != setup.expectedFiltered || mails + deleted != setup.messages)
        throw std::runtime_error("session: " + std::to_string(mails) + " rows and " +
                                 std::to_string(deleted) + " filtered, expected " +
                                 std::to_string(setup.messages - setup.expectedFiltered) + " and " +
                                 std::to_string(setup.expectedFiltered));
    run.heldHeaderBytes = headerBytes(lists.mails()) + headerBytes(lists.deleted());
    // Runs after every measurement, so it adds nothing to the timing or the memory figures.
    app::DispatchCommand(program, "btn_restore");
    return run;
}

} // namespace pv::bench
