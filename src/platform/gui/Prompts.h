#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace pv::platform {

// Every message box, file dialog and modal window of the program is shown through here. A test
// installs a responder that answers each request in place of a person, so no test ever blocks.
namespace prompts {

struct Request {
    enum class Kind { Message, YesNo, OpenFile, SaveFile, Modal };
    Kind kind;
    QString title;
    QString text;              // message text, or the file dialog's initial file name
    QString filter;            // file dialogs: "Text files (*.txt)"
    QDialog* dialog = nullptr; // Modal: the window to drive
};

// What a responder gives back: Yes/No as accepted, a file name (empty = cancelled), or for a modal
// window nothing (the window's own result counts, after the responder drove it).
struct Response {
    bool accepted = true;
    QString fileName;
};

using Responder = std::function<Response(const Request&)>;

// Installs a responder (an empty one restores the real dialogs).
void setResponder(Responder responder);

// A message box with one OK button.
void message(QWidget* parent, const QString& text, const QString& title = {});
// A message box with Yes and No; true for Yes.
bool askYesNo(QWidget* parent, const QString& text, const QString& title = {});
// The open-file dialog; an empty result means cancelled.
QString openFileName(QWidget* parent, const QString& title, const QString& filter = {});
// The save-file dialog with its overwrite prompt; an empty result means cancelled.
QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& defaultSuffix, const QString& initialName);
// Shows a window modally and returns its result (QDialog::Accepted or Rejected).
int execModal(QDialog* dialog);

} // namespace prompts
} // namespace pv::platform
