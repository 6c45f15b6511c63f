#pragma once

#include "lang/Language.h"
#include "platform/Transport.h"
#include "session/ui/HeaderPane.h"
#include "session/ui/LogPane.h"
#include "session/ui/MainControls.h"
#include "session/ui/MessageLists.h"
#include "session/ui/RepaintThrottle.h"
#include "session/ui/SessionView.h"
#include "session/ui/StatusPanels.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pv::pop3 {
class Pop3Client;
}
namespace pv::message {
class MailMessage;
}
namespace pv::accounts {
class AccountStore;
}
namespace pv::filters {
class FilterRuleStore;
}

namespace pv::session {

class HeldOutput;

// Host, user name and password of one connection, and how it is secured.
struct ConnectionData {
    std::string host;
    std::string user;
    std::string password;
    platform::Security security = platform::Security::None;
    std::uint16_t port = 0; // 0: the POP3 client's own port setting
    // The user agreed before that the password may travel unencrypted to this host.
    bool plainTextConfirmed = false;
};

// What the user set in the main window that a connection follows.
struct SessionOptions {
    bool countOnly = false;               // only count the messages, fetch no header
    bool disconnectAfterDeleting = false; // Delete marked ends the connection with QUIT
    bool showHeader = false;              // the header pane shows the first row's header
    // Ask the server's capabilities after login, and send commands ahead of their replies
    // (RFC 2449 PIPELINING) when it lists PIPELINING.
    bool pipelining = false;
};

// What the session asks of the window around it, at the moment a command needs it.
struct SessionChoices {
    std::function<SessionOptions()> options;
    // The account chosen for Connect (its description).
    std::function<std::string()> selectedAccount;
    // The password of an account without a stored one: the typed text, or none when cancelled.
    std::function<std::optional<std::string>()> askPassword;
};

// The mailbox session of the main window: Connect, the header fetch with its filter pass, Mark
// all, Delete marked, Restore, Cancel and Disconnect, the user-interface states, the status bar,
// the header pane and the log lines. It drives the window's controls by their names and the POP3
// client `pop` that the window owns.
//
// Only one server operation runs at a time: the client lets the window handle clicks while it
// waits, so a command that arrives meanwhile (a second click, a menu, the Enter key) is ignored;
// only Cancel and window closing are taken, and a close waits until the running command ends.
//
// Deletions are the server's only once a connection ends with QUIT. A connection that ends any
// other way (lost, refused, cut off by Cancel or by an error) deleted nothing, and the lists say
// so: the rows sent DELE go back into email_list.
class MailboxSession : public QObject {
    Q_OBJECT

public:
    MailboxSession(QWidget* mainWindow, pop3::Pop3Client& pop, accounts::AccountStore& accounts,
                   filters::FilterRuleStore& filters, lang::Language language);
    ~MailboxSession() override;

    void setChoices(SessionChoices choices) { choices_ = std::move(choices); }
    // Shows a downloaded message in the viewer, modally: returns once the viewer has closed. A
    // double click on a row, "Show E-Mail" and "View mail" download the message and call it.
    void setMessageViewer(std::function<void(const message::MailMessage&)> show);

    // Commands (each run by the command routing under its component name).
    void Connect();
    void Disconnect();
    void Cancel();
    void MarkAll();
    void DeleteMarked();
    void Restore();
    void OpenMessage();
    // The viewer's Delete: DELE of the message shown; its row goes to the deleted list.
    void DeleteShownMessage();
    void showDeletedList(); // men_list_deleted
    void showMailList();    // men_list_emails

    // A quick connection: the next Connect takes host, user and password from here and leaves
    // the account store alone.
    void setQuickConnection(const ConnectionData& data);
    void leaveQuickConnectMode() { quickConnectMode_ = false; }

    void SetUiState(int state);
    void ShowProgress(double percent);
    int uiState() const { return uiState_; }

    void setLanguage(lang::Language language);
    lang::Language language() const { return language_; }

    // True while a server operation runs.
    bool busy() const { return busy_; }
    // Runs `action` now when no server operation runs; otherwise cancels the fetch and runs it
    // from the event loop once the running operation has ended. For ending the program, which
    // must neither cut a command short nor leave the connection without its QUIT.
    void whenIdle(std::function<void()> action);
    // Ends an open connection with QUIT, so the server carries out the deletions.
    void closeConnection();
    // How long a wait for the server may go on after Cancel before the connection is cut off.
    static constexpr std::chrono::milliseconds cancelGrace{1000};

    // The connection data of the last Connect, and the number last opened or deleted.
    const ConnectionData& connectionData() const { return connection_; }
    std::optional<std::uint32_t> currentMessage() const { return currentMsg_; }

    MessageLists& lists() { return lists_; }
    StatusPanels& status() { return status_; }
    LogPane& log() { return log_; }

private:
    class ServerOperation;
    class BulkUpdate;

    // pop's events.
    void popError(int error, const std::string& message);
    // The log line that says why an encrypted connection could not be made, if it could not.
    void logSecurityFailure();
    void popDisconnect();
    void popRetrieveProgress(int percent);

    // Runs a command that talks to the server, unless one is running already.
    void runServerOperation(const std::function<void()>& steps);
    void deleteMarkedSteps();
    bool accountStored() const;
    SessionOptions options() const;

    // What Connect learns about the connection it makes; the connection data are set from it.
    struct AccountConnection {
        bool quick = false; // a quick connection: the account store is left alone
        std::string name;
        bool passwordFromStore = false;
        bool savePassword = false;
        bool promptCancelled = false;
    };
    // Connect, step by step; each step that ends the command returns false or nothing.
    void connectSteps();
    void beginConnect();
    std::optional<AccountConnection> chooseConnection();
    AccountConnection connectWithAccount();
    bool plainTextAllowed(const AccountConnection& account);
    bool openConnection();
    bool logIn(const AccountConnection& account);
    bool serverTakesPipelining();
    std::optional<std::uint32_t> readMailbox();
    enum class FetchEnd { Completed, Cancelled, ConnectionLost };
    void fetchHeaders(std::uint32_t count);
    FetchEnd fetchEachHeader(std::uint32_t count, bool& anyFiltered);
    // Judges the DELEs sent ahead, in order, and shows what each held back: those whose replies
    // are in, or all of them (waiting for their replies). False when one ended the connection.
    bool judgeDeletesAhead(HeldOutput& output, bool all);
    // The connection ends during the fetch: shows what the fetch one command at a time would have
    // shown by now.
    void showWhatArrived();
    void countOnly(std::uint32_t count);
    void finishFetch();
    void disconnectSteps();
    bool connectionLost() const;
    // Back in state 3; Restore stays available while the deleted list holds rows.
    void backToConnected();
    bool downloadMessage(std::uint32_t number, message::MailMessage& message);
    void deleteShownSteps();
    // Ends the connection without QUIT after a command failed under it, and brings the window to
    // the idle state from which the user can connect again.
    void abandonConnection();
    void connectionEndedWithoutQuit();
    // Stores or drops a password; a settings failure is reported and the connection goes on.
    void changeStoredPassword(std::string_view failureText, const std::function<void()>& change);
    void cutOffAfterCancel();

    MainControls controls_;
    pop3::Pop3Client& pop_;
    accounts::AccountStore& accounts_;
    filters::FilterRuleStore& filters_;
    lang::Language language_;

    HeaderPane headerPane_;
    LogPane log_;
    StatusPanels status_;
    MessageLists lists_;
    SessionView view_;

    SessionChoices choices_;
    std::function<void(const message::MailMessage&)> messageViewer_;

    ConnectionData connection_;
    bool quickConnectMode_ = false;
    bool cancelRequested_ = false;
    bool popDisconnectAttached_ = true;
    std::optional<std::uint32_t> currentMsg_;
    int uiState_ = 0;
    bool busy_ = false;
    // Logged in and not yet ended by QUIT: an end now means the server keeps everything.
    bool loggedIn_ = false;
    bool pipelined_ = false; // this connection sends its commands ahead
    bool keptLinePending_ = false;
    HeldOutput* heldOutput_ = nullptr; // the fetch's, while it runs
    // Why the last Connect could not make its encrypted connection (a popError code), if so.
    std::optional<int> securityFailure_;
    std::function<void()> whenIdle_;
    QTimer cancelTimer_;
};

} // namespace pv::session
