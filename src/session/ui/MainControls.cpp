/*
 * Sets and reads whether a main-window control, found by its component name, is enabled or
 * visible, whatever kind of control it is. Each method tries menu, action and widget in that
 * order.
 */
#include "session/ui/MainControls.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace pv::session {

QObject* MainControls::find(const QString& name) const {
    return get<QObject>(name);
}

void MainControls::setEnabled(const QString& name, bool on) const {
    QObject* control = find(name);
    // A QMenu is also a QWidget, so it must be tested before the widget case, or its menu-bar
    // entry would not change.
    if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setEnabled(on);
        menu->menuAction()->setEnabled(on);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        action->setEnabled(on);
    } else if (auto* widget = qobject_cast<QWidget*>(control)) {
        widget->setEnabled(on);
    }
}

// For a menu, reads the menu action that setEnabled also sets.
bool MainControls::isEnabled(const QString& name) const {
    QObject* control = find(name);
    if (auto* menu = qobject_cast<QMenu*>(control))
        return menu->menuAction()->isEnabled();
    if (auto* action = qobject_cast<QAction*>(control))
        return action->isEnabled();
    if (auto* widget = qobject_cast<QWidget*>(control))
        return widget->isEnabled();
    // Any other kind of object counts as disabled.
    return false;
}

// For a menu, only its menu-bar entry is shown or hidden.
void MainControls::setVisible(const QString& name, bool on) const {
    QObject* control = find(name);
    if (auto* menu = qobject_cast<QMenu*>(control))
        menu->menuAction()->setVisible(on);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setVisible(on);
    else if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setVisible(on);
}

} // namespace pv::session
