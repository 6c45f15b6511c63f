#pragma once

#include <string>

namespace pv::test {

// The desktop a test of remembered passwords runs on, apart from the developer's own: the test
// runs itself again in a child process with a fresh home folder, and never touches the keyring
// or the D-Bus session of whoever runs it.
enum class TestDesktop {
    // A D-Bus session of its own (dbus-run-session) with a private gnome-keyring-daemon, its
    // login keyring unlocked.
    PrivateKeyring,
    // No D-Bus session at all, so no Secret Service.
    NoSecretService,
};

struct DesktopRun {
    bool here = false;    // this process is the child: run the test body
    bool skipped = false; // the desktop could not be set up; `output` says why
    bool passed = false;  // the child ran the test and it passed
    std::string output;   // the child's output, or why it could not run
};

// In the test's own process: runs the current test again in a child on that desktop and tells
// how it went. In the child: sets up what the desktop needs (starts the keyring daemon) and says
// that the body is to run here.
DesktopRun runOnDesktop(TestDesktop desktop);

} // namespace pv::test

// Runs the rest of the test on that desktop; in the test's own process it reports the child's
// outcome and returns.
#define PV_RUN_ON_DESKTOP(desktop)                                                                 \
    do {                                                                                           \
        const ::pv::test::DesktopRun desktopRun = ::pv::test::runOnDesktop(desktop);               \
        if (desktopRun.skipped)                                                                    \
            GTEST_SKIP() << desktopRun.output;                                                     \
        if (!desktopRun.here) {                                                                    \
            EXPECT_TRUE(desktopRun.passed) << desktopRun.output;                                   \
            return;                                                                                \
        }                                                                                          \
    } while (false)
