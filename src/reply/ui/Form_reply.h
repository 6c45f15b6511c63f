#pragma once

#include "lang/Language.h"
#include "platform/Transport.h"
#include "platform/gui/RoutedDialog.h"
#include "reply/ui/ReplyWindowNames.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pv::smtp {
class SmtpClient;
class SmtpStopped;
} // namespace pv::smtp

namespace pv::reply {
struct ReplyDraft;
}

namespace pv::reply::ui {

// The reply composer: the answer to the message in the viewer, sent through one of the stored
// outgoing servers. The outcome of a send goes to the main window's log (and, for failures, a
// message box); the window closes once the server has taken the message.
class Form_reply : public platform::gui::RoutedDialog {
    Q_OBJECT

public:
    // What the composer asks of the program around it.
    struct Program {
        // The stored outgoing server records, read when the window is shown and at Send.
        std::function<std::vector<std::string>()> servers;
        // Appends a line to the main window's log pane.
        std::function<void(std::string_view)> log;
        // The application's error handler, for a refused greeting or HELO.
        std::function<void()> generalError;
        // The password window: the typed password, or nothing when it was cancelled.
        std::function<std::optional<std::string>()> askPassword;
        // The remembered password of a server record, empty when there is none
        // (SmtpServerStore::rememberedPassword); asked for only when the server wants one.
        std::function<std::string(const std::string& record)> rememberedPassword;
        // The server of this description took the password typed at the password window, took
        // the remembered one, or refused the remembered one (SmtpServerStore's RememberPassword,
        // movePasswordToVault and ForgetPassword).
        std::function<void(const std::string& description, const std::string& password)>
            rememberPassword;
        std::function<void(const std::string& description)> rememberedPasswordTaken;
        std::function<void(const std::string& description)> forgetPassword;
        // How certificates are verified and who decides about one that fails.
        platform::TlsPolicy tlsPolicy;
    };

    Form_reply(QWidget* parent, Program program);
    ~Form_reply() override;

    // Fills the window from the draft and shows it modally; returns once it has closed.
    void showDraft(const ReplyDraft& draft);
    void setLanguage(lang::Language language) { language_ = language; }

    // Send: connects and sends the whole message inside this call.
    void btn_sendClick();

    smtp::SmtpClient& smtp() { return *smtp_; }

    QLabel* lbl_send_to;
    QLineEdit* edit_send_subject;
    QComboBox* box_smtp;
    QPushButton* btn_send;
    QPlainTextEdit* memo_email;

private:
    void FormShow();
    void FormClose();
    void enableEditing(bool on);
    // The record the sender box names: an entry as the window lists it, or a stored description
    // (blanks included, letter case aside); the last such record wins.
    std::optional<std::string> chosenServer() const;
    void report(std::string_view text); // a log line and the same text in a message box
    // Why the client stopped before anything went out, as a log line and a message box.
    void reportStopped(const smtp::SmtpStopped& stopped);
    // The password AUTH asks for: the remembered one, else the password window's.
    std::optional<std::string> supplyPassword();
    // Runs a change of the stored password; a failure to save it is logged, the send goes on.
    void changeStoredPassword(std::string_view failureText, const std::function<void()>& change);

    void smtpConnect();
    void smtpSuccess();
    void smtpFailure();
    void smtpInvalidHost(bool& handled);
    void smtpAuthenticationFailed(bool& handled);

    std::unique_ptr<smtp::SmtpClient> smtp_;
    Program program_;
    lang::Language language_ = lang::Language::Eng;
    std::string inReplyTo_;
    // The server of the send under way, and the password it was given.
    struct PasswordUse {
        std::string record;
        std::string description;
        bool savePassword = false;
        std::optional<std::string> typed; // given at the password window
        bool storedSent = false;
    };
    PasswordUse password_;
};

} // namespace pv::reply::ui
