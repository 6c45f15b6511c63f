#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace pv::session {

// The user-interface states of the main window, as the numbers the session passes around.
namespace ui_state {
constexpr int Idle = 0;
constexpr int Busy = 1;
constexpr int Fetching = 2;
constexpr int Connected = 3;
constexpr int Downloading = 4;
} // namespace ui_state

struct ControlEnabled {
    std::string_view control; // objectName of a button or menu item
    bool enabled;
};

// Which commands are enabled in a state 0..4. Connect is enabled when idle only if at least one
// account is stored. A state outside 0..4 sets nothing (empty list). Restore is never enabled here:
// the commands that delete enable it themselves.
std::vector<ControlEnabled> controlsForUiState(int state, bool accountStored);

// A menu item that copies the enabled state of its button after every state change.
struct MenuTwin {
    std::string_view menuItem;
    std::string_view button;
};

std::span<const MenuTwin> menuTwins();

} // namespace pv::session
