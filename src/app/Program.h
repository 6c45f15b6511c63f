#pragma once

#include "app/DefaultLanguage.h"
#include "app/Preferences.h"
#include "lang/Language.h"
#include "platform/Transport.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDialog;

namespace pv::platform {
class CertificateTrust;
class PasswordVault;
class SettingsStore;
} // namespace pv::platform
namespace pv::pop3 {
class Pop3Client;
}
namespace pv::platform {
class CertificateTrust;
}
namespace pv::accounts {
class AccountStore;
class RememberedPasswords;
namespace ui {
class AccountCommands;
class Form_Ssettings;
class Form_password;
class Form_quickconnect;
} // namespace ui
} // namespace pv::accounts
namespace pv::filters {
class FilterRuleStore;
namespace ui {
class FilterCommands;
class Form_filter;
class Form_filterdefinition;
} // namespace ui
} // namespace pv::filters
namespace pv::session {
class MailboxSession;
}
namespace pv::reply {
class SmtpServerStore;
namespace ui {
class Form_email;
class Form_smtp_settings;
class Form_reply;
} // namespace ui
} // namespace pv::reply
namespace pv::windows::ui {
class Form_log;
}

namespace pv::app {

class Form_main;
class ShellCommands;
class TrayController;

// What the program is made of, for its whole run: the main window and every dialog (each created
// once), the POP3 client, the account and rule stores, the session and the command handlers.
class Program : public QObject {
    Q_OBJECT

public:
    struct Options {
        KeyboardAndLocale desktop;              // for the language of a first start
        QString programDir;                     // where connection.gif is looked for
        std::function<void(int)> windowCreated; // the splash's progress, 1..windowCount
        // PEM files of the certificate authorities trusted instead of the system's (tests).
        std::vector<std::string> certificateAuthorities;
        // Where remembered passwords are kept beside the settings (platform::openPasswordVault
        // at start-up); none: in the settings, scrambled.
        std::shared_ptr<platform::PasswordVault> passwordVault;
    };
    static constexpr int windowCount = 12;

    Program(platform::SettingsStore& settings, Options options);
    ~Program() override;

    Form_main& window() { return *window_; }
    session::MailboxSession& session() { return *session_; }
    accounts::ui::AccountCommands& accountCommands() { return *accountCommands_; }
    filters::ui::FilterCommands& filterCommands() { return *filterCommands_; }
    // The outgoing servers, loaded at start-up: the reply window sends through one of them.
    reply::SmtpServerStore& smtpServers() { return *smtpServers_; }
    ShellCommands& shell() { return *shell_; }
    Preferences& preferences() { return preferences_; }
    pop3::Pop3Client& pop() { return *pop_; }
    // How every encrypted connection of the program verifies its server: the authorities, and the
    // certificates the user trusts for one server (asked about in the certificate window).
    platform::TlsPolicy tlsPolicy();
    TrayController& tray() { return *tray_; }

    lang::Language language() const { return language_; }
    void setLanguage(lang::Language language);

    QString mailClientPath() const { return mailClientPath_; }
    void setMailClientPath(const QString& path) { mailClientPath_ = path; }

    // The dialogs shown modally by the shell's commands.
    windows::ui::Form_log& logWindow() { return *logWindow_; }
    QDialog& aboutBox() { return *about_; }
    QDialog& supportWindow() { return *support_; }
    reply::ui::Form_smtp_settings& smtpSettings() { return *smtpSettings_; }

private slots:
    // The routed buttons of the dialogs, by their names.
    void routeComponent(const QString& name);

private:
    // The twelve windows in their start-up order (the program's window list); the main window
    // comes first.
    void createWindows(const Options& options);
    // The command handlers of the session, the dialogs and the shell, and their routing.
    void connectCommands();
    void InitializeMainWindow(const Options& options);
    // The password window, for a POP3 connection and for an SMTP server's AUTH.
    std::optional<std::string> askPassword();
    bool closeMainWindow();
    void SavePreferences();

    platform::SettingsStore& settings_;
    Preferences preferences_;
    lang::Language language_ = lang::Language::Eng;
    QString mailClientPath_;

    std::vector<std::string> certificateAuthorities_;
    // The certificates the user trusted although they failed verification, asked about in the
    // certificate window; for POP3 and SMTP alike.
    std::unique_ptr<platform::CertificateTrust> certificateTrust_;
    std::unique_ptr<pop3::Pop3Client> pop_;
    std::shared_ptr<platform::PasswordVault> passwordVault_;
    // The POP3 and SMTP passwords, in the vault or in the records; what the vault did not do is
    // logged.
    std::unique_ptr<accounts::RememberedPasswords> passwords_;
    std::unique_ptr<accounts::AccountStore> accounts_;
    std::unique_ptr<filters::FilterRuleStore> filters_;
    std::unique_ptr<reply::SmtpServerStore> smtpServers_;

    std::unique_ptr<Form_main> window_;
    std::unique_ptr<session::MailboxSession> session_;
    std::unique_ptr<windows::ui::Form_log> logWindow_;
    std::unique_ptr<accounts::ui::Form_Ssettings> accountSettings_;
    std::unique_ptr<accounts::ui::Form_password> password_;
    std::unique_ptr<reply::ui::Form_email> emailWindow_;
    std::unique_ptr<reply::ui::Form_reply> replyWindow_;
    std::unique_ptr<reply::ui::Form_smtp_settings> smtpSettings_;
    std::unique_ptr<accounts::ui::Form_quickconnect> quickConnect_;
    std::unique_ptr<QDialog> about_;
    std::unique_ptr<filters::ui::Form_filter> filterList_;
    std::unique_ptr<filters::ui::Form_filterdefinition> filterDefinition_;
    std::unique_ptr<QDialog> support_;

    std::unique_ptr<accounts::ui::AccountCommands> accountCommands_;
    std::unique_ptr<filters::ui::FilterCommands> filterCommands_;
    std::unique_ptr<ShellCommands> shell_;
    std::unique_ptr<TrayController> tray_;
};

} // namespace pv::app
