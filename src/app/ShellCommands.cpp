/*
 * Carries out the shell's menu and button commands against the Program that owns it. Each command
 * looks up a main-window control by its component name through MainControls, changes it, and,
 * where the control is an option, writes the new value to Preferences at once. The toggles flip
 * the check mark themselves, so the value stored is the mark after the flip. Starting the mail
 * client waits until the session is idle, then disconnects before the client opens.
 */
#include "app/ShellCommands.h"

#include "app/AppException.h"
#include "app/Form_main.h"
#include "app/MainWindowLayout.h"
#include "app/Program.h"
#include "lang/MainWindowNames.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/LogView.h"
#include "platform/gui/Prompts.h"
#include "reply/ui/Form_smtp_settings.h"
#include "session/ui/MailboxSession.h"
#include "windows/ui/Form_log.h"

#include <QAction>
#include <QDialog>

namespace pv::app {

namespace main_window = lang::main_window;

namespace {

// A new MainControls is built on each call, so no control is cached between commands.
QAction* action(Program& program, const char* name) {
    return session::MainControls(&program.window()).get<QAction>(name);
}

} // namespace

void ShellCommands::toggleLog() {
    Form_main& window = program_.window();
    auto* pane = session::MainControls(&window).get<QWidget>(main_window::kPanelMainRight);
    // Hiding lowers the minimum width before the window shrinks, and showing raises it only after
    // the window has grown, so the minimum is never above the width being set.
    if (!pane->isHidden()) {
        pane->hide();
        window.setMinimumWidth(minimumWidthWithoutLog);
        window.resize(window.width() - logPaneWidth, window.height());
    } else {
        pane->show();
        window.resize(window.width() + logPaneWidth, window.height());
        window.setMinimumWidth(minimumWidthWithLog);
    }
    // The mark follows the pane by flipping, not by reading the pane's state, so it relies on the
    // two starting in step.
    QAction* item = action(program_, main_window::kMenLog);
    item->setChecked(!item->isChecked());
}

void ShellCommands::toggleDisconnectAfterDeleting() {
    QAction* item = action(program_, main_window::kMenDisconnect);
    item->setChecked(!item->isChecked());
    // The stored option is the mark after the flip: a checked item is written as true.
    program_.preferences().writeDisconnectAfterDeleting(item->isChecked());
}

void ShellCommands::toggleShowHeader() {
    QAction* item = action(program_, main_window::kMenShowHeader);
    item->setChecked(!item->isChecked());
    program_.preferences().writeShowHeader(item->isChecked());
}

void ShellCommands::chooseLanguage(lang::Language language) {
    // Both marks are set from the one choice, so just the chosen language is checked; the program
    // switches language before the choice is stored.
    action(program_, main_window::kMenLangEng)->setChecked(language == lang::Language::Eng);
    action(program_, main_window::kMenLangGer)->setChecked(language == lang::Language::Ger);
    program_.setLanguage(language);
    program_.preferences().writeLanguage(language);
}

void ShellCommands::chooseMailClient() {
    const QString chosen =
        platform::prompts::openFileName(&program_.window(), "Set default Mail Client");
    // An empty result keeps the previous path. The current path is written and the button enabled
    // either way, even when no path has been chosen yet.
    if (!chosen.isEmpty())
        program_.setMailClientPath(chosen);
    program_.preferences().writeMailClientPath(program_.mailClientPath().toStdString());
    session::MainControls(&program_.window()).setEnabled(main_window::kBtnStartClient, true);
}

void ShellCommands::startMailClient() {
    // The mail client is to find the mailbox as the list shows it, so an open connection ends
    // with QUIT first (a command still under way is let finish). The window preferences are not
    // written: the program ends at once.
    session::MailboxSession& session = program_.session();
    // Disconnect runs before the client is opened, so the mailbox is closed when the client
    // reaches it; session is captured by reference and is owned by the Program.
    session.whenIdle([this, &session] {
        session.Disconnect();
        platform::openWithDesktop(program_.mailClientPath());
        endProgram();
    });
}

void ShellCommands::showAbout() {
    platform::prompts::execModal(&program_.aboutBox());
}

void ShellCommands::showSupport() {
    platform::prompts::execModal(&program_.supportWindow());
}

void ShellCommands::openTarnholdOnline() {
    platform::openWithDesktop(kTarnholdOnline);
}

void ShellCommands::showLogWindow() {
    const auto* pane = session::MainControls(&program_.window())
                           .get<platform::gui::LogView>(main_window::kMemoLog);
    // The window gets the lines present at this moment; lines logged later do not reach it.
    program_.logWindow().showSnapshot(pane->lines());
}

void ShellCommands::showSmtpSettings() {
    program_.smtpSettings().showSettings();
}

} // namespace pv::app
