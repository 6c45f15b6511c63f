#pragma once

#include "platform/gui/RoutedDialog.h"
#include "reply/ui/ReplyWindowNames.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace pv::message {
class MailMessage;
class AttachedFile;
} // namespace pv::message
namespace pv::reply {
struct ReplyDraft;
}

namespace pv::reply::ui {

// What the viewer asks of the program around it.
struct ViewerActions {
    // Delete on the server (DELE of the message shown); the viewer closes afterwards.
    std::function<void()> deleteOnServer;
    // Whether an outgoing server is stored: Reply is possible only then.
    std::function<bool()> canReply;
    // Opens the reply window on the draft, modally; the viewer stays open underneath.
    std::function<void(const ReplyDraft&)> reply;
};

// The message viewer: one message downloaded whole, its sender, subject and date, its text and
// its attachments, with Reply, Save e-mail, Delete e-mail and Close. The window is reused for
// every message; its buttons are told apart by name in its own command table.
class Form_email : public platform::gui::RoutedDialog {
    Q_OBJECT

public:
    Form_email(QWidget* parent, ViewerActions actions);

    // Fills the window from the message and shows it modally; returns once it has closed.
    void showMessage(const message::MailMessage& message);

    // The commands of the buttons (ComponentClick).
    void ComponentClick(const QString& name);
    void saveText();
    void saveAttachment();
    void deleteOnServer();
    void startReply();

    QPushButton* btn_email_reply;
    QPushButton* btn_save_email;
    QPushButton* btn_email_delete;
    QPushButton* btn_email_close;
    QTabWidget* header_page;
    QWidget* sheet_header;
    QWidget* sheet_attach;
    QLabel* lbl_show_sender;
    QLabel* lbl_show_subject;
    QLabel* lbl_show_date;
    QListWidget* attachment_list;
    QPushButton* btn_save_attach;
    QPlainTextEdit* memo_email;

private:
    void FormShow();
    void FormClose();

    ViewerActions actions_;
    const message::MailMessage* message_ = nullptr;
};

} // namespace pv::reply::ui
