/*
 * Checks RoutedDialog, a dialog base whose buttons report clicks by name through componentClick
 * instead of closing the dialog themselves. A subclass picks an accepting button by overriding
 * acceptingButton, and Enter and Escape are handled according to that choice.
 * Closing::OnlyByButtons refuses close() and adds a popup menu named names::kPopupF4. message()
 * and showModal() go through the prompt responder. namedChild looks up a child by name and type,
 * throwing std::logic_error when none matches.
 */
#include "platform/gui/RoutedDialog.h"

#include "platform/gui/Prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pv::platform::gui {
namespace {

// A dialog on the pattern: an edit field and two routed buttons, OK accepting or not.
class SampleDialog : public RoutedDialog {
public:
    SampleDialog(Closing closing, bool okAccepts)
        : RoutedDialog(nullptr, "Form_sample", closing), okAccepts_(okAccepts) {
        // named gives the edit its object name so namedChild can find it; routedButton returns
        // buttons whose clicks reach componentClick.
        edit = named(new QLineEdit(this), "edit_sample");
        ok = routedButton("btn_sample_ok", "OK");
        cancel = routedButton("btn_sample_cancel", "Cancel");
        connect(this, &RoutedDialog::componentClick, this,
                [this](const QString& name) { clicked << name; });
    }

    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
    QStringList clicked;

protected:
    // okAccepts_ lets the cases run both with an accepting button and without one.
    QAbstractButton* acceptingButton() const override { return okAccepts_ ? ok : nullptr; }

private:
    bool okAccepts_;
};

// The key goes to the given child, here the edit field, as if it had been typed there.
void press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST(RoutedDialog, ButtonsHandOnTheirNamesAndNeverTakeEnterThemselves) {
    SampleDialog dialog(RoutedDialog::Closing::Allowed, true);
    EXPECT_EQ(dialog.objectName(), "Form_sample");
    dialog.cancel->click();
    dialog.ok->click();
    // Names arrive in the order the buttons were clicked.
    EXPECT_EQ(dialog.clicked, (QStringList{"btn_sample_cancel", "btn_sample_ok"}));
    // With autoDefault off, QDialog's own default-button handling does not press these buttons on
    // Enter.
    EXPECT_FALSE(dialog.ok->autoDefault());
    EXPECT_FALSE(dialog.cancel->autoDefault());
}

TEST(RoutedDialog, KeysFollowTheAcceptingButton) {
    const struct {
        const char* name;
        bool okAccepts;
        bool okEnabled;
        int key;
        QStringList clicked;
        bool staysOpen;
    } cases[] = {
        {"Enter runs the accepting command", true, true, Qt::Key_Return, {"btn_sample_ok"}, true},
        {"the keypad's Enter too", true, true, Qt::Key_Enter, {"btn_sample_ok"}, true},
        {"a disabled accepting button is not run", true, false, Qt::Key_Return, {}, true},
        {"Escape has no binding beside an accepting button", true, true, Qt::Key_Escape, {}, true},
        {"without one Enter presses nothing", false, true, Qt::Key_Return, {}, true},
        {"without one Escape closes the dialog", false, true, Qt::Key_Escape, {}, false},
    };
    // A fresh dialog is made for each case and shown, so its visibility reveals whether Escape
    // closed it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleDialog dialog(RoutedDialog::Closing::Allowed, c.okAccepts);
        dialog.ok->setEnabled(c.okEnabled);
        dialog.show();
        press(dialog.edit, c.key);
        EXPECT_EQ(dialog.clicked, c.clicked);
        EXPECT_EQ(dialog.isVisible(), c.staysOpen);
    }
}

TEST(RoutedDialog, OnlyButtonsCloseADialogThatSaysSo) {
    SampleDialog buttonsOnly(RoutedDialog::Closing::OnlyByButtons, true);
    buttonsOnly.show();
    // close() reports the refusal with false, and the dialog remains visible.
    EXPECT_FALSE(buttonsOnly.close());
    EXPECT_TRUE(buttonsOnly.isVisible());
    EXPECT_NE(buttonsOnly.findChild<QMenu*>(names::kPopupF4), nullptr);

    SampleDialog closable(RoutedDialog::Closing::Allowed, true);
    closable.show();
    EXPECT_TRUE(closable.close());
    EXPECT_EQ(closable.findChild<QMenu*>(names::kPopupF4), nullptr);
}

TEST(RoutedDialog, MessagesAndTheModalShowGoThroughThePrompts) {
    std::vector<prompts::Request> requests;
    prompts::setResponder([&](const prompts::Request& request) {
        requests.push_back(request);
        // Only the modal request carries a dialog; accepting it makes showModal return Accepted.
        if (request.dialog)
            request.dialog->accept();
        return prompts::Response{};
    });
    SampleDialog dialog(RoutedDialog::Closing::Allowed, true);
    dialog.message("Not saved.", "Filter");
    EXPECT_EQ(dialog.showModal(), QDialog::Accepted);
    // Cleared before the assertions, which may return early, so the lambda holding this test's
    // locals is not left installed.
    prompts::setResponder({});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, prompts::Request::Kind::Message);
    EXPECT_EQ(requests[0].text, "Not saved.");
    EXPECT_EQ(requests[0].title, "Filter");
    EXPECT_EQ(requests[1].kind, prompts::Request::Kind::Modal);
    EXPECT_EQ(requests[1].dialog, &dialog);
}

TEST(NamedChild, FindsByNameAndKindAndThrowsForAMissingOne) {
    SampleDialog dialog(RoutedDialog::Closing::Allowed, true);
    EXPECT_EQ(namedChild<QLineEdit>(&dialog, "edit_sample"), dialog.edit);
    EXPECT_THROW(namedChild<QLineEdit>(&dialog, "edit_other"), std::logic_error);
    // An existing name of the wrong kind throws just as a missing name does.
    EXPECT_THROW(namedChild<QPushButton>(&dialog, "edit_sample"), std::logic_error);
}

} // namespace
} // namespace pv::platform::gui
