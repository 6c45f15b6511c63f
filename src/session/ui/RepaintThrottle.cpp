/*
 * Switches off updates of a set of widgets for as long as the object lives. step repaints them at
 * most once per interval, running the optional beforePaint callback first. The destructor runs it
 * once more and then switches updates back on. Widgets are held as QPointer, so one destroyed
 * meanwhile is skipped.
 */
#include "session/ui/RepaintThrottle.h"

namespace pv::session {

RepaintThrottle::RepaintThrottle(std::initializer_list<QWidget*> widgets,
                                 std::chrono::milliseconds interval)
    : widgets_(widgets.begin(), widgets.end()), interval_(interval) {
    setUpdates(false);
    sincePaint_.start();
}

RepaintThrottle::~RepaintThrottle() {
    if (beforePaint_)
        beforePaint_();
    setUpdates(true);
}

void RepaintThrottle::step() {
    if (sincePaint_.elapsed() < interval_.count())
        return;
    if (beforePaint_)
        beforePaint_();
    for (const QPointer<QWidget>& widget : widgets_) {
        if (!widget)
            continue;
        // Updates are enabled only around the repaint, so the widget paints now and stays frozen
        // afterwards.
        widget->setUpdatesEnabled(true);
        widget->repaint();
        widget->setUpdatesEnabled(false);
    }
    sincePaint_.restart();
}

void RepaintThrottle::setUpdates(bool on) {
    for (const QPointer<QWidget>& widget : widgets_)
        if (widget)
            widget->setUpdatesEnabled(on);
}

} // namespace pv::session
