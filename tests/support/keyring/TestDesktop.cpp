/*
 * Lets a keyring test run on a controlled desktop by starting the same test binary again, filtered
 * to the current test, with PV_TEST_DESKTOP naming the desktop. runOnDesktop() tells the two
 * processes apart by that variable. The parent launches the child, inside dbus-run-session for a
 * private keyring, and reads its merged output for GoogleTest's result lines. The child, for
 * PrivateKeyring, starts gnome-keyring-daemon and waits for its Secret Service before answering
 * that the body runs here. Missing tools or a daemon that never appears become a skip; other
 * failures become a run that did not pass.
 */
#include "keyring/TestDesktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace pv::test {
namespace {

// Set in the child: which desktop it runs on.
constexpr char kDesktopVariable[] = "PV_TEST_DESKTOP";
// The login keyring's password; gnome-keyring-daemon creates no login keyring with an empty one.
constexpr char kKeyringPassword[] = "pruneview-test";
// Generous limits that only keep a broken set-up from hanging the suite.
constexpr int kChildLimitMs = 10 * 60 * 1000;
constexpr int kDaemonLimitMs = 60 * 1000;

QString nameOf(TestDesktop desktop) {
    // Every value other than PrivateKeyring maps to "no-secret-service".
    return desktop == TestDesktop::PrivateKeyring ? "private-keyring" : "no-secret-service";
}

DesktopRun runHere() {
    DesktopRun run;
    run.here = true;
    return run;
}

DesktopRun skipped(std::string why) {
    // The other fields keep their defaults, so here and passed are false.
    return {.skipped = true, .output = std::move(why)};
}

// A fresh home with the XDG folders inside, so that the child finds no session bus, keyring or
// settings of the person running the tests.
QProcessEnvironment childEnvironment(TestDesktop desktop, const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the session bus address the child has no D-Bus session unless dbus-run-session gives
    // it one; the display variables go so no window system is reached.
    for (const char* variable :
         {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP",
          "DESKTOP_SESSION", "KDE_SESSION_VERSION", "GNOME_KEYRING_CONTROL"})
        environment.remove(variable);
    environment.insert(kDesktopVariable, nameOf(desktop));
    environment.insert("HOME", home);
    for (const char* folder : {"CONFIG", "DATA", "CACHE", "RUNTIME"}) {
        // For example CONFIG becomes <home>/config under XDG_CONFIG_HOME; each folder is readable,
        // writable and searchable by the owner only.
        const QString path = home + "/" + QString(folder).toLower();
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString("XDG_%1_HOME").arg(folder), path);
    }
    // The runtime folder has no _HOME in its name.
    environment.insert("XDG_RUNTIME_DIR", environment.value("XDG_RUNTIME_HOME"));
    environment.remove("XDG_RUNTIME_HOME");
    return environment;
}

QString currentTestFilter() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Needs a running test, whose info it reads; it gives for example "--gtest_filter=Suite.Name",
    // so the child runs exactly this test.
    return QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
}

DesktopRun runChild(TestDesktop desktop) {
    // The temporary home is deleted when this function returns, after the child has finished.
    QTemporaryDir home;
    if (!home.isValid())
        return {.output = "no temporary folder for the child's home"};
    QProcess child;
    child.setProcessEnvironment(childEnvironment(desktop, home.path()));
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QCoreApplication::applicationFilePath();
    if (desktop == TestDesktop::PrivateKeyring) {
        const QString runner = QStandardPaths::findExecutable("dbus-run-session");
        if (runner.isEmpty())
            return skipped("dbus-run-session is not installed (Debian package dbus-bin)");
        if (QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
            return skipped("gnome-keyring-daemon is not installed (Debian package gnome-keyring)");
        // dbus-run-session starts a fresh session bus, runs the command after "--" inside it and
        // ends the bus with it.
        child.start(runner, {"--", self, currentTestFilter()});
    } else {
        child.start(self, {currentTestFilter()});
    }
    // On timeout the child is killed and reaped, and the run counts as neither passed nor skipped,
    // so the calling test fails with the output.
    if (!child.waitForFinished(kChildLimitMs)) {
        child.kill();
        child.waitForFinished();
        return {.output = "the child did not finish:\n" + child.readAll().toStdString()};
    }
    DesktopRun run;
    run.output = child.readAll().toStdString();
    // A skip counts only after a normal exit with code 0; passing also needs GoogleTest's summary
    // for exactly one test, so a filter that matched nothing does not pass.
    const bool ended = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    run.skipped = ended && run.output.find("[  SKIPPED ]") != std::string::npos;
    run.passed =
        ended && !run.skipped && run.output.find("[  PASSED  ] 1 test.") != std::string::npos;
    return run;
}

bool secretServiceRunning() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // interface() is checked for null before the registered-name query.
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered("org.freedesktop.secrets").value();
}

// In the child's own D-Bus session: a gnome-keyring-daemon with an unlocked login keyring in the
// fresh home. It ends with the session.
DesktopRun startKeyring() {
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start("gnome-keyring-daemon", {"--unlock", "--components=secrets"});
    // The password goes to the daemon's standard input, closed right after so the input ends
    // there.
    launcher.write(kKeyringPassword);
    launcher.closeWriteChannel();
    if (!launcher.waitForFinished(kDaemonLimitMs) ||
        launcher.exitStatus() != QProcess::NormalExit || launcher.exitCode() != 0)
        return skipped("gnome-keyring-daemon did not start: " + launcher.readAll().toStdString());
    const QDeadlineTimer deadline(kDaemonLimitMs);
    // The launcher exiting does not mean the service name is on the bus yet, so the bus is polled
    // every 50 ms for up to a minute.
    while (!secretServiceRunning()) {
        if (deadline.hasExpired())
            return skipped("gnome-keyring-daemon started but offers no Secret Service on D-Bus");
        QThread::msleep(50);
    }
    return runHere();
}

} // namespace

DesktopRun runOnDesktop(TestDesktop desktop) {
    // In the test's own process the variable is unset or names another desktop, so the child is
    // launched; in the child it matches.
    if (qEnvironmentVariable(kDesktopVariable) != nameOf(desktop))
        return runChild(desktop);
    if (desktop == TestDesktop::PrivateKeyring)
        return startKeyring();
    return runHere();
}

} // namespace pv::test
