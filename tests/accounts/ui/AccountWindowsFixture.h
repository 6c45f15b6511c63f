/*
 * Scripted test setup for the account windows. ScriptedPrompts takes over the prompt responder: it
 * records each message box, and it hands each modal dialog to the next queued step while that
 * dialog is open. AccountWindowsTest builds a plain QWidget as the main window and gives it the
 * account tree and the three dialogs. It also sets up a settings store over a file in a temporary
 * directory, and an AccountCommands wired to all of these. Tests queue steps with prompts.then
 * before the call that opens a dialog, because each modal request consumes the oldest step.
 */
#pragma once

#include "accounts/AccountStore.h"
#include "accounts/ui/AccountCommands.h"
#include "accounts/ui/Form_Ssettings.h"
#include "accounts/ui/Form_password.h"
#include "accounts/ui/Form_quickconnect.h"
#include "platform/SettingsStore.h"
#include "platform/gui/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <deque>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <vector>

namespace pv::accounts::ui::testing {

// Answers every message box and modal window in place of a person: message texts are collected,
// and each modal window is driven by the next scripted step (a window without a step is left as
// it is, which reads as cancelled).
class ScriptedPrompts {
public:
    using Step = std::function<void(QDialog*)>;

    // While this object lives, every prompt reaches answer. The lambda captures this, so the
    // object must outlive every prompt it is meant to answer.
    ScriptedPrompts() {
        platform::prompts::setResponder(
            [this](const platform::prompts::Request& request) { return answer(request); });
    }
    // Swapping in an empty responder drops the lambda that points at this object, so no later
    // prompt calls into it.
    ~ScriptedPrompts() { platform::prompts::setResponder({}); }

    // Steps are consumed first in, first out, one per modal request, whatever dialog that request
    // shows.
    void then(Step step) { steps_.push_back(std::move(step)); }

    std::vector<QString> messages;
    std::vector<QString> modalTitles;

private:
    // A default Response is returned for every kind of request. A modal dialog's outcome comes
    // from what the step does to the dialog, not from this value.
    platform::prompts::Response answer(const platform::prompts::Request& request) {
        using Kind = platform::prompts::Request::Kind;
        if (request.kind == Kind::Message) {
            messages.push_back(request.text);
        } else if (request.kind == Kind::Modal) {
            modalTitles.push_back(request.title);
            // With no step queued, the dialog is left untouched, which the tests read as a cancel.
            if (!steps_.empty()) {
                // The step leaves the queue before it runs. A step that opens a further modal
                // dialog therefore hands that dialog to the following step, not to itself.
                Step step = std::move(steps_.front());
                steps_.pop_front();
                step(request.dialog);
            }
        } else {
            // Any other kind of request fails the running test but still gets an empty response.
            ADD_FAILURE() << "unexpected prompt: " << request.title.toStdString();
        }
        return {};
    }

    std::deque<Step> steps_;
};

// Searches all descendants by object name. A miss is recorded as a non-fatal failure, and nullptr
// goes back to the caller.
template <typename T> T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline void click(QWidget* window, const char* button) {
    child<QAbstractButton>(window, button)->click();
}

inline void type(QWidget* window, const char* edit, const QString& text) {
    child<QLineEdit>(window, edit)->setText(text);
}

// sendEvent delivers the press and then the release synchronously, so the target's key handling
// has run by the time this returns.
inline void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// The main window's part that the account commands use (the tree), the three dialogs, a store
// over a temporary settings file, and the routing of every dialog button to the commands.
class AccountWindowsTest : public ::testing::Test {
protected:
    // Captures quick connections in quickConnections instead of starting a session. It also
    // forwards each dialog's componentClick to commands.run, and a name that run does not handle
    // fails the test.
    AccountWindowsTest() {
        tree->setObjectName("tree_POP");
        commands.setQuickConnectStarter(
            [this](const QuickConnection& connection) { quickConnections.push_back(connection); });
        using platform::gui::RoutedDialog;
        // The casts give the braced list one element type, so the range-for can iterate it.
        for (RoutedDialog* dialog :
             {static_cast<RoutedDialog*>(settingsDialog), static_cast<RoutedDialog*>(quickDialog),
              static_cast<RoutedDialog*>(passwordDialog)}) {
            QObject::connect(dialog, &RoutedDialog::componentClick, [this](const QString& name) {
                EXPECT_TRUE(commands.run(name)) << name.toStdString();
            });
        }
    }

    // Reads the settings file as raw bytes, so a test can compare its whole content before and
    // after an action. A file that cannot be opened yields an empty string.
    std::string fileBytes() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Creates an account through the account dialog as a person would; without encryption unless
    // another security is chosen (the dialog itself offers SSL/TLS).
    void createThroughDialog(const QString& description, const QString& server, const QString& user,
                             bool savePassword, const QString& security = "None") {
        // The step captures the arguments by reference. This holds because commands.run below
        // opens the dialog and runs the step before this function returns.
        prompts.then([&](QDialog* dialog) {
            type(dialog, "edit_description", description);
            type(dialog, "Edit_server_name", server);
            type(dialog, "Edit_user_name", user);
            child<QCheckBox>(dialog, "Check_save_pass")->setChecked(savePassword);
            child<QComboBox>(dialog, "box_security")->setCurrentText(security);
            click(dialog, "btn_server_create");
        });
        // btn_tree_add opens the account dialog, and the queued step fills it and confirms with
        // btn_server_create.
        commands.run("btn_tree_add");
    }

    // Matches top-level items on column 0. Descriptions are shown upper-cased, so callers pass
    // names such as HOME. Returns nullptr when no item matches.
    QTreeWidgetItem* accountNode(const QString& name) const {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == name)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }

    std::vector<QString> accountNames() const {
        std::vector<QString> names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names.push_back(tree->topLevelItem(i)->text(0));
        return names;
    }

    // Declaration order is construction order. The directory exists before path is taken from it,
    // the store opens over that path, and every widget exists before commands receives them.
    QTemporaryDir dir;
    std::filesystem::path path = dir.filePath("Pruneview.conf").toStdString();
    platform::SettingsStore settings{path};
    AccountStore store{settings};
    // Owns the tree and the three dialogs through Qt parenting, so destroying it frees them all.
    std::unique_ptr<QWidget> mainWindow = std::make_unique<QWidget>();
    QTreeWidget* tree = new QTreeWidget(mainWindow.get());
    Form_Ssettings* settingsDialog = new Form_Ssettings(mainWindow.get());
    Form_quickconnect* quickDialog = new Form_quickconnect(mainWindow.get());
    Form_password* passwordDialog = new Form_password(mainWindow.get());
    AccountCommands commands{store,
                             {mainWindow.get(), tree, settingsDialog, quickDialog, passwordDialog}};
    // Declared last, so it is destroyed first, and the responder is cleared while the windows and
    // commands still exist.
    ScriptedPrompts prompts;
    std::vector<QuickConnection> quickConnections;
};

} // namespace pv::accounts::ui::testing
