// Another copy of the program asks the running one to come to the front.

#include "app/TrayController.h"

#include "session/ui/ProgramHarness.h"

#include <functional>

namespace pv::test {
namespace {

// One way the main window is left before bringToFront, and whether it must then come back
// maximised.
struct BringToFrontCase {
    const char* name;
    // How the user left the main window before starting the program again.
    std::function<void(app::Form_main&, app::TrayController&)> leave;
    bool maximized;
};

TEST(TrayTest, BringToFrontShowsTheWindowAsTheUserHadIt) {
    const BringToFrontCase cases[] = {
        {"hidden to the tray",
         [](app::Form_main&, app::TrayController& tray) { tray.MinimizeProgramm(); }, false},
        {"minimised", [](app::Form_main& window, app::TrayController&) { window.showMinimized(); },
         false},
        {"minimised from maximised",
         [](app::Form_main& window, app::TrayController&) {
             // Maximised first, so bringToFront has to restore the maximised state rather than the
             // normal one.
             window.showMaximized();
             window.showMinimized();
         },
         true},
        {"maximised behind others",
         [](app::Form_main& window, app::TrayController&) { window.showMaximized(); }, true},
    };
    for (const BringToFrontCase& c : cases) {
        // A fresh harness and tray for each case, so no window state carries over from the case
        // before.
        ProgramHarness harness;
        harness.start();
        app::TrayController tray(harness.window(), harness.get<QMenu>("popup_tray_icon"), true);
        c.leave(harness.window(), tray);
        tray.bringToFront();
        EXPECT_TRUE(harness.window().isVisible()) << c.name;
        EXPECT_FALSE(harness.window().isMinimized()) << c.name;
        EXPECT_EQ(harness.window().isMaximized(), c.maximized) << c.name;
        // Expected false after bringToFront in every case, including after hiding to the tray.
        EXPECT_FALSE(tray.active()) << c.name;
    }
}

} // namespace
} // namespace pv::test
