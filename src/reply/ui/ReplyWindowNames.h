#pragma once

// The component names of the viewer (Form_email) and the reply composer (Form_reply). The two
// windows share the names of their subject and sender labels and their text.
namespace pv::reply::ui::names {

// Form_email
inline constexpr char kFormEmail[] = "Form_email";
inline constexpr char kPanelLeft[] = "Panel_left";
inline constexpr char kPanelRight[] = "Panel_right";
inline constexpr char kBtnEmailReply[] = "btn_email_reply";
inline constexpr char kBtnSaveEmail[] = "btn_save_email";
inline constexpr char kBtnEmailDelete[] = "btn_email_delete";
inline constexpr char kBtnEmailClose[] = "btn_email_close";
inline constexpr char kHeaderPage[] = "header_page";
inline constexpr char kSheetHeader[] = "sheet_header";
inline constexpr char kSheetAttach[] = "sheet_attach";
inline constexpr char kLblEmailSender[] = "lbl_email_sender";
inline constexpr char kLblEmailSubject[] = "lbl_email_subject";
inline constexpr char kLblEmailDate[] = "lbl_email_date";
inline constexpr char kLblShowSender[] = "lbl_show_sender";
inline constexpr char kLblShowSubject[] = "lbl_show_subject";
inline constexpr char kLblShowDate[] = "lbl_show_date";
inline constexpr char kAttachmentList[] = "attachment_list";
inline constexpr char kBtnSaveAttach[] = "btn_save_attach";
inline constexpr char kMemoEmail[] = "memo_email";

// Form_reply
inline constexpr char kFormReply[] = "Form_reply";
inline constexpr char kPanel1[] = "Panel1";
inline constexpr char kLblEmailSendto[] = "lbl_email_sendto";
inline constexpr char kLblSendTo[] = "lbl_send_to";
inline constexpr char kEditSendSubject[] = "edit_send_subject";
inline constexpr char kBoxSmtp[] = "box_smtp";
inline constexpr char kBtnSend[] = "btn_send";

} // namespace pv::reply::ui::names
