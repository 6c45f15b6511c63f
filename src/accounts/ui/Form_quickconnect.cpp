/*
 * Builds the quick connect dialog: rows for server, user name and masked password, the
 * SecurityChoice rows beneath them, and Connect and Cancel below the group box. It can be left
 * only through its buttons, and Enter clicks Connect. Names such as lbl_server_name and
 * edit_password are the same constants the other account dialogs use.
 */
#include "accounts/ui/Form_quickconnect.h"

#include "accounts/ui/AccountNames.h"
#include "accounts/ui/SecurityChoice.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv::accounts::ui {

using platform::gui::named;

Form_quickconnect::Form_quickconnect(QWidget* parent)
    : RoutedDialog(parent, names::kFormQuickconnect, Closing::OnlyByButtons) {
    setWindowTitle("Quick Connect");

    grp_quickconnect = named(new QGroupBox("  Enter POP3 details ", this), names::kGrpQuickconnect);
    lbl_server_name = named(new QLabel("Server name :", grp_quickconnect), names::kLblServerName);
    edit_server = named(new QLineEdit(grp_quickconnect), names::kEditServer);
    lbl_user_name = named(new QLabel("User name :", grp_quickconnect), names::kLblUserName);
    edit_username = named(new QLineEdit(grp_quickconnect), names::kEditUsername);
    lbl_password = named(new QLabel("Password :", grp_quickconnect), names::kLblPassword);
    edit_password = named(new QLineEdit(grp_quickconnect), names::kEditPassword);
    btn_qc_connect = routedButton(names::kBtnQcConnect, "Connect");
    btn_qc_cancel = routedButton(names::kBtnQcCancel, "Cancel");

    edit_password->setEchoMode(QLineEdit::Password);
    const struct {
        QLabel* label;
        QLineEdit* edit;
    } rows[] = {{lbl_server_name, edit_server},
                {lbl_user_name, edit_username},
                {lbl_password, edit_password}};
    auto* fields = new QGridLayout(grp_quickconnect);
    int row = 0;
    for (const auto& r : rows) {
        // Each label is the buddy of its edit, so a mnemonic in the label's text moves focus to
        // that field.
        r.label->setBuddy(r.edit);
        r.edit->setMinimumWidth(200);
        fields->addWidget(r.label, row, 0);
        fields->addWidget(r.edit, row, 1);
        ++row;
    }
    // After the three rows, row is 3, so the security choice takes rows 3 and 4.
    security = new SecurityChoice(grp_quickconnect, fields, row);

    auto* buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right.
    buttons->addStretch();
    buttons->addWidget(btn_qc_connect);
    buttons->addWidget(btn_qc_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grp_quickconnect);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QAbstractButton* Form_quickconnect::acceptingButton() const {
    return btn_qc_connect;
}

} // namespace pv::accounts::ui
