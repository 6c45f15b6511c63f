#pragma once

#include "platform/gui/CommandTable.h"

#include <QString>

namespace pv::app {

class Program;

// One row of a routing table: a component name and the command it runs.
using CommandRoute = platform::gui::CommandRow<Program>;

// DispatchCommand's names, in the order in which they are compared: the buttons of every routed
// window (main window, filter windows, account dialogs, log window) and the log pane's double
// click.
platform::gui::CommandTable<Program> dispatchRoutes();
// MenueClick's names, in their order: the main window's menu items and pop-up menu items.
platform::gui::CommandTable<Program> menuRoutes();

// Runs the command of the component's name (exact, case-sensitive); a name that matches no row
// does nothing. An error that the command does not handle goes to the application's handler.
void DispatchCommand(Program& program, const QString& componentName);
void MenueClick(Program& program, const QString& itemName);

// Wires every button and command menu item of the main window to the two routines.
void wireMainWindow(Program& program);

} // namespace pv::app
