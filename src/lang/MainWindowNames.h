#pragma once

#include <array>

// The component names (objectName) of the main window, each spelled once. The program builds the
// window under them, the session and the routing find its controls by them, the account and filter
// commands are run by some of them, and the caption tables will be keyed by them: all of these
// reach lang, so the names live here. A constant is k and the name in camel case: btn_connect is
// kBtnConnect, tree_POP is kTreePOP.
namespace pv::lang::main_window {

inline constexpr char kFormMain[] = "Form_main";
inline constexpr char kFormMainClient[] = "Form_main_client";

// The tool bar.
inline constexpr char kPanelMainTop[] = "Panel_main_top";
inline constexpr char kBtnConnect[] = "btn_connect";
inline constexpr char kBtnQuickConnect[] = "btn_quick_connect";
inline constexpr char kBtnDisconnect[] = "btn_disconnect";
inline constexpr char kBtnCancel[] = "btn_cancel";
inline constexpr char kBevel3[] = "Bevel3";
inline constexpr char kBtnMarkAll[] = "btn_mark_all";
inline constexpr char kBtnMailDelete[] = "btn_mail_delete";
inline constexpr char kBtnRestore[] = "btn_restore";
inline constexpr char kBtnStartClient[] = "btn_start_client";
inline constexpr char kBevel1[] = "Bevel1";

// The accounts, the header and the message lists.
inline constexpr char kPanelMainLeft[] = "panel_main_left";
inline constexpr char kPanelSubTop[] = "Panel_sub_top";
inline constexpr char kGrpServer[] = "grp_server";
inline constexpr char kTreePOP[] = "tree_POP";
inline constexpr char kLblAccount[] = "lbl_account";
inline constexpr char kEditAccountUsed[] = "edit_account_used";
inline constexpr char kPanelServer[] = "Panel_server";
inline constexpr char kBtnTreeAdd[] = "btn_tree_add";
inline constexpr char kBtnTreeDelete[] = "btn_tree_delete";
inline constexpr char kBevel2[] = "Bevel2";
inline constexpr char kBtnTreeModify[] = "btn_tree_modify";
inline constexpr char kGrpHeader[] = "grp_header";
inline constexpr char kLogo[] = "logo";
inline constexpr char kMemoHeader[] = "memo_header";
inline constexpr char kConnectionAnimation[] = "connection_animation";
inline constexpr char kConnectionMovie[] = "connection_movie";
inline constexpr char kHeaderNein[] = "header_nein";
inline constexpr char kGrpEmails[] = "grp_emails";
inline constexpr char kEmailList[] = "email_list";
inline constexpr char kEmailListDeleted[] = "email_list_deleted";

// The log pane and the status bar.
inline constexpr char kPanelMainRight[] = "panel_main_right";
inline constexpr char kGrpLog[] = "grp_log";
inline constexpr char kMemoLog[] = "memo_log";
inline constexpr char kStatusLeiste[] = "Status_leiste";
// The status bar's panels from the left.
inline constexpr std::array<const char*, 5> kStatusPanels = {
    "Status_leiste_0", "Status_leiste_1", "Status_leiste_2", "Status_leiste_3", "Status_leiste_4"};

// The main menu.
inline constexpr char kMainMenu[] = "MainMenu";
inline constexpr char kHmenServer[] = "hmen_server";
inline constexpr char kMenServerConnect[] = "men_server_connect";
inline constexpr char kMenServerDisconnect[] = "men_server_disconnect";
inline constexpr char kMenCancel[] = "men_cancel";
inline constexpr char kHmenServerData[] = "hmen_server_data";
inline constexpr char kMenSdAdd[] = "men_sd_add";
inline constexpr char kMenSdDelete[] = "men_sd_delete";
inline constexpr char kMenSdModify[] = "men_sd_modify";
inline constexpr char kMenClose[] = "men_close";
inline constexpr char kHmenEmail[] = "hmen_email";
inline constexpr char kMenMarkall[] = "men_markall";
inline constexpr char kMenDelete[] = "men_delete";
inline constexpr char kMenRestore[] = "men_restore";
inline constexpr char kMenShowEmail[] = "men_show_email";
inline constexpr char kHmenOptions[] = "hmen_options";
inline constexpr char kMenDisconnect[] = "men_disconnect";
inline constexpr char kMenLog[] = "men_log";
inline constexpr char kMenShowHeader[] = "men_show_header";
inline constexpr char kMenFilter[] = "men_filter";
inline constexpr char kMenDefaultMailclient[] = "men_default_mailclient";
inline constexpr char kHmenLanguage[] = "hmen_language";
inline constexpr char kMenLangEng[] = "men_lang_eng";
inline constexpr char kMenLangGer[] = "men_lang_ger";
inline constexpr char kMenSmtp[] = "men_smtp";
inline constexpr char kMenListDeleted[] = "men_list_deleted";
inline constexpr char kMenListEmails[] = "men_list_emails";
inline constexpr char kHmenInfo[] = "hmen_info";
inline constexpr char kMenAbout[] = "men_about";
inline constexpr char kMenTarnholdOnline[] = "men_tarnhold_online";
inline constexpr char kMenHowtosupport[] = "men_howtosupport";

// The pop-up menus: quick connect drop-down, message list, log pane, tray icon.
inline constexpr char kPopupMenQuickConnect[] = "popup_men_quick_connect";
inline constexpr char kMenQuickConnect[] = "men_quick_connect";
inline constexpr char kPopupMenMail[] = "popup_men_mail";
inline constexpr char kMenPopupMarkall[] = "men_popup_markall";
inline constexpr char kMenPopupDelete[] = "men_popup_delete";
inline constexpr char kMenPopupViewmail[] = "men_popup_viewmail";
inline constexpr char kPopupMenLog[] = "popup_men_log";
inline constexpr char kMenHidelog[] = "men_hidelog";
inline constexpr char kPopupTrayIcon[] = "popup_tray_icon";
inline constexpr char kPopMenAbout[] = "pop_men_about";
inline constexpr char kPopMenTarnholdOnline[] = "pop_men_tarnhold_online";
inline constexpr char kPopMenClose[] = "pop_men_close";
inline constexpr char kTrayIcon[] = "TrayIcon";

// The menus' separators, in the order they are made.
inline constexpr std::array<const char*, 7> kSeparators = {"N1", "N2", "N3", "N4",
                                                           "N5", "N6", "N7"};

} // namespace pv::lang::main_window
