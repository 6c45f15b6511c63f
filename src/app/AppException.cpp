/*
 * Turns any error that no command handles into a Yes/No prompt and, on Yes, runs an optional
 * leave-taking hook and then the program ender. Three function-local statics hold the ender, the
 * hook and the depth of guarded commands, and the setters replace the first two. runGuarded
 * catches only at the outermost level, so errors from nested commands climb to the first guarded
 * caller. The application's notify override catches whatever escapes event handling.
 */
#include "app/AppException.h"

#include "platform/gui/Prompts.h"

#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace pv::app {
namespace {

std::function<void()>& programEnder() {
    // The default ender flushes every C stream, then _Exit ends the process without atexit
    // handlers or static destructors.
    static std::function<void()> ender = [] {
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    };
    return ender;
}

std::function<void()>& beforeErrorExit() {
    static std::function<void()> leave;
    return leave;
}

int& guardDepth() {
    static int depth = 0;
    return depth;
}

} // namespace

void setProgramEnder(std::function<void()> ender) {
    programEnder() = std::move(ender);
}

void endProgram() {
    programEnder()();
}

void setBeforeErrorExit(std::function<void()> leave) {
    beforeErrorExit() = std::move(leave);
}

void AppException() {
    if (!platform::prompts::askYesNo(QApplication::activeWindow(),
                                     "General Error! Do you wish to end the programm?"))
        return;
    // The hook is copied out of its static, and an empty one is skipped.
    if (const std::function<void()> leave = beforeErrorExit()) {
        // A second failure while leaving must not keep the program from ending.
        try {
            leave();
        } catch (...) {
        }
    }
    endProgram();
}

void runGuarded(const std::function<void()>& command) {
    struct Depth {
        Depth() { ++guardDepth(); }
        ~Depth() { --guardDepth(); }
    };
    // Already inside a guarded command: there is no try here, so an error passes up through this
    // frame (Depth still decrements) to the outermost catch. Example: outer call gives depth 1,
    // the inner call sees 1 > 0 and runs unguarded.
    if (guardDepth() > 0) {
        Depth nested;
        command();
        return;
    }
    try {
        // Depth sits inside the try, so unwinding brings the depth back to 0 before AppException
        // prompts; commands run during the prompt are outermost again.
        Depth outermost;
        command();
    } catch (const std::exception&) {
        AppException();
    } catch (...) {
        AppException();
    }
}

PruneviewApplication::PruneviewApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PruneviewApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        AppException();
        // false reports the event as not handled.
        return false;
    }
}

} // namespace pv::app
