#pragma once

#include "platform/gui/RoutedDialog.h"

class QGroupBox;
class QLineEdit;

namespace pv::accounts::ui {

// The password prompt of a connection with an account that has no stored password.
class Form_password : public platform::gui::RoutedDialog {
    Q_OBJECT

public:
    explicit Form_password(QWidget* parent = nullptr);

    QGroupBox* grp_passwd;
    QLineEdit* edit_password;
    QPushButton* btn_ok;
    QPushButton* btn_pass_cancel;

protected:
    QAbstractButton* acceptingButton() const override;
};

} // namespace pv::accounts::ui
