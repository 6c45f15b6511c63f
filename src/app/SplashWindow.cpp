/*
 * Builds the frameless start-up window: a black 337 x 121 widget whose 2-pixel border shows around
 * the picture, with the version label and the progress bar placed from the picture's lower right
 * corner, centred on the primary screen. setStep advances the bar as windows are created.
 */
#include "app/SplashWindow.h"

#include "app/Pictures.h"
#include "app/WindowNames.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace pv::app {

SplashWindow::SplashWindow(int steps)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(names::kSplash);
    // A black frame of 2 pixels around a client area of 333 x 117.
    setFixedSize(337, 121);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    auto* picture = new QLabel(this);
    picture->setObjectName(names::kSplashPicture);
    picture->setGeometry(2, 2, 333, 117);
    picture->setPixmap(pictureAt("splash.svg", {333, 117}, devicePixelRatioF()));

    auto* version = new QLabel("3.1.0.1", this);
    version->setObjectName(names::kLblVersion);
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    version->setStyleSheet("color: #000080;");
    version->adjustSize();
    // The right edge sits 8 pixels inside the picture and the bottom 22 above it: a label 40 wide
    // lands at x = 2 + 333 - 8 - 40 = 287.
    version->move(2 + 333 - 8 - version->width(), 2 + 117 - 22 - version->height());

    bar_ = new QProgressBar(this);
    bar_->setObjectName(names::kSplashProgress);
    bar_->setTextVisible(false);
    bar_->setRange(0, steps);
    bar_->setValue(0);
    // The right edge lines up with the label's: x = 2 + 333 - 8 - 121 = 206 and y = 2 + 117 - 14 =
    // 105.
    bar_->setGeometry(2 + 333 - 8 - 121, 2 + 117 - 14, 121, 7);

    // Without a primary screen the window keeps the position Qt gives it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::setStep(int step) {
    bar_->setValue(step);
    repaint();
}

} // namespace pv::app
