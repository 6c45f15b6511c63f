/*
 * Runs one pass over pending Qt events, and nothing without an application object.
 */
#include "platform/EventPump.h"

#include <QCoreApplication>

namespace pv::platform {

void processPendingEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace pv::platform
