#pragma once

#include "platform/gui/RoutedDialog.h"

#include <QStringList>

class QAction;
class QPlainTextEdit;

namespace pv::windows::ui {

namespace names {
inline constexpr char kFormLog[] = "Form_log";
inline constexpr char kMemoLog[] = "memo_log";
inline constexpr char kHmenClose[] = "hmen_close";
inline constexpr char kHmenSave[] = "hmen_save";
} // namespace names

// The log window: a larger copy of the main window's log pane, taken when it opens and not
// updated while it is open, from which the user can save the lines to a text file. Its two menu
// items are routed to the program's commands by name (hmen_close, hmen_save).
class Form_log : public platform::gui::RoutedDialog {
    Q_OBJECT

public:
    explicit Form_log(QWidget* parent);

    // Replaces the lines by the snapshot and shows the window modally.
    void showSnapshot(const QStringList& lines);
    // Asks for a file (".txt" proposed every time) and writes the lines, each ended by CR LF, as
    // UTF-8. A file that cannot be written is reported; an existing one is then left as it was.
    void saveLog();

    QPlainTextEdit* memo_log;
    QAction* hmen_close;
    QAction* hmen_save;
};

} // namespace pv::windows::ui
