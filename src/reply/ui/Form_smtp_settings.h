#pragma once

#include "lang/Language.h"
#include "platform/gui/RoutedDialog.h"
#include "reply/SmtpServerStore.h"

#include <array>
#include <string_view>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pv::reply::ui {

namespace names {
inline constexpr char kFormSmtpSettings[] = "Form_smtp_settings";
inline constexpr char kGrpServer[] = "grp_server";
inline constexpr char kTreeSmtp[] = "tree_smtp";
inline constexpr char kGrpSmtpDetails[] = "grp_smtp_details";
inline constexpr char kLblDescription[] = "lbl_description";
inline constexpr char kEditDescription[] = "edit_description";
inline constexpr char kLblServerName[] = "lbl_server_name";
inline constexpr char kEditServerName[] = "Edit_server_name";
inline constexpr char kLblFullName[] = "lbl_full_name";
inline constexpr char kEditFullName[] = "Edit_full_name";
inline constexpr char kLblEmailAddress[] = "lbl_email_address";
inline constexpr char kEditEmailAddress[] = "Edit_email_address";
inline constexpr char kLblUserName[] = "lbl_user_name";
inline constexpr char kEditUserName[] = "Edit_user_name";
inline constexpr char kLblComment[] = "lbl_comment";
inline constexpr char kLblSecurity[] = "lbl_security";
inline constexpr char kBoxSecurity[] = "box_security";
inline constexpr char kLblPort[] = "lbl_port";
inline constexpr char kEditPort[] = "edit_port";
inline constexpr char kCheckSavePass[] = "Check_save_pass";
inline constexpr char kBtnTreeAdd[] = "btn_tree_add";
inline constexpr char kBtnTreeDelete[] = "btn_tree_delete";
inline constexpr char kBtnTreeModify[] = "btn_tree_modify";
inline constexpr char kBtnServerClose[] = "btn_server_close";
} // namespace names

// The outgoing server window ("Outgoing Server Settings"): the stored SMTP servers as a tree and
// five edits, the security choice, the port and whether to save the password, to add, change or
// remove one. Its Add, Remove and Modify share their names with the
// account tree's buttons of the main window, so it tells its buttons apart in its own command
// table and its clicks must not reach the program's command routine.
class Form_smtp_settings : public platform::gui::RoutedDialog {
    Q_OBJECT

public:
    Form_smtp_settings(QWidget* parent, SmtpServerStore& store);

    // The language of the "|" and port refusals (the other messages read the same in both), of
    // the security and port labels and of the choice "None".
    void setLanguage(lang::Language language);

    // men_smtp: empties the five edits, shows the window modally and returns once it has closed.
    void showSettings();

    // The commands of the four buttons.
    void ComponentClick(const QString& name);
    void addServer();
    void deleteServer();
    void modifyServer();

    SmtpServerInput input() const;
    QLineEdit* field(SmtpField field) const;

    QGroupBox* grp_server;
    QTreeWidget* tree_smtp;
    QGroupBox* grp_smtp_details;
    QLabel* lbl_description;
    QLineEdit* edit_description;
    QLabel* lbl_server_name;
    QLineEdit* Edit_server_name;
    QLabel* lbl_full_name;
    QLineEdit* Edit_full_name;
    QLabel* lbl_email_address;
    QLineEdit* Edit_email_address;
    QLabel* lbl_user_name;
    QLineEdit* Edit_user_name;
    QLabel* lbl_comment;
    QLabel* lbl_security;
    QComboBox* box_security;
    QLabel* lbl_port;
    QLineEdit* edit_port;
    QCheckBox* Check_save_pass;
    QPushButton* btn_tree_add;
    QPushButton* btn_tree_delete;
    QPushButton* btn_tree_modify;
    QPushButton* btn_server_close;

private:
    // The tree lives only while the window is shown: filled when it opens (the list sorted
    // first), refilled after Add and Modify, always without a selected node, and emptied when
    // the window closes. None of this touches the edits or the buttons.
    void FormShow();
    void FormClose();
    void rebuildTree();
    void AddSmtpNode(std::string_view record);

    void tree_smtpChange();
    // After Delete removed a node: the top node is selected, or with no node left the buttons
    // are disabled and the edits emptied.
    void tree_smtpDeletion();
    // The server node that is selected; nothing when none is or a host or sender node is.
    QTreeWidgetItem* selectedServerNode() const;

    void finishEdit(const SmtpEditResult& result);
    // Empties the five edits and puts a new server's connection (STARTTLS on 587) in place.
    void clearEdits();
    void showConnection(const SmtpConnection& connection);
    // A security chosen by the user brings its standard port along.
    void box_securityChange();
    void enableNodeCommands(bool enabled);

    SmtpServerStore& store_;
    lang::Language language_ = lang::Language::Eng;
    // The five edits and the port in the order of SmtpField.
    std::array<QLineEdit*, 6> edits_;
};

} // namespace pv::reply::ui
