#include "app/StartSequence.h"

#include "app/AppException.h"
#include "app/Form_main.h"
#include "app/Program.h"
#include "app/SplashWindow.h"
#include "app/TrayController.h"
#include "platform/KeychainVault.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/gui/Prompts.h"

#include <QString>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

namespace pv::app {
namespace {

// This is a later copy: the running one comes to the front and this one ends. It never runs
// beside a copy that does not answer, since both would save the accounts and rules.
int raiseRunningCopy(const platform::SingleInstance& instance) {
    if (instance.askFirstToRaise(std::chrono::seconds(5)))
        return EXIT_SUCCESS;
    std::cerr << "Pruneview is already running for this user but does not answer; "
                 "a second copy does not start beside it.\n";
    return EXIT_FAILURE;
}

} // namespace

int runPruneview(int argc, char** argv) {
    PruneviewApplication application(argc, argv);
    QApplication::setApplicationName("Pruneview");
    QApplication::setApplicationVersion("3.1.0.1");

    platform::SettingsStore settings(platform::SettingsStore::defaultPath());
    std::unique_ptr<platform::SingleInstance> instance;
    std::unique_ptr<Program> program;
    try {
        instance = std::make_unique<platform::SingleInstance>(settings.path().parent_path());
        if (!instance->isFirst())
            return raiseRunningCopy(*instance);
        // A request while the windows are being created is met by the main window appearing.
        QObject::connect(instance.get(), &platform::SingleInstance::raiseRequested, instance.get(),
                         [&program] {
                             if (program)
                                 program->tray().bringToFront();
                         });
        // The splash goes when the windows exist, also when creating one fails.
        auto splash = std::make_unique<SplashWindow>(Program::windowCount);
        splash->show();
        splash->repaint();
        QApplication::processEvents();
        Program::Options options;
        options.desktop = detectKeyboardAndLocale();
        options.programDir = QApplication::applicationDirPath();
        options.windowCreated = [&splash](int window) { splash->setStep(window); };
        // The desktop's keyring keeps the remembered passwords where it offers one.
        options.passwordVault = platform::openPasswordVault();
        program = std::make_unique<Program>(settings, std::move(options));
    } catch (const std::exception& error) {
        platform::prompts::message(nullptr, QString("Pruneview cannot start: ") + error.what());
        return EXIT_FAILURE;
    }
    program->window().show();
    return application.exec();
}

} // namespace pv::app
