#pragma once

namespace pv::app {

// The program: shows the splash while the windows are created, restores the preferences,
// loads the accounts and rules, and runs the window loop until the main window closes. One copy
// runs per user: a later start brings the running copy to the front and ends.
int runPruneview(int argc, char** argv);

} // namespace pv::app
