#pragma once

#include <QString>

class QLabel;

namespace pv::session {

class MainControls;

// The five panels of the status bar Status_leiste: 0 the connection image, 1 the message count,
// 2 the mailbox size, 3 the progress image (steps 1 to 10), 4 the last deletion line. The panels
// are the labels Status_leiste_0 .. Status_leiste_4.
class StatusPanels {
public:
    explicit StatusPanels(const MainControls& controls);

    void showConnection(bool connected);
    void setText(int panel, const QString& text);
    QString text(int panel) const;

    // Maps a percentage to its step and draws the step's image; only a change of step repaints.
    void ShowProgress(double percent);
    int progressStep() const { return step_; }

private:
    QLabel* panel(int index) const;
    void drawProgress();

    QLabel* panels_[5];
    int step_ = 1;
    int connectionShown_ = -1; // -1: not drawn yet, else 0 or 1
};

} // namespace pv::session
