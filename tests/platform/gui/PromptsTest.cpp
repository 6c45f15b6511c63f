/*
 * Checks that each prompt function turns its call into a Request of one kind and hands it to the
 * responder set by setResponder, then returns what the responder's Response says. The fixture's
 * responder records every request and answers with answer_, which a test sets before making its
 * call. The modal tests pass a real dialog: execModal shows it and lets the responder work on it
 * while it is visible. It then returns the dialog's own result and leaves the dialog hidden.
 */
#include "platform/gui/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace pv::platform::prompts {
namespace {

using Kind = Request::Kind;

class PromptsTest : public testing::Test {
protected:
    // A responder is installed fresh for each test; the lambda holds this fixture, so requests_
    // and answer_ belong to the test that is running.
    void SetUp() override {
        setResponder([this](const Request& request) {
            requests_.push_back(request);
            return answer_;
        });
    }
    // Clearing the responder keeps the lambda that holds this fixture from staying installed after
    // the fixture is gone.
    void TearDown() override { setResponder({}); }

    std::vector<Request> requests_;
    Response answer_;
};

TEST_F(PromptsTest, MessageReachesTheResponderWithItsTitle) {
    message(nullptr, "Account saved.", "Pruneview");
    // With no title given, the request's title falls back to the application name.
    message(nullptr, "No title given.");
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[0].kind, Kind::Message);
    EXPECT_EQ(requests_[0].text, "Account saved.");
    EXPECT_EQ(requests_[0].title, "Pruneview");
    EXPECT_EQ(requests_[1].title, QApplication::applicationName())
        << "the program's name stands in";
}

struct YesNoCase {
    const char* what;
    bool accepted;
};

TEST_F(PromptsTest, YesNoGivesTheResponderAnswer) {
    const YesNoCase cases[] = {{"Yes", true}, {"No", false}};
    for (const YesNoCase& c : cases) {
        SCOPED_TRACE(c.what);
        requests_.clear();
        answer_.accepted = c.accepted;
        // The return value is exactly the responder's accepted flag, for yes and for no.
        EXPECT_EQ(askYesNo(nullptr, "General Error! Do you wish to end the programm?"), c.accepted);
        ASSERT_EQ(requests_.size(), 1u);
        EXPECT_EQ(requests_[0].kind, Kind::YesNo);
        EXPECT_EQ(requests_[0].text, "General Error! Do you wish to end the programm?");
    }
}

struct FileCase {
    const char* what;
    QString chosen; // empty: the user cancels
};

TEST_F(PromptsTest, FileDialogsGiveTheChosenNameOrNothing) {
    const FileCase cases[] = {{"chosen", "/home/me/mail.txt"}, {"cancelled", ""}};
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        requests_.clear();
        answer_.fileName = c.chosen;
        // The arguments are title, filter, default suffix and suggested name; the suggested name
        // arrives as the request's text.
        EXPECT_EQ(saveFileName(nullptr, "Save message", "Text files (*.txt)", "txt", "mail.txt"),
                  c.chosen);
        // Both dialogs give back the responder's fileName, which is an empty string when the user
        // cancels.
        EXPECT_EQ(openFileName(nullptr, "Mail client"), c.chosen);
        ASSERT_EQ(requests_.size(), 2u);
        EXPECT_EQ(requests_[0].kind, Kind::SaveFile);
        EXPECT_EQ(requests_[0].title, "Save message");
        EXPECT_EQ(requests_[0].filter, "Text files (*.txt)");
        EXPECT_EQ(requests_[0].text, "mail.txt");
        EXPECT_EQ(requests_[1].kind, Kind::OpenFile);
        EXPECT_EQ(requests_[1].title, "Mail client");
    }
}

// A small window like the program's dialogs: a field and OK / Cancel buttons.
class NameDialog : public QDialog {
public:
    // Object names let the responder find the field and the buttons with findChild; OK accepts the
    // dialog and Cancel rejects it.
    NameDialog() {
        setWindowTitle("Quick Connect");
        auto* layout = new QVBoxLayout(this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName("edit_server");
        auto* ok = new QPushButton("OK", this);
        ok->setObjectName("btn_ok");
        auto* cancel = new QPushButton("Cancel", this);
        cancel->setObjectName("btn_cancel");
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
};

struct ModalCase {
    const char* what;
    const char* button; // nullptr: the responder closes nothing
    int result;
};

// The request carries the dialog itself and its window title, and the text typed inside the
// responder is still there after the dialog closes.
TEST(PromptsModal, ResponderDrivesTheShownWindow) {
    const ModalCase cases[] = {
        {"OK accepts", "btn_ok", QDialog::Accepted},
        {"Cancel rejects", "btn_cancel", QDialog::Rejected},
        {"left open counts as rejected", nullptr, QDialog::Rejected},
    };
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.what);
        NameDialog dialog;
        bool wasVisible = false;
        QString title;
        setResponder([&](const Request& request) {
            EXPECT_EQ(request.kind, Kind::Modal);
            EXPECT_EQ(request.dialog, &dialog);
            title = request.title;
            wasVisible = request.dialog->isVisible();
            request.dialog->findChild<QLineEdit*>("edit_server")->setText("pop.example.com");
            if (c.button)
                request.dialog->findChild<QPushButton*>(c.button)->click();
            // The Response is ignored here; the result comes from the dialog's accept or reject.
            return Response{};
        });
        EXPECT_EQ(execModal(&dialog), c.result);
        // Reset before the loop's next round, because the lambda refers to this round's dialog by
        // reference.
        setResponder({});
        EXPECT_TRUE(wasVisible);
        EXPECT_EQ(title, "Quick Connect");
        // The dialog is hidden after execModal returns in every case, including the one where no
        // button was pressed.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.findChild<QLineEdit*>("edit_server")->text(), "pop.example.com");
    }
}

TEST(PromptsModal, WindowAcceptedBeforeIsRejectedWhenLeftOpen) {
    NameDialog dialog;
    // A result left over from before must not leak: a dialog the responder leaves open reports
    // Rejected.
    dialog.setResult(QDialog::Accepted);
    setResponder([](const Request&) { return Response{}; });
    EXPECT_EQ(execModal(&dialog), QDialog::Rejected);
    setResponder({});
}

} // namespace
} // namespace pv::platform::prompts
