#pragma once

// The component names (objectName) of the three account dialogs, each spelled once; a name that
// two of them share is one constant (kBtnOk is btn_ok, as in lang/MainWindowNames.h). The main
// window's tree and quick connect item, whose commands the account commands run too, are named in
// lang/MainWindowNames.h.
namespace pv::accounts::ui::names {

inline constexpr char kFormSsettings[] = "Form_Ssettings";
inline constexpr char kFormPassword[] = "Form_password";
inline constexpr char kFormQuickconnect[] = "Form_quickconnect";

inline constexpr char kGrpServer[] = "grp_server";
inline constexpr char kLblDescription[] = "lbl_description";
inline constexpr char kEditDescription[] = "edit_description";
inline constexpr char kHint1[] = "hint1";
inline constexpr char kLblServerName[] = "lbl_server_name";
inline constexpr char kEditServerName[] = "Edit_server_name";
inline constexpr char kHint2[] = "hint2";
inline constexpr char kLblUserName[] = "lbl_user_name";
inline constexpr char kEditUserName[] = "Edit_user_name";
inline constexpr char kHint3[] = "hint3";
inline constexpr char kCheckSavePass[] = "Check_save_pass";
inline constexpr char kBtnServerCreate[] = "btn_server_create";
inline constexpr char kBtnServerSave[] = "btn_server_save";
inline constexpr char kBtnServerCancel[] = "btn_server_cancel";

inline constexpr char kGrpPasswd[] = "grp_passwd";
inline constexpr char kEditPassword[] = "edit_password";
inline constexpr char kBtnOk[] = "btn_ok";
inline constexpr char kBtnPassCancel[] = "btn_pass_cancel";

inline constexpr char kGrpQuickconnect[] = "grp_quickconnect";
inline constexpr char kEditServer[] = "edit_server";
inline constexpr char kEditUsername[] = "edit_username";
inline constexpr char kLblPassword[] = "lbl_password";
inline constexpr char kBtnQcConnect[] = "btn_qc_connect";
inline constexpr char kBtnQcCancel[] = "btn_qc_cancel";

// The security choice of the account and quick connect dialogs.
inline constexpr char kLblSecurity[] = "lbl_security";
inline constexpr char kBoxSecurity[] = "box_security";
inline constexpr char kLblPort[] = "lbl_port";
inline constexpr char kEditPort[] = "edit_port";

} // namespace pv::accounts::ui::names
