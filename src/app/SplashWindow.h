#pragma once

#include <QWidget>

class QProgressBar;

namespace pv::app {

// The start-up window: the program's picture, the version and a thin progress bar that counts
// the windows being created. No frame buttons, always on top, centred on the desktop.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    explicit SplashWindow(int steps);

    // Moves the bar to step and paints at once (the event loop is not running yet).
    void setStep(int step);

private:
    QProgressBar* bar_;
};

} // namespace pv::app
