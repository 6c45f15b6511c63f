#pragma once

#include <QApplication>
#include <functional>

namespace pv::app {

// The handler of every error that no command handles: it asks "General Error! Do you wish to end
// the programm?" and on Yes runs the leave-taking set below and ends the program at once (no
// preferences written); on No the program goes on with its state as it was.
void AppException();
// What Yes in AppException does before the program ends: the program ends an idle connection with
// QUIT here, and leaves one whose command was cut short by the error without it.
void setBeforeErrorExit(std::function<void()> leave);

// Ends the program at once, without QUIT and without writing the window preferences (Yes in
// AppException, and leaving for the user's mail client).
void endProgram();
// How the program is ended; tests put a recorder here.
void setProgramEnder(std::function<void()> ender);

// Runs a command so that an error escaping it goes to AppException. Nested commands (a command
// that runs another one) let the error reach the outermost, which ends the whole chain.
void runGuarded(const std::function<void()>& command);

// The application object: an error thrown from any event handler reaches AppException here, so
// no error ever ends the program behind the user's back.
class PruneviewApplication : public QApplication {
    Q_OBJECT

public:
    PruneviewApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace pv::app
