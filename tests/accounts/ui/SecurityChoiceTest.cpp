/*
 * Tests of the security choice. A new account starts on SSL/TLS at port 995, and changing the
 * choice moves the port only while it is the standard one. Modify shows and saves the stored
 * choice, and the account node's third child reads "security : port" in the current language.
 * Quick connect hands the chosen security and port to the starter.
 */
#include "AccountWindowsFixture.h"

#include <QComboBox>
#include <QSpinBox>

// The security choice of the account and quick connect dialogs, and what the tree shows of it.
namespace pv::accounts::ui::testing {
namespace {

using Records = std::vector<std::string>;
using platform::Security;

QComboBox* securityBox(QDialog* dialog) {
    return child<QComboBox>(dialog, "box_security");
}
QSpinBox* portField(QDialog* dialog) {
    return child<QSpinBox>(dialog, "edit_port");
}

TEST_F(AccountWindowsTest, ANewAccountIsEncryptedFromTheFirstByte) {
    prompts.then([&](QDialog* dialog) {
        EXPECT_EQ(securityBox(dialog)->currentText(), "SSL/TLS");
        EXPECT_EQ(portField(dialog)->value(), 995);
        type(dialog, "edit_description", "home");
        type(dialog, "Edit_server_name", "pop.example.org");
        type(dialog, "Edit_user_name", "bob");
        click(dialog, "btn_server_create");
    });
    commands.run("btn_tree_add");
    // The description is stored upper-cased, and security and port follow the empty password
    // field, here tls and 995.
    EXPECT_EQ(store.AccountList(), Records{"HOME|pop.example.org|bob|false||tls|995|false|"});
    // The node's third child shows the security label and the port, separated by " : ".
    EXPECT_EQ(accountNode("HOME")->child(2)->text(0), "SSL/TLS : 995");
}

struct PortCase {
    const char* name;
    int typedPort; // 0: leave the standard port
    const char* chosen;
    int expectedPort;
};

// A standard port moves with the choice; a port the user typed stays.
TEST_F(AccountWindowsTest, ChoosingASecurityMovesOnlyAStandardPort) {
    const PortCase cases[] = {
        {"to STARTTLS", 0, "STARTTLS", 110},
        {"to none", 0, "None", 110},
        {"typed port stays", 2995, "STARTTLS", 2995},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.then([&](QDialog* dialog) {
            // A typedPort of zero leaves the field at 995, the value a new dialog opens with, so
            // the choice may move it.
            if (c.typedPort)
                portField(dialog)->setValue(c.typedPort);
            securityBox(dialog)->setCurrentText(c.chosen);
            // For example, 995 under SSL/TLS becomes 110 under STARTTLS or None, while a typed
            // 2995 stays 2995.
            EXPECT_EQ(portField(dialog)->value(), c.expectedPort);
            // Cancel creates nothing, so each case opens a new dialog on the default choice.
            click(dialog, "btn_server_cancel");
        });
        commands.run("btn_tree_add");
    }
}

TEST_F(AccountWindowsTest, ModifyShowsHowTheAccountConnectsAndSaveKeepsTheChoice) {
    createThroughDialog("home", "pop.example.org", "bob", true, "STARTTLS");
    // A STARTTLS account is written with security and port fields after the password field.
    EXPECT_EQ(store.AccountList(), Records{"HOME|pop.example.org|bob|true||starttls|110|false|"});
    tree->setCurrentItem(accountNode("HOME"));
    prompts.then([&](QDialog* dialog) {
        EXPECT_EQ(securityBox(dialog)->currentText(), "STARTTLS");
        EXPECT_EQ(portField(dialog)->value(), 110);
        portField(dialog)->setValue(1110);
        click(dialog, "btn_server_save");
    });
    commands.run("btn_tree_modify");
    EXPECT_EQ(store.AccountList(), Records{"HOME|pop.example.org|bob|true||starttls|1110|false|"});
    EXPECT_EQ(accountNode("HOME")->child(2)->text(0), "STARTTLS : 1110");
}

TEST_F(AccountWindowsTest, ModifyingAnAccountOfTheFirstLayoutShowsNoEncryptionOn110) {
    createThroughDialog("home", "pop.example.org", "bob", true);
    tree->setCurrentItem(accountNode("HOME"));
    prompts.then([&](QDialog* dialog) {
        EXPECT_EQ(securityBox(dialog)->currentText(), "None");
        EXPECT_EQ(portField(dialog)->value(), 110);
        click(dialog, "btn_server_save");
    });
    commands.run("btn_tree_modify");
    // None on port 110 is saved in the first layout, which ends after the empty password field.
    EXPECT_EQ(store.AccountList(), Records{"HOME|pop.example.org|bob|true|"});
}

TEST_F(AccountWindowsTest, TheTreeSaysNoEncryptionInTheLanguage) {
    commands.setLanguage(lang::Language::Ger);
    // Under German the None choice is offered as Keine, and the tree shows that word.
    createThroughDialog("home", "pop.example.org", "bob", true, "Keine");
    EXPECT_EQ(accountNode("HOME")->child(2)->text(0), "Keine : 110");
    createThroughDialog("work", "mail.example.org", "ann", true, "SSL/TLS");
    // A switch relabels the accounts already listed.
    commands.setLanguage(lang::Language::Eng);
    EXPECT_EQ(accountNode("HOME")->child(2)->text(0), "None : 110");
    EXPECT_EQ(accountNode("WORK")->child(2)->text(0), "SSL/TLS : 995");
}

TEST_F(AccountWindowsTest, QuickConnectOffersSslTlsAndHandsOverTheChoice) {
    const struct {
        const char* chosen;
        Security security;
        std::uint16_t port;
    } cases[] = {{nullptr, Security::ImplicitTls, 995},
                 {"STARTTLS", Security::StartTls, 110},
                 {"None", Security::None, 110}};
    for (const auto& c : cases) {
        prompts.then([&](QDialog* dialog) {
            EXPECT_EQ(securityBox(dialog)->currentText(), "SSL/TLS");
            type(dialog, "edit_server", "pop.other.org");
            type(dialog, "edit_username", "eve");
            type(dialog, "edit_password", "pw-1");
            if (c.chosen)
                securityBox(dialog)->setCurrentText(c.chosen);
            click(dialog, "btn_qc_connect");
        });
        commands.run("men_quick_connect");
        // The back entry is the connection just started by this pass.
        ASSERT_FALSE(quickConnections.empty());
        EXPECT_EQ(quickConnections.back().security, c.security);
        EXPECT_EQ(quickConnections.back().port, c.port);
    }
}

} // namespace
} // namespace pv::accounts::ui::testing
