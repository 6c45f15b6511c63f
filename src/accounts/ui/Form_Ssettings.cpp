/*
 * Builds the account dialog: description, server and user name fields, each in a grid row beside a
 * disabled hint picture, followed by the SecurityChoice rows and the save-password check box. The
 * buttons come from routedButton under their component names. input and showInput move an
 * AccountInput between the fields and the caller, and field gives the edit for an AccountField.
 * The create or save mode picks both the visible button and the button Enter clicks.
 */
#include "accounts/ui/Form_Ssettings.h"

#include "accounts/ui/AccountNames.h"
#include "accounts/ui/AccountPictures.h"
#include "accounts/ui/SecurityChoice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv::accounts::ui {

using platform::gui::named;

namespace {

// A flat, disabled picture beside a field: it only shows what the field is for.
QToolButton* hintButton(const char* name, AccountPicture picture, QWidget* parent) {
    auto* button = named(new QToolButton(parent), name);
    // Disabled, yet its picture keeps its colours: it is a picture, not an unavailable command.
    QIcon icon;
    // Normal and Disabled modes get the same pixmap at each size, so Qt draws the disabled button
    // in colour instead of making a greyed image.
    for (int size : {16, 24, 32, 48}) {
        const QPixmap pixmap = accountPicture(picture).pixmap(size);
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Disabled);
    }
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setEnabled(false);
    // Disabled and without focus, it is skipped by Tab and never takes a click.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

std::string textOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

Form_Ssettings::Form_Ssettings(QWidget* parent)
    : RoutedDialog(parent, names::kFormSsettings, Closing::Allowed) {
    setWindowTitle("Incoming Server Settings");

    grp_server = named(new QGroupBox(" Server data ", this), names::kGrpServer);
    lbl_description = named(new QLabel("Description :", grp_server), names::kLblDescription);
    edit_description = named(new QLineEdit(grp_server), names::kEditDescription);
    hint1 = hintButton(names::kHint1, AccountPicture::Account, grp_server);
    lbl_server_name = named(new QLabel("Server name :", grp_server), names::kLblServerName);
    Edit_server_name = named(new QLineEdit(grp_server), names::kEditServerName);
    hint2 = hintButton(names::kHint2, AccountPicture::Server, grp_server);
    lbl_user_name = named(new QLabel("User name :", grp_server), names::kLblUserName);
    Edit_user_name = named(new QLineEdit(grp_server), names::kEditUserName);
    hint3 = hintButton(names::kHint3, AccountPicture::User, grp_server);
    Check_save_pass =
        named(new QCheckBox("Save e-mail password", grp_server), names::kCheckSavePass);
    btn_server_create = routedButton(names::kBtnServerCreate, "Create");
    btn_server_save = routedButton(names::kBtnServerSave, "Save");
    btn_server_cancel = routedButton(names::kBtnServerCancel, "Cancel");

    lbl_description->setBuddy(edit_description);
    lbl_server_name->setBuddy(Edit_server_name);
    lbl_user_name->setBuddy(Edit_user_name);
    for (QLineEdit* edit : {edit_description, Edit_server_name, Edit_user_name})
        edit->setMinimumWidth(200);

    auto* fields = new QGridLayout(grp_server);
    const struct {
        QLabel* label;
        QLineEdit* edit;
        QToolButton* hint;
    } rows[] = {{lbl_description, edit_description, hint1},
                {lbl_server_name, Edit_server_name, hint2},
                {lbl_user_name, Edit_user_name, hint3}};
    int row = 0;
    for (const auto& r : rows) {
        fields->addWidget(r.label, row, 0);
        fields->addWidget(r.edit, row, 1);
        fields->addWidget(r.hint, row, 2);
        ++row;
    }
    // SecurityChoice fills this row and the next, so the check box goes two rows further down: row
    // 5, spanning the edit and hint columns.
    security = new SecurityChoice(grp_server, fields, row);
    row += 2;
    fields->addWidget(Check_save_pass, row, 1, 1, 2);

    // Create and Save share one place; only one of them is visible at a time.
    auto* buttons = new QGridLayout;
    // The empty stretching column 0 pushes the buttons to the right.
    buttons->setColumnStretch(0, 1);
    buttons->addWidget(btn_server_create, 0, 1);
    buttons->addWidget(btn_server_save, 0, 1);
    buttons->addWidget(btn_server_cancel, 0, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grp_server);
    layout->addLayout(buttons);
    // The dialog takes the size of its layout and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A new dialog starts in create mode and shows Create until a caller switches the mode.
    setCreateMode(true);
}

void Form_Ssettings::setCreateMode(bool create) {
    createMode_ = create;
    btn_server_create->setVisible(create);
    // The mode and the visible button change together, so acceptingButton always names the button
    // the user sees.
    btn_server_save->setVisible(!create);
}

AccountInput Form_Ssettings::input() const {
    return {textOf(edit_description),     textOf(Edit_server_name), textOf(Edit_user_name),
            Check_save_pass->isChecked(), security->security(),     security->port()};
}

void Form_Ssettings::showInput(const AccountInput& input) {
    edit_description->setText(QString::fromStdString(input.description));
    Edit_server_name->setText(QString::fromStdString(input.server));
    Edit_user_name->setText(QString::fromStdString(input.user));
    Check_save_pass->setChecked(input.savePassword);
    // SecurityChoice::show turns a zero port into the standard port of the security.
    security->show(input.security, input.port);
}

QLineEdit* Form_Ssettings::field(AccountField field) const {
    switch (field) {
    case AccountField::Description:
        return edit_description;
    case AccountField::Server:
        return Edit_server_name;
    case AccountField::User:
        return Edit_user_name;
    }
    // Any value outside the three listed fields falls back to the description edit.
    return edit_description;
}

QAbstractButton* Form_Ssettings::acceptingButton() const {
    return createMode_ ? btn_server_create : btn_server_save;
}

} // namespace pv::accounts::ui
