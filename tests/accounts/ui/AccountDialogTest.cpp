/*
 * Drives the account dialog and account tree through the AccountWindowsTest fixture. prompts.then
 * queues what to do with the next dialog, commands.run triggers a command by its button name, and
 * the callback types into and clicks widgets found by object name. Each test then checks the
 * store's list, the tree's nodes and current item, and the messages shown. Where nothing should
 * change, it also checks the settings file bytes.
 */
#include "AccountWindowsFixture.h"
#include "accounts/ui/AccountPictures.h"

namespace pv::accounts::ui::testing {
namespace {

using Records = std::vector<std::string>;

TEST_F(AccountWindowsTest, CreateStoresUpperCasedAccountAndShowsItsNodes) {
    createThroughDialog("home mail", "pop.example.org", "bob", true);

    EXPECT_FALSE(settingsDialog->isVisible());
    EXPECT_EQ(store.AccountList(), Records{"HOME MAIL|pop.example.org|bob|true|"});
    QTreeWidgetItem* node = accountNode("HOME MAIL");
    ASSERT_NE(node, nullptr);
    // An account node has three children: server, user, and the security with a port.
    ASSERT_EQ(node->childCount(), 3);
    EXPECT_EQ(node->child(0)->text(0), "pop.example.org");
    EXPECT_EQ(node->child(1)->text(0), "bob");
    EXPECT_EQ(node->child(2)->text(0), "None : 110");
    // Icons are compared by cacheKey, so each node must carry the very picture accountPicture
    // gives for its kind.
    EXPECT_EQ(node->icon(0).cacheKey(), accountPicture(AccountPicture::Account).cacheKey());
    EXPECT_EQ(node->child(0)->icon(0).cacheKey(),
              accountPicture(AccountPicture::Server).cacheKey());
    EXPECT_EQ(node->child(1)->icon(0).cacheKey(), accountPicture(AccountPicture::User).cacheKey());
    EXPECT_EQ(tree->currentItem(), node);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(AccountWindowsTest, CreateSelectsTheAlphabeticallyFirstAccount) {
    createThroughDialog("Mike", "s", "u", false);
    createThroughDialog("zulu", "s", "u", false);
    createThroughDialog("alpha", "s", "u", false);
    // Whatever the creation order, the tree lists the accounts upper-cased and alphabetically.
    EXPECT_EQ(accountNames(), (std::vector<QString>{"ALPHA", "MIKE", "ZULU"}));
    EXPECT_EQ(tree->currentItem(), accountNode("ALPHA"));
}

// message is the only text the prompts may record for the case; focused is the object name of the
// widget that must hold the focus afterwards.
struct RefusedInput {
    const char* name;
    const char* description;
    const char* server;
    const char* user;
    const char* message;
    const char* focused;
};

// Each refusal keeps the dialog open with the focus on the field concerned and stores nothing.
TEST_F(AccountWindowsTest, RefusedAccountKeepsTheDialogOpenAndStoresNothing) {
    createThroughDialog("home mail", "pop.example.org", "bob", true);
    const std::string before = fileBytes();
    const RefusedInput cases[] = {
        {"no description", "", "s", "u", "Please enter all details", "edit_description"},
        {"no server", "x", "", "u", "Please enter all details", "Edit_server_name"},
        {"no user", "x", "s", "", "Please enter all details", "Edit_user_name"},
        {"duplicate in other case", "Home Mail", "s", "u", "Connection already exists",
         "edit_description"},
        {"bar in description", "a|b", "s", "u",
         "The character \"|\" cannot be used in the account details.", "edit_description"},
        {"bar in server", "x", "s|", "u",
         "The character \"|\" cannot be used in the account details.", "Edit_server_name"},
        {"bar in user", "x", "s", "|u",
         "The character \"|\" cannot be used in the account details.", "Edit_user_name"},
    };
    for (const RefusedInput& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each round so that a case checks only its own message.
        prompts.messages.clear();
        prompts.then([&](QDialog* dialog) {
            type(dialog, "edit_description", c.description);
            type(dialog, "Edit_server_name", c.server);
            type(dialog, "Edit_user_name", c.user);
            click(dialog, "btn_server_create");
            // A refused create leaves the dialog open; Cancel then closes it so the next case
            // opens a fresh one.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->focusWidget(), child<QWidget>(dialog, c.focused));
            click(dialog, "btn_server_cancel");
        });
        commands.run("btn_tree_add");
        EXPECT_EQ(prompts.messages, std::vector<QString>{c.message});
    }
    // None of the refusals wrote anything; the settings file is unchanged byte for byte.
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(store.AccountList(), Records{"HOME MAIL|pop.example.org|bob|true|"});
}

TEST_F(AccountWindowsTest, SeparatorRefusalSpeaksTheCurrentLanguage) {
    // The language is switched before the dialog opens, and the refusal text must come out in
    // German.
    commands.setLanguage(lang::Language::Ger);
    prompts.then([](QDialog* dialog) {
        type(dialog, "edit_description", "a|b");
        type(dialog, "Edit_server_name", "s");
        type(dialog, "Edit_user_name", "u");
        click(dialog, "btn_server_create");
        click(dialog, "btn_server_cancel");
    });
    commands.run("btn_tree_add");
    EXPECT_EQ(prompts.messages, std::vector<QString>{QString::fromUtf8(
                                    "Das Zeichen \"|\" kann in den Kontodaten nicht verwendet "
                                    "werden.")});
    EXPECT_TRUE(store.AccountList().empty());
}

// After a create, Add shows empty fields and an unchecked save box, with Create shown and Save
// hidden, so nothing carries over.
TEST_F(AccountWindowsTest, AddStartsEmptyInCreateMode) {
    createThroughDialog("home", "s", "u", true);
    prompts.then([](QDialog* dialog) {
        for (const char* edit : {"edit_description", "Edit_server_name", "Edit_user_name"})
            EXPECT_TRUE(child<QLineEdit>(dialog, edit)->text().isEmpty()) << edit;
        EXPECT_FALSE(child<QCheckBox>(dialog, "Check_save_pass")->isChecked());
        EXPECT_TRUE(child<QWidget>(dialog, "btn_server_create")->isVisible());
        EXPECT_FALSE(child<QWidget>(dialog, "btn_server_save")->isVisible());
        click(dialog, "btn_server_cancel");
    });
    commands.run("btn_tree_add");
    EXPECT_EQ(store.AccountList(), Records{"HOME|s|u|true|"});
}

// Modify fills the dialog from the selected account in save mode. Saving replaces the record,
// drops the remembered password and updates the tree's server node.
TEST_F(AccountWindowsTest, ModifyShowsTheAccountAndSaveReplacesItDroppingThePassword) {
    createThroughDialog("home", "pop.example.org", "bob", true);
    createThroughDialog("work", "w", "u", false);
    ASSERT_TRUE(store.RememberPassword("home", "pw-1"));
    tree->setCurrentItem(accountNode("HOME"));

    prompts.then([](QDialog* dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "edit_description")->text(), "HOME");
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit_server_name")->text(), "pop.example.org");
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit_user_name")->text(), "bob");
        EXPECT_TRUE(child<QCheckBox>(dialog, "Check_save_pass")->isChecked());
        EXPECT_FALSE(child<QWidget>(dialog, "btn_server_create")->isVisible());
        EXPECT_TRUE(child<QWidget>(dialog, "btn_server_save")->isVisible());
        type(dialog, "Edit_server_name", "pop2.example.org");
        click(dialog, "btn_server_save");
    });
    commands.run("btn_tree_modify");

    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(store.AccountList() ==
                (Records{"HOME|pop2.example.org|bob|true|", "WORK|w|u|false|"}));
    EXPECT_TRUE(store.findAccount("home")->storedPassword.empty());
    EXPECT_EQ(accountNode("HOME")->child(0)->text(0), "pop2.example.org");
}

// Renaming WORK to "Home" is refused as a duplicate whatever the case, and both records stay as
// they were.
TEST_F(AccountWindowsTest, SaveRefusesTheDescriptionOfAnotherAccount) {
    createThroughDialog("home", "s", "u", true);
    createThroughDialog("work", "w", "u", true);
    tree->setCurrentItem(accountNode("WORK"));
    prompts.then([](QDialog* dialog) {
        type(dialog, "edit_description", "Home");
        click(dialog, "btn_server_save");
        EXPECT_TRUE(dialog->isVisible());
        click(dialog, "btn_server_cancel");
    });
    commands.run("btn_tree_modify");
    EXPECT_EQ(prompts.messages, std::vector<QString>{"Connection already exists"});
    EXPECT_EQ(store.AccountList(), (Records{"HOME|s|u|true|", "WORK|w|u|true|"}));
}

TEST_F(AccountWindowsTest, RemoveTakesTheAccountFromStoreAndTree) {
    createThroughDialog("home", "s", "u", true);
    createThroughDialog("work", "w", "u", true);
    tree->setCurrentItem(accountNode("HOME"));
    commands.run("btn_tree_delete");
    EXPECT_EQ(accountNames(), std::vector<QString>{"WORK"});
    EXPECT_EQ(store.AccountList(), Records{"WORK|w|u|true|"});
    tree->setCurrentItem(accountNode("WORK"));
    commands.run("btn_tree_delete");
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_FALSE(settings.find("Set0"));
    // Only the two creations opened a modal dialog, so removing asks for no confirmation.
    EXPECT_TRUE(prompts.modalTitles.size() == 2u); // the two creations: no confirmation asked
}

// With the server or user node selected, delete and modify do nothing: the file, the tree and the
// count of modal dialogs stay as they were.
TEST_F(AccountWindowsTest, ServerOrUserNodeSelectedLeavesModifyAndRemoveIdle) {
    createThroughDialog("home", "s", "u", true);
    const std::string before = fileBytes();
    for (int childIndex : {0, 1}) {
        tree->setCurrentItem(accountNode("HOME")->child(childIndex));
        commands.run("btn_tree_delete");
        commands.run("btn_tree_modify");
    }
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(prompts.modalTitles.size(), 1u);
}

// Escape leaves the dialog open; Return in an edit runs Create, and the unchecked save box gives a
// false save flag.
TEST_F(AccountWindowsTest, EnterRunsTheVisibleAcceptingButtonAndEscapeDoesNothing) {
    prompts.then([](QDialog* dialog) {
        type(dialog, "edit_description", "home");
        type(dialog, "Edit_server_name", "s");
        type(dialog, "Edit_user_name", "u");
        child<QComboBox>(dialog, "box_security")->setCurrentText("None");
        pressKey(child<QWidget>(dialog, "Edit_user_name"), Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        pressKey(child<QWidget>(dialog, "Edit_user_name"), Qt::Key_Return);
    });
    commands.run("btn_tree_add");
    EXPECT_EQ(store.AccountList(), Records{"HOME|s|u|false|"});

    tree->setCurrentItem(accountNode("HOME"));
    prompts.then([](QDialog* dialog) {
        type(dialog, "Edit_server_name", "changed");
        // Enter on the focused Cancel button still runs the accepting command (save mode: Save).
        pressKey(child<QWidget>(dialog, "btn_server_cancel"), Qt::Key_Enter);
    });
    commands.run("btn_tree_modify");
    EXPECT_EQ(store.AccountList(), Records{"HOME|changed|u|false|"});
}

// The writer is a separate AccountStore over the same settings, scoped so it is gone before
// loading; the window learns of its accounts only through loadAccounts, then shows them sorted
// with HOME selected.
TEST_F(AccountWindowsTest, LoadFillsTheTreeAndSelectsTheTopAccount) {
    {
        AccountStore writer(settings);
        ASSERT_TRUE(writer.createAccount({"work", "w", "u", true}).done());
        ASSERT_TRUE(writer.createAccount({"home", "h", "u", true}).done());
    }
    commands.loadAccounts();
    EXPECT_EQ(accountNames(), (std::vector<QString>{"HOME", "WORK"}));
    EXPECT_EQ(tree->currentItem(), accountNode("HOME"));
}

} // namespace
} // namespace pv::accounts::ui::testing
