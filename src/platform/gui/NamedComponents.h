#pragma once

#include <QObject>
#include <QString>

namespace pv::platform::gui {

// Components are known by their name (objectName): command routing, the session, tests and
// language switching all find them by it.

// Gives a new component its name.
template <typename Component> Component* named(Component* component, const char* name) {
    component->setObjectName(QString::fromLatin1(name));
    return component;
}

// A window has no component of that name and kind: a programming error, thrown as a logic_error.
[[noreturn]] void missingComponent(const QObject* window, const QString& name);

// The component of that name and kind below the window; a missing one is never taken for absent.
template <class Component> Component* namedChild(const QObject* window, const QString& name) {
    Component* found = window->findChild<Component*>(name);
    if (!found)
        missingComponent(window, name);
    return found;
}

} // namespace pv::platform::gui
