#pragma once

class QMainWindow;

namespace pv::app {

// Builds the main menu and the pop-up menus of the main window (quick connect drop-down, log
// pane, message list, tray), every item under its component name.
void buildMainMenus(QMainWindow& window);

} // namespace pv::app
