#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

namespace pv::session {

// Keeps the lists and the log from repainting after every fetched header: while it lives, the
// given widgets paint at most once per interval (and once more at its end). A mailbox of
// thousands of messages would otherwise spend most of its fetch repainting rows that scroll by
// faster than anyone can read them; the window still shows the log growing and the progress.
class RepaintThrottle {
public:
    RepaintThrottle(std::initializer_list<QWidget*> widgets, std::chrono::milliseconds interval);
    ~RepaintThrottle();
    RepaintThrottle(const RepaintThrottle&) = delete;
    RepaintThrottle& operator=(const RepaintThrottle&) = delete;

    // Called once per step: paints the widgets when the interval has passed since the last paint,
    // after running beforePaint (which hands over what was held back meanwhile).
    void step();
    void setBeforePaint(std::function<void()> beforePaint) {
        beforePaint_ = std::move(beforePaint);
    }

private:
    void setUpdates(bool on);

    std::vector<QPointer<QWidget>> widgets_;
    std::function<void()> beforePaint_;
    std::chrono::milliseconds interval_;
    QElapsedTimer sincePaint_;
};

} // namespace pv::session
