#pragma once

namespace pv::app {

// The program: shows the splash while the windows are created, restores the preferences,
// loads the accounts and rules, and runs the window loop until the main window closes.
int runPruneview(int argc, char** argv);

} // namespace pv::app
