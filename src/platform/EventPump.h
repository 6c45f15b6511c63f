#pragma once

namespace pv::platform {

// Lets the user interface handle its pending events (repaints, clicks, the Cancel button) from
// inside a running command. Protocol code calls it before every command and every receive; it does
// nothing where there is no application object.
void processPendingEvents();

} // namespace pv::platform
