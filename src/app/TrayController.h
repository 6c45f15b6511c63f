#pragma once

#include <QObject>

class QMainWindow;
class QMenu;
class QSystemTrayIcon;

namespace pv::app {

// The tray icon: minimising hides the main window to the tray, a double click on the icon brings
// it back. Where the desktop has no tray, the window minimises as usual.
class TrayController : public QObject {
    Q_OBJECT

public:
    TrayController(QMainWindow& window, QMenu* menu, bool trayAvailable);

    bool active() const;
    // MinimizeProgramm: the application was minimised.
    void MinimizeProgramm();
    // TrayIconDblClick.
    void TrayIconDblClick();
    // Another copy of the program was started: back from the tray as a double click brings it,
    // else out of the minimised state (to maximised again when it was so before) and in front.
    void bringToFront();

private:
    QMainWindow& window_;
    QSystemTrayIcon* icon_;
    bool trayAvailable_;
};

} // namespace pv::app
