/*
 * Builds the password prompt: a masked edit above OK and Cancel, all in one group box. The dialog
 * is closed only through its buttons, and Enter clicks OK.
 */
#include "accounts/ui/Form_password.h"

#include "accounts/ui/AccountNames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv::accounts::ui {

using platform::gui::named;

Form_password::Form_password(QWidget* parent)
    : RoutedDialog(parent, names::kFormPassword, Closing::OnlyByButtons) {
    setWindowTitle("Password");

    grp_passwd = named(new QGroupBox(" Enter your password ", this), names::kGrpPasswd);
    edit_password = named(new QLineEdit(grp_passwd), names::kEditPassword);
    btn_ok = routedButton(names::kBtnOk, "OK");
    btn_pass_cancel = routedButton(names::kBtnPassCancel, "Cancel");

    // Masked entry, so the typed password is never shown.
    edit_password->setEchoMode(QLineEdit::Password);
    edit_password->setMinimumWidth(220);
    auto* inside = new QGridLayout(grp_passwd);
    inside->addWidget(edit_password, 0, 0, 1, 3);
    // The edit spans all three columns of row 0; in row 1 the stretching column 0 stays empty and
    // pushes OK and Cancel to the right.
    inside->setColumnStretch(0, 1);
    inside->addWidget(btn_ok, 1, 1);
    inside->addWidget(btn_pass_cancel, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grp_passwd);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QAbstractButton* Form_password::acceptingButton() const {
    return btn_ok;
}

} // namespace pv::accounts::ui
