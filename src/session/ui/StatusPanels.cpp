/*
 * Draws the status-bar images in code and holds the five panel labels, looked up by name. The
 * connection image and the progress gauge are redrawn only when their value changes, tracked in
 * connectionShown_ and step_. Each pixmap is made at its label's device pixel ratio. The
 * constructor draws the gauge at its starting step of 1.
 */
#include "session/ui/StatusPanels.h"

#include "lang/MainWindowNames.h"
#include "session/ProgressStep.h"
#include "session/ui/MainControls.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace pv::session {
namespace {

// Both images are drawn rather than loaded, so they stay crisp at any scale.
QPixmap canvas(QSize size, qreal ratio) {
    // Allocates device pixels but keeps drawing in logical units. For example, 33 x 12 at ratio 2
    // is a 66 x 24 pixmap that the painter still addresses as 33 x 12.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A plug icon of 33 x 12: green and joined when connected, red and apart when not.
QPixmap connectionImage(bool connected, qreal ratio) {
    QPixmap pixmap = canvas({33, 12}, ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = connected ? QColor(0x2e, 0x8b, 0x57) : QColor(0xc0, 0x39, 0x2b);
    // When not connected, each half moves 2 units outward, leaving a gap of 4 between the plugs.
    const qreal gap = connected ? 0 : 4;
    painter.setPen(QPen(QColor(0x1b, 0x2a, 0x6b), 1.5));
    painter.drawLine(QPointF(1, 6), QPointF(9 - gap / 2, 6));
    painter.drawLine(QPointF(24 + gap / 2, 6), QPointF(32, 6));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(9 - gap / 2, 2, 7.5, 8), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(16.5 + gap / 2, 2, 7.5, 8), 1.5, 1.5);
    return pixmap;
}

// A small gauge of 16 x 15 filled to step tenths.
QPixmap progressImage(int step, qreal ratio) {
    QPixmap pixmap = canvas({16, 15}, ratio);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x1b, 0x2a, 0x6b));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(2.5, 0.5, 11, 14));
    // The inner height of 13 is shared in tenths. Step 4 fills 5.2 units, rising from the bottom
    // edge at 14.5.
    const qreal filled = 13.0 * step / 10.0;
    painter.fillRect(QRectF(3, 14.5 - filled, 10, filled), QColor(0x3a, 0x6e, 0xa5));
    return pixmap;
}

} // namespace

StatusPanels::StatusPanels(const MainControls& controls) {
    for (std::size_t index = 0; index < std::size(panels_); ++index)
        panels_[index] = controls.get<QLabel>(lang::main_window::kStatusPanels.at(index));
    drawProgress();
}

QLabel* StatusPanels::panel(int index) const {
    // There is no range check: index must be 0 to 4.
    return panels_[index];
}

void StatusPanels::showConnection(bool connected) {
    // The initial -1 never equals 0 or 1, so the first call always draws.
    if (connectionShown_ == int(connected))
        return;
    connectionShown_ = int(connected);
    panel(0)->setPixmap(connectionImage(connected, panel(0)->devicePixelRatioF()));
    panel(0)->setToolTip(connected ? "Connected" : "Not connected");
}

void StatusPanels::setText(int index, const QString& text) {
    panel(index)->setText(text);
}

QString StatusPanels::text(int index) const {
    return panel(index)->text();
}

void StatusPanels::ShowProgress(double percent) {
    const int step = ProgressStep(step_, percent);
    if (step == step_)
        return;
    // Only a change of step reaches drawProgress, so repeated percentages within one step cost no
    // repaint.
    step_ = step;
    drawProgress();
}

void StatusPanels::drawProgress() {
    panel(3)->setPixmap(progressImage(step_, panel(3)->devicePixelRatioF()));
}

} // namespace pv::session
