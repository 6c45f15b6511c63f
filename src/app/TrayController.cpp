/*
 * Swaps the main window and a tray icon. Minimising hides the window and shows the icon, and a
 * double click hides the icon and restores the window. Whether the program is in the tray is read
 * from the icon's visibility, and bringToFront uses that to choose the way back.
 */
#include "app/TrayController.h"

#include "app/Pictures.h"
#include "lang/MainWindowNames.h"

#include <QMainWindow>
#include <QSystemTrayIcon>

namespace pv::app {

namespace main_window = lang::main_window;

// The icon is a child of this controller, which is a child of the window, so both go when the
// window goes.
TrayController::TrayController(QMainWindow& window, QMenu* menu, bool trayAvailable)
    : QObject(&window), window_(window), icon_(new QSystemTrayIcon(picture("pruneview.svg"), this)),
      trayAvailable_(trayAvailable) {
    icon_->setObjectName(main_window::kTrayIcon);
    icon_->setToolTip("Pruneview");
    icon_->setContextMenu(menu);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    TrayIconDblClick();
            });
}

bool TrayController::active() const {
    return icon_->isVisible();
}

void TrayController::MinimizeProgramm() {
    // Without a tray nothing happens and the window stays minimised as usual.
    if (!trayAvailable_)
        return;
    window_.hide();
    icon_->show();
}

void TrayController::TrayIconDblClick() {
    icon_->hide();
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

void TrayController::bringToFront() {
    if (active()) {
        TrayIconDblClick();
        return;
    }
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
    window_.raise();
    window_.activateWindow();
}

} // namespace pv::app
