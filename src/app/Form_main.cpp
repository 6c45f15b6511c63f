/*
 * Builds the main window's controls, then its menus, and reports three things outward: a vetoable
 * close, minimising, and a double click in the log pane. The log view's viewport is filtered for
 * double clicks, and its context menu request opens the log pop-up menu at the clicked point.
 */
#include "app/Form_main.h"

#include "app/MainMenus.h"
#include "app/MainWindowLayout.h"
#include "lang/MainWindowNames.h"
#include "platform/gui/LogView.h"

#include <QCloseEvent>
#include <QMenu>

namespace pv::app {

namespace main_window = lang::main_window;

Form_main::Form_main(QWidget* parent) : QMainWindow(parent) {
    // The layout comes first because buildMainMenus looks up the quick connect tool button that
    // the layout creates.
    buildMainWindowLayout(*this);
    buildMainMenus(*this);
    auto* log = findChild<platform::gui::LogView*>(main_window::kMemoLog);
    // The filter is installed only on this viewport, so every double click eventFilter sees
    // belongs to the log pane.
    log->viewport()->installEventFilter(this);
    connect(log, &QWidget::customContextMenuRequested, this, [this, log](const QPoint& position) {
        // The requested position is in viewport coordinates, hence the mapping from the viewport.
        findChild<QMenu*>(main_window::kPopupMenLog)->popup(log->viewport()->mapToGlobal(position));
    });
}

void Form_main::closeEvent(QCloseEvent* event) {
    // With no handler set, the window closes normally.
    if (closeHandler_ && !closeHandler_()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void Form_main::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit minimized();
}

bool Form_main::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        emit logDoubleClicked();
        // Returning true consumes the double click, so the log view itself never handles it.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace pv::app
