/*
 * Declares the account dialog, with its widgets as public members named after their component
 * names, so commands and tests can reach them directly.
 */
#pragma once

#include "accounts/AccountStore.h"
#include "platform/gui/RoutedDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace pv::accounts::ui {

class SecurityChoice;

// The account dialog ("Incoming Server Settings"). In create mode it shows btn_server_create, in
// save mode btn_server_save, both in the same place.
class Form_Ssettings : public platform::gui::RoutedDialog {
    Q_OBJECT

public:
    explicit Form_Ssettings(QWidget* parent = nullptr);

    void setCreateMode(bool create);
    // Tells which of Create and Save is visible, and so which button Enter clicks.
    bool inCreateMode() const { return createMode_; }

    AccountInput input() const;
    void showInput(const AccountInput& input);
    QLineEdit* field(AccountField field) const;

    QGroupBox* grp_server;
    QLabel* lbl_description;
    QLineEdit* edit_description;
    QToolButton* hint1;
    QLabel* lbl_server_name;
    QLineEdit* Edit_server_name;
    QToolButton* hint2;
    QLabel* lbl_user_name;
    QLineEdit* Edit_user_name;
    QToolButton* hint3;
    // The security and port rows, made by SecurityChoice inside grp_server's grid.
    SecurityChoice* security;
    QCheckBox* Check_save_pass;
    QPushButton* btn_server_create;
    QPushButton* btn_server_save;
    QPushButton* btn_server_cancel;

protected:
    QAbstractButton* acceptingButton() const override;

private:
    // Starts true; the constructor also calls setCreateMode(true), so the buttons match this
    // value.
    bool createMode_ = true;
};

} // namespace pv::accounts::ui
