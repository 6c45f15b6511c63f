#include "platform/gui/CaptionFit.h"

#include <QAbstractButton>
#include <QFontMetrics>

namespace pv::platform::gui {

namespace {

constexpr qreal kSmallestPointSize = 6;
constexpr qreal kPointStep = 0.5;

bool fits(const QFont& font, const QAbstractButton& button) {
    const int textWidth = QFontMetrics(font).size(Qt::TextShowMnemonic, button.text()).width();
    return textWidth + 2 * kCaptionMargin <= button.maximumWidth();
}

} // namespace

void fitCaptionToWidth(QAbstractButton& button) {
    if (button.minimumWidth() != button.maximumWidth())
        return; // a button of its own width grows with its caption
    // The window's style sheet may set the font, so the smaller size goes into a style sheet too,
    // which overrides only the size.
    button.setStyleSheet({});
    button.ensurePolished();
    QFont font = button.font();
    const qreal designSize = font.pointSizeF();
    while (!fits(font, button) && font.pointSizeF() - kPointStep >= kSmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - kPointStep);
    if (font.pointSizeF() != designSize)
        button.setStyleSheet(QString("font-size: %1pt;").arg(font.pointSizeF()));
}

} // namespace pv::platform::gui
