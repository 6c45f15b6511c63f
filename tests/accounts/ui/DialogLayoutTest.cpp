/*
 * Layout tests for the three account dialogs. A table gives each component's dialog, object name,
 * widget class and design caption. Further tests check window titles and object names, masked
 * password fields, the tab order, and the absence of close and min/max buttons. They also check
 * that the quick connect and password dialogs refuse a close request while the account dialog
 * accepts one.
 */
#include "AccountWindowsFixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace pv::accounts::ui::testing {
namespace {

enum class Window { Settings, QuickConnect, Password };
// Selects which widget class a component must have and whether its caption is compared.
enum class Kind { Group, Label, Edit, Check, Button, Hint };

struct Component {
    Window window;
    const char* name;
    Kind kind;
    // Compared as the group title or as the label, check box or button text. It is empty for edits
    // and hints, whose captions are not checked.
    const char* caption;
};

// Every component under its name, with its design caption; language switching finds them by name.
constexpr Component kComponents[] = {
    {Window::Settings, "grp_server", Kind::Group, " Server data "},
    {Window::Settings, "lbl_description", Kind::Label, "Description :"},
    {Window::Settings, "edit_description", Kind::Edit, ""},
    {Window::Settings, "lbl_server_name", Kind::Label, "Server name :"},
    {Window::Settings, "Edit_server_name", Kind::Edit, ""},
    {Window::Settings, "lbl_user_name", Kind::Label, "User name :"},
    {Window::Settings, "Edit_user_name", Kind::Edit, ""},
    {Window::Settings, "Check_save_pass", Kind::Check, "Save e-mail password"},
    {Window::Settings, "btn_server_create", Kind::Button, "Create"},
    {Window::Settings, "btn_server_save", Kind::Button, "Save"},
    {Window::Settings, "btn_server_cancel", Kind::Button, "Cancel"},
    {Window::Settings, "hint1", Kind::Hint, ""},
    {Window::Settings, "hint2", Kind::Hint, ""},
    {Window::Settings, "hint3", Kind::Hint, ""},
    {Window::QuickConnect, "grp_quickconnect", Kind::Group, "  Enter POP3 details "},
    {Window::QuickConnect, "lbl_server_name", Kind::Label, "Server name :"},
    {Window::QuickConnect, "edit_server", Kind::Edit, ""},
    {Window::QuickConnect, "lbl_user_name", Kind::Label, "User name :"},
    {Window::QuickConnect, "edit_username", Kind::Edit, ""},
    {Window::QuickConnect, "lbl_password", Kind::Label, "Password :"},
    {Window::QuickConnect, "edit_password", Kind::Edit, ""},
    {Window::QuickConnect, "btn_qc_connect", Kind::Button, "Connect"},
    {Window::QuickConnect, "btn_qc_cancel", Kind::Button, "Cancel"},
    {Window::Password, "grp_passwd", Kind::Group, " Enter your password "},
    {Window::Password, "edit_password", Kind::Edit, ""},
    {Window::Password, "btn_ok", Kind::Button, "OK"},
    {Window::Password, "btn_pass_cancel", Kind::Button, "Cancel"},
};

class DialogLayoutTest : public AccountWindowsTest {
protected:
    // The final nullptr is reached only for a value outside the three enumerators.
    QDialog* window(Window w) const {
        switch (w) {
        case Window::Settings:
            return settingsDialog;
        case Window::QuickConnect:
            return quickDialog;
        case Window::Password:
            return passwordDialog;
        }
        return nullptr;
    }
};

TEST_F(DialogLayoutTest, EveryComponentHasItsNameKindAndCaption) {
    for (const Component& c : kComponents) {
        SCOPED_TRACE(c.name);
        // Names repeat across dialogs, for example lbl_server_name and edit_password, so the
        // search is confined to the entry's own dialog.
        QWidget* widget = child<QWidget>(window(c.window), c.name);
        // A missing component ends the test here, so the casts below never run on a null widget.
        ASSERT_NE(widget, nullptr);
        switch (c.kind) {
        case Kind::Group:
            // qobject_cast yields nullptr for a widget of another class. The assertion catches
            // that before the result is used.
            ASSERT_NE(qobject_cast<QGroupBox*>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QGroupBox*>(widget)->title(), c.caption);
            break;
        case Kind::Label:
            ASSERT_NE(qobject_cast<QLabel*>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QLabel*>(widget)->text(), c.caption);
            break;
        case Kind::Edit:
            ASSERT_NE(qobject_cast<QLineEdit*>(widget), nullptr);
            break;
        case Kind::Check:
            ASSERT_NE(qobject_cast<QCheckBox*>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->text(), c.caption);
            break;
        case Kind::Button:
            ASSERT_NE(qobject_cast<QPushButton*>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QPushButton*>(widget)->text(), c.caption);
            break;
        case Kind::Hint:
            // Picture buttons: not command buttons, so language switching passes them by.
            ASSERT_NE(qobject_cast<QToolButton*>(widget), nullptr);
            // Hints must be disabled and must carry an icon.
            EXPECT_FALSE(widget->isEnabled());
            EXPECT_FALSE(qobject_cast<QToolButton*>(widget)->icon().isNull());
            break;
        }
    }
}

TEST_F(DialogLayoutTest, TitlesNamesAndPasswordFields) {
    EXPECT_EQ(settingsDialog->windowTitle(), "Incoming Server Settings");
    EXPECT_EQ(quickDialog->windowTitle(), "Quick Connect");
    EXPECT_EQ(passwordDialog->windowTitle(), "Password");
    EXPECT_EQ(settingsDialog->objectName(), "Form_Ssettings");
    EXPECT_EQ(quickDialog->objectName(), "Form_quickconnect");
    EXPECT_EQ(passwordDialog->objectName(), "Form_password");
    EXPECT_EQ(quickDialog->edit_password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(passwordDialog->edit_password->echoMode(), QLineEdit::Password);
    for (QDialog* dialog :
         {window(Window::Settings), window(Window::QuickConnect), window(Window::Password)}) {
        // Neither a close button nor minimise/maximise buttons may be set in the window flags.
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
    }
}

TEST_F(DialogLayoutTest, TabOrderFollowsTheFields) {
    const struct {
        Window window;
        std::vector<const char*> order;
    } cases[] = {
        {Window::Settings,
         {"edit_description", "Edit_server_name", "Edit_user_name", "Check_save_pass",
          "btn_server_create", "btn_server_save", "btn_server_cancel"}},
        {Window::QuickConnect,
         {"edit_server", "edit_username", "edit_password", "btn_qc_connect", "btn_qc_cancel"}},
        {Window::Password, {"edit_password", "btn_ok", "btn_pass_cancel"}},
    };
    for (const auto& c : cases) {
        // Checks adjacent pairs. From each listed widget, the next focusable widget in the focus
        // chain must be the following name. The last name is not followed further.
        for (std::size_t i = 0; i + 1 < c.order.size(); ++i) {
            QWidget* from = child<QWidget>(window(c.window), c.order[i]);
            QWidget* next = from->nextInFocusChain();
            // Widgets whose policy is NoFocus are passed over, because Tab never stops on them.
            while (next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            EXPECT_EQ(next->objectName().toStdString(), c.order[i + 1]) << c.order[i];
        }
    }
}

TEST_F(DialogLayoutTest, SmallDialogsAreLeftOnlyThroughTheirButtons) {
    for (QDialog* dialog : {window(Window::QuickConnect), window(Window::Password)}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        // Each small dialog must own a one-item menu whose action carries Alt+F4 and is added to
        // the dialog's own actions. That way the shortcut is taken within the dialog.
        QMenu* menu = child<QMenu>(dialog, "popup_f4");
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        QAction* item = menu->actions().front();
        EXPECT_EQ(item->objectName(), "N1");
        EXPECT_EQ(item->text(), "-");
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
        EXPECT_TRUE(dialog->actions().contains(item));

        // The dialog is shown so that close has a visible window to refuse. close returns false
        // when the close is not carried out.
        dialog->show();
        EXPECT_FALSE(dialog->close()); // as Alt+F4 or the window system would ask
        EXPECT_TRUE(dialog->isVisible());
        // reject still hides the dialog, so the refusal applies only to close requests.
        dialog->reject();
        EXPECT_FALSE(dialog->isVisible());
    }
    // The account dialog has no such menu and closes when asked.
    EXPECT_EQ(settingsDialog->findChild<QMenu*>("popup_f4"), nullptr);
    settingsDialog->show();
    EXPECT_TRUE(settingsDialog->close());
}

} // namespace
} // namespace pv::accounts::ui::testing
