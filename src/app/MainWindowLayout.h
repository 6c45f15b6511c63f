#pragma once

class QMainWindow;

namespace pv::app {

// Builds every control of the main window under its component name: the tool bar, the account
// group, the header pane, the two message lists, the log pane and the status bar with its five
// panels. Menus are built by buildMainMenus.
void buildMainWindowLayout(QMainWindow& window);

// The log pane's width; showing or hiding it widens or narrows the window by this much.
inline constexpr int logPaneWidth = 194;
inline constexpr int minimumWidthWithLog = 787;
inline constexpr int minimumWidthWithoutLog = minimumWidthWithLog - logPaneWidth;
inline constexpr int minimumHeight = 501;

} // namespace pv::app
