#pragma once

#include <functional>

namespace pv::session {
class MainControls;
}

namespace pv::app {

// The account tree's events in the main window: a click or a new selection of an account node
// shows it in edit_account_used; selecting an account node enables Remove, Modify and Connect (a
// server or user node disables them); deleting the last node disables them; Enter runs Connect
// when btn_connect is enabled.
void wireAccountTree(const session::MainControls& controls, std::function<void()> connectCommand);

} // namespace pv::app
