#pragma once

#include "platform/gui/RoutedDialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace pv::accounts::ui {

class SecurityChoice;

// The quick connect dialog: a server, user name and password for one connection, never stored.
class Form_quickconnect : public platform::gui::RoutedDialog {
    Q_OBJECT

public:
    explicit Form_quickconnect(QWidget* parent = nullptr);

    QGroupBox* grp_quickconnect;
    QLabel* lbl_server_name;
    QLineEdit* edit_server;
    QLabel* lbl_user_name;
    QLineEdit* edit_username;
    QLabel* lbl_password;
    QLineEdit* edit_password;
    SecurityChoice* security;
    QPushButton* btn_qc_connect;
    QPushButton* btn_qc_cancel;

protected:
    QAbstractButton* acceptingButton() const override;
};

} // namespace pv::accounts::ui
