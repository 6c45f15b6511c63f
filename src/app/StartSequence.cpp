#include "app/StartSequence.h"

#include "app/AppException.h"
#include "app/Form_main.h"
#include "app/Program.h"
#include "app/SplashWindow.h"
#include "platform/SettingsStore.h"
#include "platform/gui/Prompts.h"

#include <QString>
#include <cstdlib>
#include <exception>
#include <memory>

namespace pv::app {

int runPruneview(int argc, char** argv) {
    PruneviewApplication application(argc, argv);
    QApplication::setApplicationName("Pruneview");
    QApplication::setApplicationVersion("3.1.0.1");

    platform::SettingsStore settings(platform::SettingsStore::defaultPath());
    std::unique_ptr<Program> program;
    try {
        // The splash goes when the windows exist, also when creating one fails.
        auto splash = std::make_unique<SplashWindow>(Program::windowCount);
        splash->show();
        splash->repaint();
        QApplication::processEvents();
        Program::Options options;
        options.desktop = detectKeyboardAndLocale();
        options.programDir = QApplication::applicationDirPath();
        options.windowCreated = [&splash](int window) { splash->setStep(window); };
        program = std::make_unique<Program>(settings, std::move(options));
    } catch (const std::exception& error) {
        platform::prompts::message(nullptr, QString("Pruneview cannot start: ") + error.what());
        return EXIT_FAILURE;
    }
    program->window().show();
    return application.exec();
}

} // namespace pv::app
