#pragma once

#include "platform/gui/NamedComponents.h"

#include <QObject>
#include <QString>
#include <QWidget>

class QAction;

namespace pv::session {

// The main window's controls looked up by their component name. The session, the state table and
// the command routing all address controls this way, so the window class only has to build them.
class MainControls {
public:
    explicit MainControls(QWidget* window) : window_(window) {}

    QWidget* window() const { return window_; }

    // A control the window did not build throws (platform::gui::namedChild).
    template <class T> T* get(const QString& name) const {
        return platform::gui::namedChild<T>(window_, name);
    }
    QObject* find(const QString& name) const;

    // Widgets, actions and menus alike; a menu also greys its entry in the menu bar.
    void setEnabled(const QString& name, bool on) const;
    bool isEnabled(const QString& name) const;
    void setVisible(const QString& name, bool on) const;

private:
    QWidget* window_;
};

} // namespace pv::session
