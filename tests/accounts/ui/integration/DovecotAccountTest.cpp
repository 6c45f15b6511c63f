// Accounts made and changed through their own dialogs in the whole program, connecting to a real
// Dovecot: the password prompt, remembering, forgetting and quick connections.

#include "dovecot/DovecotServer.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <deque>
#include <fstream>
#include <sstream>

namespace pv::test {
namespace {

using Records = std::vector<std::string>;

// "secret" is the test user's password at the throwaway server; failure messages never print
// stored records, which hold it.
constexpr const char* kPassword = "secret";

// Runs the whole program through ProgramHarness against a local Dovecot. Modal dialogs are
// answered by queued steps as in the fixture's prompt script, while other prompts get an empty
// response and are not recorded.
class DovecotAccountTest : public ::testing::Test {
protected:
    using Step = std::function<void(QDialog*)>;

    void SetUp() override {
        PV_SKIP_WITHOUT_DOVECOT();
        server = std::make_unique<DovecotServer>();
        // Places one message for alice on the server before the program starts.
        server->addMessage("alice", "Subject: hello\r\n\r\nbody\r\n");
        // Only modal dialogs are recorded and scripted. Message prompts are neither kept nor
        // failed, unlike in ScriptedPrompts.
        harness.answer = [this](const platform::prompts::Request& request) {
            if (request.kind == platform::prompts::Request::Kind::Modal) {
                modalTitles.push_back(request.title);
                if (!steps.empty()) {
                    Step step = std::move(steps.front());
                    steps.pop_front();
                    step(request.dialog);
                }
            }
            return platform::prompts::Response{};
        };
    }

    // Tests that add accounts through addAccount do so before calling this.
    void start() {
        harness.start();
        harness.usePort(server->portText());
    }

    // An ASSERT in a void helper returns from the helper only, so the test goes on after the
    // recorded failure.
    static void fill(QDialog* dialog, const char* edit, const QString& text) {
        QLineEdit* field = dialog->findChild<QLineEdit*>(edit);
        ASSERT_NE(field, nullptr) << edit;
        field->setText(text);
    }
    static void press(QDialog* dialog, const char* button) {
        QAbstractButton* found = dialog->findChild<QAbstractButton*>(button);
        ASSERT_NE(found, nullptr) << button;
        found->click();
    }

    // The pointer is captured, not a copy of the text, so it must outlive the step. The tests pass
    // string literals or kPassword.
    void typePassword(const char* password) {
        steps.push_back([password](QDialog* dialog) {
            fill(dialog, "edit_password", password);
            press(dialog, "btn_ok");
        });
    }

    // On a wrong state the server's log is printed to show the exchange.
    void connectAndExpect(int state) {
        harness.click("btn_connect");
        ASSERT_EQ(harness.session().uiState(), state) << server->log();
    }

    // Reads the program's settings file as raw bytes, so a test can show that a quick connection
    // leaves it unchanged.
    std::string settingsFile() {
        std::ifstream in(harness.settings().path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::unique_ptr<DovecotServer> server;
    ProgramHarness harness;
    // Taken first in, first out, one per modal dialog, in the order the program opens them.
    std::deque<Step> steps;
    std::vector<QString> modalTitles;
};

TEST_F(DovecotAccountTest, CreatedAccountAsksOnceThenConnectsWithTheStoredPassword) {
    start();
    steps.push_back([](QDialog* dialog) {
        fill(dialog, "edit_description", "Dovecot");
        fill(dialog, "Edit_server_name", QString::fromStdString(DovecotServer::host()));
        fill(dialog, "Edit_user_name", "alice");
        dialog->findChild<QCheckBox*>("Check_save_pass")->setChecked(true);
        // Set up as before encryption came: the record keeps its first layout.
        dialog->findChild<QComboBox*>("box_security")->setCurrentText("None");
        press(dialog, "btn_server_create");
    });
    harness.click("btn_tree_add");
    // The description entered is shown upper-cased as the account in use.
    EXPECT_EQ(harness.get<QLineEdit>("edit_account_used")->text(), "DOVECOT");

    typePassword(kPassword);
    // No password is stored yet, so Connect prompts. The queued step answers, and because save is
    // checked, the password is then stored.
    connectAndExpect(session::ui_state::Connected);
    EXPECT_EQ(modalTitles, (std::vector<QString>{"Incoming Server Settings", "Password"}));
    // The record keeps the first layout and ends with the saved password.
    EXPECT_TRUE(harness.storedAccounts() == Records{"DOVECOT|127.0.0.1|alice|true|secret|"});
    harness.click("btn_disconnect");

    connectAndExpect(session::ui_state::Connected);
    // No step is queued, so any prompt here would add a third title.
    EXPECT_EQ(modalTitles.size(), 2u) << "the stored password needs no prompt";
    harness.click("btn_disconnect");

    // Saving the account drops its password: the next Connect asks again. A cancelled prompt
    // ends that Connect only; the quick connection after it is not affected.
    steps.push_back([](QDialog* dialog) { press(dialog, "btn_server_save"); });
    harness.click("btn_tree_modify");
    EXPECT_TRUE(harness.storedAccounts() == Records{"DOVECOT|127.0.0.1|alice|true|"});
    steps.push_back([](QDialog* dialog) { press(dialog, "btn_pass_cancel"); });
    // Cancelling the prompt leaves the session Idle, with Canceled as the last log line.
    connectAndExpect(session::ui_state::Idle);
    EXPECT_EQ(harness.sessionLog().back(), "-- Canceled");

    const std::string before = settingsFile();
    steps.push_back([this](QDialog* dialog) {
        fill(dialog, "edit_server", QString::fromStdString(DovecotServer::host()));
        fill(dialog, "edit_username", "alice");
        fill(dialog, "edit_password", kPassword);
        // None and the server's own port are set because the quick dialog opens on SSL/TLS at 995.
        dialog->findChild<QComboBox*>("box_security")->setCurrentText("None");
        dialog->findChild<QSpinBox*>("edit_port")->setValue(server->port());
        press(dialog, "btn_qc_connect");
    });
    // Quick connect is a menu action, so it is triggered rather than clicked.
    harness.trigger("men_quick_connect");
    ASSERT_EQ(harness.session().uiState(), session::ui_state::Connected) << server->log();
    harness.click("btn_disconnect");
    EXPECT_EQ(settingsFile(), before) << "a quick connection stores nothing";
}

TEST_F(DovecotAccountTest, WrongStoredPasswordIsForgottenAndAskedForNextTime) {
    // The account exists before start, with a wrong saved password.
    harness.addAccount("dovecot", DovecotServer::host(), "alice", true, "wrong");
    start();
    // The login fails without any prompt, and the wrong password is removed from the record.
    connectAndExpect(session::ui_state::Idle);
    EXPECT_EQ(harness.sessionLog().back(), "Your connection has been terminated.");
    EXPECT_TRUE(harness.storedAccounts() == Records{"DOVECOT|127.0.0.1|alice|true|"});
    EXPECT_TRUE(modalTitles.empty());

    // This time the prompt appears, and the right password is saved in place of the wrong one.
    typePassword(kPassword);
    connectAndExpect(session::ui_state::Connected);
    EXPECT_EQ(modalTitles, std::vector<QString>{"Password"});
    EXPECT_TRUE(harness.storedAccounts() == Records{"DOVECOT|127.0.0.1|alice|true|secret|"});
    harness.click("btn_disconnect");
}

TEST_F(DovecotAccountTest, PasswordOfAnAccountThatSavesNoneIsNeverStored) {
    harness.addAccount("dovecot", DovecotServer::host(), "alice", false);
    start();
    // Both connections need the prompt, because the account keeps no password between them.
    for (int connection = 0; connection < 2; ++connection) {
        typePassword(kPassword);
        connectAndExpect(session::ui_state::Connected);
        harness.click("btn_disconnect");
    }
    EXPECT_EQ(modalTitles, (std::vector<QString>{"Password", "Password"}));
    // The record ends after the save flag and holds no password.
    EXPECT_TRUE(harness.storedAccounts() == Records{"DOVECOT|127.0.0.1|alice|false|"});
}

} // namespace
} // namespace pv::test
