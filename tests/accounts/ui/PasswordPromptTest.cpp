/*
 * Tests of AccountCommands::askPassword through the password dialog. The typed text comes back on
 * OK. An empty entry is refused with a message in the current language while the dialog stays
 * open. Cancel, or a dialog left open after Escape and close, yields no answer. The field is
 * emptied after a prompt so nothing carries over to the next one.
 */
#include "AccountWindowsFixture.h"

namespace pv::accounts::ui::testing {
namespace {

TEST_F(AccountWindowsTest, PromptGivesTheTypedPasswordAndForgetsItsText) {
    prompts.then([](QDialog* dialog) {
        type(dialog, "edit_password", "pw-1");
        click(dialog, "btn_ok");
    });
    const std::optional<QString> answer = commands.askPassword();
    ASSERT_TRUE(answer.has_value());
    // EXPECT_TRUE prints no operand values on failure, unlike EXPECT_EQ, so the password text
    // stays out of the output.
    EXPECT_TRUE(*answer == "pw-1");
    EXPECT_TRUE(passwordDialog->edit_password->text().isEmpty());
    EXPECT_EQ(prompts.modalTitles, std::vector<QString>{"Password"});
}

TEST_F(AccountWindowsTest, EmptyPasswordIsRefusedInTheCurrentLanguage) {
    const struct {
        lang::Language language;
        const char* message;
    } cases[] = {
        {lang::Language::Eng, "Please enter a valid password"},
        {lang::Language::Ger, "Bitte geben Sie ein gültiges Passwort ein!"},
    };
    for (const auto& c : cases) {
        commands.setLanguage(c.language);
        prompts.messages.clear();
        prompts.then([](QDialog* dialog) {
            // OK with an empty field must show the message and keep the dialog open. Return in the
            // filled field then accepts it.
            click(dialog, "btn_ok");
            EXPECT_TRUE(dialog->isVisible());
            type(dialog, "edit_password", "pw-1");
            pressKey(child<QWidget>(dialog, "edit_password"), Qt::Key_Return);
        });
        // Exactly one message is expected per language, the one raised by the empty OK.
        EXPECT_TRUE(commands.askPassword().has_value());
        EXPECT_EQ(prompts.messages, std::vector<QString>{QString::fromUtf8(c.message)});
    }
}

TEST_F(AccountWindowsTest, CancelledPromptDoesNotCarryOverToTheNextOne) {
    prompts.then([](QDialog* dialog) {
        type(dialog, "edit_password", "typed then cancelled");
        click(dialog, "btn_pass_cancel");
    });
    EXPECT_FALSE(commands.askPassword().has_value());
    // Cancel must clear the field too, and the next prompt checks this from inside the dialog.
    EXPECT_TRUE(passwordDialog->edit_password->text().isEmpty());

    prompts.then([](QDialog* dialog) {
        EXPECT_TRUE(child<QLineEdit>(dialog, "edit_password")->text().isEmpty());
        type(dialog, "edit_password", "pw-2");
        click(dialog, "btn_ok");
    });
    const std::optional<QString> answer = commands.askPassword();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer == "pw-2");
}

TEST_F(AccountWindowsTest, PromptLeftWithoutItsButtonsCountsAsCancelled) {
    prompts.then([](QDialog* dialog) {
        type(dialog, "edit_password", "pw-1");
        // Escape and close are both refused, and the step ends with no button pressed, which
        // askPassword must report as no answer.
        pressKey(child<QWidget>(dialog, "edit_password"), Qt::Key_Escape);
        EXPECT_FALSE(dialog->close());
        EXPECT_TRUE(dialog->isVisible());
    });
    EXPECT_FALSE(commands.askPassword().has_value());
}

} // namespace
} // namespace pv::accounts::ui::testing
