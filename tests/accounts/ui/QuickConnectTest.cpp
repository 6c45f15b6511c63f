/*
 * Tests of the quick connect command. With a missing server, user or password, the dialog stays
 * open, focus moves to the first empty field, and nothing starts. A full entry is handed to the
 * fixture's starter without changing the settings file or the stored accounts. Each opening starts
 * with empty fields, and only the cancel button closes the dialog.
 */
#include "AccountWindowsFixture.h"

namespace pv::accounts::ui::testing {
namespace {

struct MissingField {
    const char* name;
    const char* server;
    const char* user;
    const char* password;
    const char* focused;
};

TEST_F(AccountWindowsTest, QuickConnectMovesTheFocusToAMissingFieldAndDoesNotConnect) {
    const MissingField cases[] = {
        {"no server", "", "bob", "pw-1", "edit_server"},
        {"no user", "pop.example.org", "", "pw-1", "edit_username"},
        {"no password", "pop.example.org", "bob", "", "edit_password"},
        {"nothing", "", "", "", "edit_server"},
    };
    // Each case opens a fresh dialog and closes it with cancel, so no case leaves the dialog open
    // for the next.
    for (const MissingField& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.then([&](QDialog* dialog) {
            type(dialog, "edit_server", c.server);
            type(dialog, "edit_username", c.user);
            type(dialog, "edit_password", c.password);
            click(dialog, "btn_qc_connect");
            EXPECT_TRUE(dialog->isVisible());
            // With every field empty, the focus goes to the server, the first field in the order.
            EXPECT_EQ(dialog->focusWidget(), child<QWidget>(dialog, c.focused));
            click(dialog, "btn_qc_cancel");
        });
        commands.run("men_quick_connect");
    }
    // A missing field is reported through focus alone, with no message box.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(quickConnections.empty());
}

TEST_F(AccountWindowsTest, QuickConnectionHandsItsDataToTheSessionAndStoresNothing) {
    // An account with a remembered password makes the file non-trivial, so an unwanted write would
    // change its bytes.
    createThroughDialog("home", "pop.example.org", "bob", true);
    ASSERT_TRUE(store.RememberPassword("home", "pw-1"));
    const std::string before = fileBytes();
    const std::vector<std::string> recordsBefore = store.AccountList();

    prompts.then([](QDialog* dialog) {
        type(dialog, "edit_server", "pop.other.org");
        type(dialog, "edit_username", "eve");
        // Bars separate the fields of stored records. This password must still reach the starter
        // unchanged.
        type(dialog, "edit_password", "pw|with|bars");
        pressKey(child<QWidget>(dialog, "edit_password"), Qt::Key_Return);
    });
    commands.run("men_quick_connect");

    ASSERT_EQ(quickConnections.size(), 1u);
    EXPECT_EQ(quickConnections[0].host, "pop.other.org");
    EXPECT_EQ(quickConnections[0].user, "eve");
    EXPECT_TRUE(quickConnections[0].password == "pw|with|bars");
    EXPECT_FALSE(quickDialog->isVisible());
    EXPECT_TRUE(quickDialog->edit_password->text().isEmpty());
    // The file bytes and the store's records are compared whole, showing that nothing was written.
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(store.AccountList() == recordsBefore);
}

TEST_F(AccountWindowsTest, QuickConnectStartsWithEmptyFieldsAndCancelConnectsNothing) {
    prompts.then([](QDialog* dialog) {
        type(dialog, "edit_server", "s");
        type(dialog, "edit_username", "u");
        type(dialog, "edit_password", "pw-1");
        click(dialog, "btn_qc_cancel");
    });
    commands.run("men_quick_connect");
    prompts.then([](QDialog* dialog) {
        for (const char* edit : {"edit_server", "edit_username", "edit_password"})
            EXPECT_TRUE(child<QLineEdit>(dialog, edit)->text().isEmpty()) << edit;
        // Escape must not close the dialog; the cancel button does.
        pressKey(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        click(dialog, "btn_qc_cancel");
        EXPECT_FALSE(dialog->isVisible());
    });
    commands.run("men_quick_connect");
    EXPECT_TRUE(quickConnections.empty());
}

} // namespace
} // namespace pv::accounts::ui::testing
