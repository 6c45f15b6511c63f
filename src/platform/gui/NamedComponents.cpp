/*
 * Throws the logic_error for a missing component, naming the window by its objectName and the name
 * that was sought.
 */
#include "platform/gui/NamedComponents.h"

#include <stdexcept>

namespace pv::platform::gui {

void missingComponent(const QObject* window, const QString& name) {
    throw std::logic_error(window->objectName().toStdString() + " has no component named " +
                           name.toStdString());
}

} // namespace pv::platform::gui
