/*
 * A scroll area that paints only the visible slice of a LogLines store. Each append widens widest_
 * through noteWidth and then posts at most one queued refresh, which resets the scroll ranges and
 * keeps the view at the bottom if it was there; holdRefresh stops those posts until it is
 * released. The selection is the inclusive line range between anchor_ and cursor_, set by mouse
 * and keys, painted and copied as whole lines. A font change remeasures every line, because cached
 * text widths and the digit width depend on the font.
 */
#include "platform/gui/LogView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace pv::platform::gui {

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    horizontalScrollBar()->setSingleStep(20);
    // Sets digitWidth_ from the widget's font before any line arrives; without it a number would
    // count as zero width.
    measureAll();
}

void LogView::appendLine(const QString& text) {
    noteWidth(lines_.append(text), 0);
    refreshLater();
}

void LogView::appendLine(const QString& text, std::uint32_t number) {
    // append returns the text index, and digitsOf on the line just added gives the number's digit
    // count, so a 5-digit number widens the line by 5 * digitWidth_.
    noteWidth(lines_.append(text, number), lines_.digitsOf(lines_.size() - 1));
    refreshLater();
}

QStringList LogView::selectedLines() const {
    QStringList selected;
    if (anchor_ < 0)
        return selected;
    for (qsizetype i = std::min(anchor_, cursor_); i <= std::max(anchor_, cursor_); ++i)
        selected.append(lines_.line(i));
    return selected;
}

void LogView::selectAll() {
    if (lines_.size() == 0)
        return;
    anchor_ = 0;
    cursor_ = lines_.size() - 1;
    viewport()->update();
}

void LogView::copy() const {
    if (anchor_ >= 0)
        QGuiApplication::clipboard()->setText(selectedLines().join('\n'));
}

int LogView::lineHeight() const {
    // At least 1, so the divisions in linesInSight, lineAt and paintEvent never divide by zero.
    return std::max(1, fontMetrics().lineSpacing());
}

int LogView::linesInSight() const {
    return std::max(1, viewport()->height() / lineHeight());
}

qsizetype LogView::lineAt(int y) const {
    // The vertical value is the first visible line: with the value at 100, a line height of 15 and
    // y at 40, the line is 102. It is then clamped to the last line, and to 0 for an empty log.
    const qsizetype line = verticalScrollBar()->value() + std::max(0, y) / lineHeight();
    return std::clamp<qsizetype>(line, 0, std::max<qsizetype>(0, lines_.size() - 1));
}

void LogView::noteWidth(std::uint32_t text, int digits) {
    // New text indices are added as -1 (not measured), so each distinct text is measured once and
    // later lines reuse its width.
    if (text >= widthOfText_.size())
        widthOfText_.resize(text + 1, -1);
    int& width = widthOfText_[text];
    if (width < 0)
        width = fontMetrics().horizontalAdvance(lines_.text(text));
    // A number is priced at its widest digit rather than measured. widest_ only grows until
    // measureAll starts it over.
    widest_ = std::max(widest_, width + digits * digitWidth_);
}

void LogView::measureAll() {
    digitWidth_ = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        digitWidth_ = std::max(digitWidth_, fontMetrics().horizontalAdvance(QChar(digit)));
    // Keeps the cache's size but marks every entry unmeasured, because the font changed.
    widthOfText_.assign(widthOfText_.size(), -1);
    widest_ = 0;
    for (qsizetype i = 0; i < lines_.size(); ++i)
        noteWidth(lines_.textOf(i), lines_.digitsOf(i));
}

void LogView::holdRefresh(bool on) {
    refreshHeld_ = on;
    if (!on)
        refresh();
}

void LogView::refreshLater() {
    // One pending post covers any number of appends in the same turn of the event loop. While
    // held, nothing is posted, and holdRefresh(false) refreshes directly.
    if (refreshPending_ || refreshHeld_)
        return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(this, &LogView::refresh, Qt::QueuedConnection);
}

void LogView::refresh() {
    refreshPending_ = false;
    QScrollBar* bar = verticalScrollBar();
    // This is read before setRanges moves the maximum, so only a view showing the last line
    // follows new lines. An empty log has value 0 and maximum 0, so it counts as at the end.
    const bool atEnd = bar->value() == bar->maximum();
    setRanges();
    if (atEnd)
        bar->setValue(bar->maximum());
    viewport()->update();
}

void LogView::setRanges() {
    const int inSight = linesInSight();
    QScrollBar* vertical = verticalScrollBar();
    // The maximum is the last first line that still fills the view: 1000 lines with 40 in sight
    // give 960.
    vertical->setRange(0, static_cast<int>(std::max<qsizetype>(0, lines_.size() - inSight)));
    vertical->setPageStep(inSight);
    QScrollBar* horizontal = horizontalScrollBar();
    // Lets the widest line and both margins scroll fully into view; this is 0 when they already
    // fit.
    horizontal->setRange(0, std::max(0, widest_ + 2 * kMargin - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
}

void LogView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int height = lineHeight();
    const int ascent = fontMetrics().ascent();
    const int x = kMargin - horizontalScrollBar()->value();
    const qsizetype first = verticalScrollBar()->value();
    // The +2 covers a partly shown line at the bottom; the result is clamped to the number of
    // lines.
    const qsizetype last = std::min(lines_.size(), first + viewport()->height() / height + 2);
    const qsizetype selectedFrom = anchor_ < 0 ? -1 : std::min(anchor_, cursor_);
    // With no selection, a range of -1 to -2 is empty, so no line tests as selected.
    const qsizetype selectedTo = anchor_ < 0 ? -2 : std::max(anchor_, cursor_);
    for (qsizetype i = first; i < last; ++i) {
        const int y = static_cast<int>(i - first) * height;
        const bool selected = i >= selectedFrom && i <= selectedTo;
        if (selected)
            painter.fillRect(0, y, viewport()->width(), height, palette().highlight());
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(x, y + ascent, lines_.line(i));
    }
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refresh();
}

void LogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureAll();
        refresh();
    }
}

void LogView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::MoveToStartOfDocument))
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event->matches(QKeySequence::MoveToEndOfDocument))
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || lines_.size() == 0)
        return;
    cursor_ = lineAt(event->position().toPoint().y());
    // Shift+click extends from the existing anchor. A plain click, or Shift with nothing selected
    // yet, starts a one-line selection.
    if (anchor_ < 0 || !(event->modifiers() & Qt::ShiftModifier))
        anchor_ = cursor_;
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || anchor_ < 0)
        return;
    const int y = event->position().toPoint().y();
    // Dragging past an edge scrolls a line that way.
    if (y < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // After scrolling one line, the clamped y makes the cursor the first or last visible line
    // while the mouse is beyond the viewport's edge.
    cursor_ = lineAt(std::clamp(y, 0, viewport()->height() - 1));
    viewport()->update();
}

} // namespace pv::platform::gui
