#pragma once

#include "platform/gui/LogLines.h"

#include <QAbstractScrollArea>
#include <cstdint>
#include <vector>

namespace pv::platform::gui {

// A read-only log view over LogLines. Only the lines in sight are laid out and painted, so a log
// of a few hundred thousand lines costs its 8 bytes a line and little more; a text document
// holding them as text took some 25 MB for a fetch of 100,000 headers. Lines are selected whole
// (drag, Shift+click, Ctrl+A) and copied with Ctrl+C. Appending keeps the view on the last line
// when it showed it, as a text memo does; scroll bars and the picture follow once per turn of the
// event loop, however many lines came meanwhile, or only at refresh() while held.
class LogView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Room left and right of the text, as a text memo leaves it.
    static constexpr int kMargin = 4;

    explicit LogView(QWidget* parent = nullptr);

    void appendLine(const QString& text);
    // A text followed directly by a number ("-- Retrieving header #" 7).
    void appendLine(const QString& text, std::uint32_t number);

    qsizetype lineCount() const { return lines_.size(); }
    QStringList lines() const { return lines_.all(); }
    QStringList selectedLines() const;
    void selectAll();
    // The selected lines to the clipboard, one a line.
    void copy() const;

    // While held, appended lines reach the scroll bars and the picture at refresh() (and when the
    // hold ends) only: a fetch that logs between every two commands would otherwise pass a
    // posted event through the event loop for each of them.
    void holdRefresh(bool on);
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int lineHeight() const;
    int linesInSight() const;
    // The line at a height in the viewport, held to the lines there are.
    qsizetype lineAt(int y) const;
    void noteWidth(std::uint32_t text, int digits);
    void measureAll();
    void refreshLater();
    void setRanges();

    LogLines lines_;
    std::vector<int> widthOfText_; // by text index; -1 not measured yet
    int digitWidth_ = 0;
    int widest_ = 0;
    qsizetype anchor_ = -1; // where the selection began; -1 none
    qsizetype cursor_ = -1; // where it ends
    bool refreshPending_ = false;
    bool refreshHeld_ = false;
};

} // namespace pv::platform::gui
