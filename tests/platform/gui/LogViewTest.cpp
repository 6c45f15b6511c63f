/*
 * Checks LogLines, which stores each distinct text once and keeps, per line, a text id plus an
 * optional number, and LogView, the scrolling widget built over such lines. The fixture shows a
 * 200 by 120 view filled with 100 numbered lines. settle() runs pending events so the view's
 * queued updates land before a check. The helpers send raw mouse events to the viewport and
 * standard-key presses to the view. lineY turns a visible row into a viewport y.
 */
#include "platform/gui/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <limits>

namespace pv::platform::gui {
namespace {

// append returns the id of the text without its number: the first text gets some id, a new text
// gets the next one, and the same text again reuses its id whatever number follows.
TEST(LogLinesTest, GivesBackEveryLineAsAppendedAndKeepsEachTextOnce) {
    LogLines log;
    const std::uint32_t header = log.append("-- Retrieving header #", 1);
    EXPECT_EQ(log.append("-- Reading header information"), header + 1);
    EXPECT_EQ(log.append("-- Retrieving header #", 2), header);
    log.append("-- Retrieving header #", std::numeric_limits<std::uint32_t>::max());
    log.append("-- Retrieving header #"); // the same text without a number is still just the text
    log.append("");
    // Zero is still written out as a digit, and non-ASCII text is kept as given.
    log.append(QString::fromUtf8("POP: Lösche Email Nr.:"), 0);

    EXPECT_EQ(log.all(), (QStringList{"-- Retrieving header #1", "-- Reading header information",
                                      "-- Retrieving header #2", "-- Retrieving header #4294967295",
                                      "-- Retrieving header #", "",
                                      QString::fromUtf8("POP: Lösche Email Nr.:0")}));
    // digitsOf counts the decimal digits a line carries: 1 for the number 0, none when no number
    // was passed, and 10 for the largest 32-bit value.
    EXPECT_EQ(log.digitsOf(0), 1);
    EXPECT_EQ(log.digitsOf(1), 0);
    EXPECT_EQ(log.digitsOf(3), 10);
    EXPECT_EQ(log.textOf(3), header);
}

class LogViewTest : public ::testing::Test {
protected:
    // The small size makes 100 lines overflow so the vertical bar has a range, and show() gives
    // the viewport real geometry.
    LogViewTest() {
        view.resize(200, 120);
        view.show();
        for (int n = 1; n <= 100; ++n)
            view.appendLine("-- Retrieving header #", static_cast<std::uint32_t>(n));
        settle();
    }

    static void settle() { QApplication::processEvents(); }

    // Builds a left-button event at x 10. A release reports no button held, while a press or move
    // reports the left one. The event goes to the viewport rather than to the view.
    void mouse(QEvent::Type type, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(10, y);
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          modifiers);
        QApplication::sendEvent(view.viewport(), &event);
    }
    void key(QKeySequence::StandardKey standard) {
        // Takes the first key combination of the platform's binding for the standard key, such as
        // Ctrl+C for Copy where that is the binding.
        const QKeyCombination combination = QKeySequence(standard)[0];
        QKeyEvent event(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QApplication::sendEvent(&view, &event);
    }
    // One pixel below a row's top edge keeps the point inside that row; with a spacing of 15, row
    // 3 gives y 46.
    int lineY(int lineInSight) const { return lineInSight * view.fontMetrics().lineSpacing() + 1; }

    LogView view;
};

TEST_F(LogViewTest, FollowsNewLinesOnlyWhileItShowsTheLast) {
    QScrollBar* bar = view.verticalScrollBar();
    // Without an overflowing range, following the last line could not be told apart from standing
    // still.
    ASSERT_GT(bar->maximum(), 0);
    // After the fixture's 100 appends, the view rests at the bottom.
    EXPECT_EQ(bar->value(), bar->maximum());

    view.appendLine("-- Reading header information");
    settle();
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolled back by the reader, it stays where it was.
    bar->setValue(10);
    view.appendLine("-- Reading header information");
    settle();
    EXPECT_EQ(bar->value(), 10);
    // 100 lines from the fixture plus the two appended here.
    EXPECT_EQ(view.lineCount(), 102);

    // Held, the lines are there at once, the scroll bars follow at refresh().
    bar->setValue(bar->maximum());
    const int maximum = bar->maximum();
    // While held, appends update the line count at once but leave the scroll range alone.
    view.holdRefresh(true);
    for (int i = 0; i < 5; ++i)
        view.appendLine("-- Reading header information");
    settle();
    EXPECT_EQ(view.lineCount(), 107);
    EXPECT_EQ(bar->maximum(), maximum);
    view.refresh();
    // refresh() applies the five held lines, and the view, which was at the bottom before, follows
    // to the new end.
    EXPECT_EQ(bar->maximum(), maximum + 5);
    EXPECT_EQ(bar->value(), bar->maximum());
    view.appendLine("-- Reading header information");
    // Ending the hold refreshes at once: the line appended while still held shows in the range
    // without running events.
    view.holdRefresh(false);
    EXPECT_EQ(bar->maximum(), maximum + 6);
}

TEST_F(LogViewTest, SelectsWholeLinesByMouseAndKeyAndCopiesThem) {
    view.verticalScrollBar()->setValue(0);
    // With the bar at 0, rows 1 to 3 are headers 2 to 4, and both ends are included.
    mouse(QEvent::MouseButtonPress, lineY(1));
    mouse(QEvent::MouseMove, lineY(3));
    mouse(QEvent::MouseButtonRelease, lineY(3));
    EXPECT_EQ(view.selectedLines(),
              (QStringList{"-- Retrieving header #2", "-- Retrieving header #3",
                           "-- Retrieving header #4"}));
    key(QKeySequence::Copy);
    // Copied lines are joined by newlines, with none after the last.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "-- Retrieving header #2\n-- Retrieving header #3\n-- Retrieving header #4");

    // Shift+click moves the end, the start stays; dragging above the top takes the line above.
    mouse(QEvent::MouseButtonPress, lineY(0), Qt::ShiftModifier);
    // The anchor of the earlier drag, header 2, stays; the shift-click on row 0 moves the other
    // end to header 1.
    EXPECT_EQ(view.selectedLines(),
              (QStringList{"-- Retrieving header #1", "-- Retrieving header #2"}));
    view.verticalScrollBar()->setValue(5);
    // With the bar at 5 the top row is header 6, so the bar counts whole lines; dragging 20 pixels
    // above the viewport adds header 5.
    mouse(QEvent::MouseButtonPress, lineY(0));
    mouse(QEvent::MouseMove, -20);
    EXPECT_EQ(view.selectedLines(),
              (QStringList{"-- Retrieving header #5", "-- Retrieving header #6"}));

    // A click below the last line takes the last line.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    mouse(QEvent::MouseButtonPress, view.viewport()->height() - 1);
    EXPECT_EQ(view.selectedLines(), QStringList{"-- Retrieving header #100"});

    key(QKeySequence::SelectAll);
    EXPECT_EQ(view.selectedLines(), view.lines());
    // Select-all covers every line, the fixture's 100.
    EXPECT_EQ(view.lines().size(), 100);
}

TEST_F(LogViewTest, ScrollsSidewaysToTheEndOfTheWidestLineInAnyFont) {
    QScrollBar* bar = view.horizontalScrollBar();
    const QString wide = "POP: -ERR " + QString(60, 'W');
    view.appendLine(wide);
    settle();
    // The width of the text plus a margin on each side; the bar's maximum is the part that exceeds
    // the viewport.
    const int needed = view.fontMetrics().horizontalAdvance(wide) + 2 * LogView::kMargin;
    EXPECT_EQ(bar->maximum(), needed - view.viewport()->width());

    QFont bigger = view.font();
    bigger.setPointSize(bigger.pointSize() * 2);
    view.setFont(bigger);
    settle();
    // After the font doubles, the range is computed again from the new metrics, so it grows.
    EXPECT_EQ(bar->maximum(), view.fontMetrics().horizontalAdvance(wide) + 2 * LogView::kMargin -
                                  view.viewport()->width());
    EXPECT_GT(bar->maximum(), needed - view.viewport()->width());
}

} // namespace
} // namespace pv::platform::gui
