#pragma once

#include "accounts/AccountStore.h"
#include "lang/Language.h"
#include "platform/gui/CommandTable.h"

#include <QString>
#include <functional>
#include <optional>

class QTreeWidget;
class QWidget;

namespace pv::accounts::ui {

class Form_Ssettings;
class Form_quickconnect;
class Form_password;

// What the quick connect dialog hands to the session: one connection's data, never stored.
struct QuickConnection {
    QString host;
    QString user;
    QString password;
    platform::Security security = platform::Security::ImplicitTls;
    std::uint16_t port = 0;
};

// The windows the account commands work on. The tree and the main window belong to the main
// window; the three dialogs are created once and reused.
struct AccountWindows {
    QWidget* mainWindow = nullptr;
    QTreeWidget* tree = nullptr; // tree_POP
    Form_Ssettings* settings = nullptr;
    Form_quickconnect* quickConnect = nullptr;
    Form_password* password = nullptr;
};

// The account, quick connect and password commands, run by the program's command routine under
// the name of the clicked component. Modal windows are shown through platform::prompts.
class AccountCommands {
public:
    // Sets quick_connect_mode and the session's connection data, then runs Connect.
    using QuickConnectStarter = std::function<void(const QuickConnection&)>;

    AccountCommands(AccountStore& store, AccountWindows windows);

    void setLanguage(lang::Language language);
    void setQuickConnectStarter(QuickConnectStarter starter) {
        startQuickConnection_ = std::move(starter);
    }

    // The account commands by component name: the tree's buttons and the quick connect item of
    // the main window, and the buttons of the three dialogs.
    static platform::gui::CommandTable<AccountCommands> commandTable();
    // Runs the command of a component name; false for any other name.
    bool run(const QString& componentName);

    // Start-up: reads the stored accounts, fills the tree and, when there is an account, selects
    // the top node and gives the tree the focus.
    void loadAccounts();

    void addAccount();
    void modifyAccount();
    void removeAccount();
    void createAccount();
    void saveAccount();
    void cancelAccount();

    // Shows the quick connect dialog; once it is left through Connect, brings the main window to
    // the front and hands the connection to the session.
    void openQuickConnect();
    void acceptQuickConnect();
    void cancelQuickConnect();

    // The password prompt of one Connect: the typed password, or nothing when it was cancelled.
    // Nothing of one prompt carries over to the next.
    std::optional<QString> askPassword();
    void acceptPassword();
    void cancelPassword();

private:
    void finishEdit(const EditResult& result);
    void selectTopAccount();

    AccountStore& store_;
    AccountWindows windows_;
    lang::Language language_ = lang::Language::Eng;
    QuickConnectStarter startQuickConnection_;
    std::optional<std::size_t> editedIndex_;
};

} // namespace pv::accounts::ui
