#pragma once

#include "lang/Language.h"

#include <QString>

namespace pv::app {

class Program;

// The commands of the application shell: the log pane, the options, the language, the user's
// mail client, the information windows and the outgoing server window.
class ShellCommands {
public:
    explicit ShellCommands(Program& program) : program_(program) {}

    // men_log, men_hidelog: hides or shows the log pane, narrowing or widening the window by the
    // pane's width, and keeps the minimum width in step.
    void toggleLog();
    // Toggle the check mark and store the option at once.
    void toggleDisconnectAfterDeleting();
    void toggleShowHeader();
    void chooseLanguage(lang::Language language);

    // men_default_mailclient: the open-file dialog; confirmed or not, the path is stored and
    // "Mail Client" enabled.
    void chooseMailClient();
    // btn_start_client: opens the mail client and ends the program at once.
    void startMailClient();

    void showAbout();
    void showSupport();
    void openTarnholdOnline();

    // memo_log's double click: the log window with a copy of the pane's lines.
    void showLogWindow();

    // men_smtp: the outgoing server window, its edits emptied.
    void showSmtpSettings();

private:
    Program& program_;
};

// The maker's web page, opened by "Tarnhold Online".
inline const QString kTarnholdOnline = QStringLiteral("https://www.tarnhold.de/");

} // namespace pv::app
