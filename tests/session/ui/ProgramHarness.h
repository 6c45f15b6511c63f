#pragma once

// The whole program on a temporary settings file, driven by component name: every message box
// and modal window is answered by the test, nothing is started on the desktop and ending the
// program is only recorded.

#include "accounts/AccountRecord.h"
#include "accounts/AccountStore.h"
#include "app/AppException.h"
#include "app/CommandRouter.h"
#include "app/Form_main.h"
#include "app/Program.h"
#include "mail/pop3/Pop3Client.h"
#include "platform/PasswordVault.h"
#include "platform/SettingsStore.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/LogView.h"
#include "platform/gui/Prompts.h"
#include "session/ui/MailboxSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Readable failure messages for texts of the window.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pv::test {

namespace prompts = platform::prompts;

// The session tests run twice: with commands sent ahead to a server that lists PIPELINING (the
// program's default), and with PV_POP3_SEQUENTIAL=1 as with the setting Pipelining "0", one
// command at a time. Both must show the same rows and log lines and delete the same messages.
inline bool pipelinedRun() {
    const char* sequential = std::getenv("PV_POP3_SEQUENTIAL");
    return !sequential || std::string_view(sequential) != "1";
}

struct ShownPrompt {
    prompts::Request::Kind kind;
    QString title;
    QString text;
};

class ProgramHarness {
public:
    ProgramHarness() {
        settings_ = std::make_unique<platform::SettingsStore>(
            std::filesystem::path(dir_.filePath("Pruneview.conf").toStdString()));
        if (!pipelinedRun())
            settings_->write("Pipelining", "0");
        prompts::setResponder([this](const prompts::Request& request) {
            shown.push_back({request.kind, request.title, request.text});
            if (answer)
                return answer(request);
            if (request.kind == prompts::Request::Kind::YesNo)
                return prompts::Response{false, {}};
            return prompts::Response{};
        });
        platform::setDesktopHandler(
            [this](const platform::DesktopRequest& request) { opened.push_back(request); });
        app::setProgramEnder([this] { ++programEnded; });
    }
    ~ProgramHarness() {
        program_.reset();
        prompts::setResponder({});
        platform::setDesktopHandler({});
    }
    ProgramHarness(const ProgramHarness&) = delete;
    ProgramHarness& operator=(const ProgramHarness&) = delete;

    platform::SettingsStore& settings() { return *settings_; }
    QString dir() const { return dir_.path(); }

    // Creates the program as start-up does, on the settings written so far.
    app::Program& start(app::KeyboardAndLocale desktop = {"us", "", "en_US"},
                        QString programDir = {}) {
        app::Program::Options options;
        options.desktop = std::move(desktop);
        options.programDir = std::move(programDir);
        options.windowCreated = [this](int window) { windowsCreated.push_back(window); };
        options.certificateAuthorities = certificateAuthorities;
        options.passwordVault = passwordVault;
        program_ = std::make_unique<app::Program>(*settings_, std::move(options));
        program_->window().show();
        return *program_;
    }
    // Points the program's POP3 client at a test server.
    void usePort(const std::string& port) { program_->pop().Port = port; }

    app::Program& program() { return *program_; }
    app::Form_main& window() { return program_->window(); }
    session::MailboxSession& session() { return program_->session(); }
    void endProgram() { program_.reset(); }

    template <class T> T* get(const QString& name) {
        T* found = window().findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QAction* action(const QString& name) { return get<QAction>(name); }
    QTreeView* list(const QString& name) { return get<QTreeView>(name); }

    // Clicks like a person: a disabled button does not react.
    void click(const QString& name) { get<QAbstractButton>(name)->click(); }
    void trigger(const QString& name) { action(name)->trigger(); }

    bool enabled(const QString& name) {
        QObject* control = window().findChild<QObject*>(name);
        if (auto* menu = qobject_cast<QMenu*>(control))
            return menu->menuAction()->isEnabled();
        if (auto* item = qobject_cast<QAction*>(control))
            return item->isEnabled();
        return qobject_cast<QWidget*>(control)->isEnabled();
    }

    QStringList logLines() { return get<platform::gui::LogView>("memo_log")->lines(); }
    // The log lines written after the two start lines.
    QStringList sessionLog() { return logLines().mid(2); }

    QString cell(const QString& listName, int row, int column) {
        QTreeView* view = list(listName);
        return view->model()->index(row, column).data().toString();
    }
    QStringList column(const QString& listName, int column) {
        QStringList texts;
        QTreeView* view = list(listName);
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts << view->model()->index(row, column).data().toString();
        return texts;
    }
    void selectRows(const std::vector<int>& rows) {
        QTreeView* view = list("email_list");
        view->selectionModel()->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString statusText(int panel) {
        return get<QLabel>(QString("Status_leiste_%1").arg(panel))->text();
    }

    // Adds an account to the settings before start().
    void addAccount(const std::string& description, const std::string& host,
                    const std::string& user, bool savePassword,
                    const std::string& storedPassword = {}) {
        accounts::AccountStore store(*settings_);
        store.LoadAccounts();
        ASSERT_TRUE(store.createAccount({description, host, user, savePassword}).done());
        if (!storedPassword.empty()) {
            // Only an account that saves its password can have one stored.
            ASSERT_TRUE(savePassword);
            ASSERT_TRUE(store.RememberPassword(accounts::upperCased(description), storedPassword));
        }
    }
    // Adds an account that connects as given, with its password stored, before start().
    void addAccount(const std::string& description, const std::string& host,
                    const std::string& user, const std::string& storedPassword,
                    platform::Security security, std::uint16_t port) {
        accounts::AccountStore store(*settings_);
        store.LoadAccounts();
        ASSERT_TRUE(store.createAccount({description, host, user, true, security, port}).done());
        ASSERT_TRUE(store.RememberPassword(accounts::upperCased(description), storedPassword));
    }
    std::vector<std::string> storedAccounts() {
        accounts::AccountStore store(*settings_);
        store.LoadAccounts();
        return store.AccountList();
    }

    // Processes events until the condition holds; a generous limit keeps a broken test from
    // hanging, it is no measure of speed.
    bool waitFor(const std::function<bool()>& condition, int limitMs = 20000) {
        QDeadlineTimer deadline(limitMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }

    // PEM files of the certificate authorities that the program trusts (none: the system's).
    std::vector<std::string> certificateAuthorities;
    // Where the program keeps remembered passwords (none: in the settings, scrambled).
    std::shared_ptr<platform::PasswordVault> passwordVault;
    std::vector<ShownPrompt> shown;
    std::function<prompts::Response(const prompts::Request&)> answer;
    std::vector<platform::DesktopRequest> opened;
    std::vector<int> windowsCreated;
    int programEnded = 0;

private:
    QTemporaryDir dir_;
    std::unique_ptr<platform::SettingsStore> settings_;
    std::unique_ptr<app::Program> program_;
};

} // namespace pv::test
