#pragma once

#include <QMainWindow>
#include <functional>

namespace pv::app {

// The main window: its controls under their component names and nothing else. What the commands
// do lives in the session and the shell that the command routing calls; the window only reports
// its close box and its minimising.
class Form_main : public QMainWindow {
    Q_OBJECT

public:
    explicit Form_main(QWidget* parent = nullptr);

    // Asked before the window closes; false keeps it open.
    void setCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

signals:
    void minimized();
    void logDoubleClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> closeHandler_;
};

} // namespace pv::app
