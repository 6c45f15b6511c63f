/*
 * Holds the program's one caption table for components and dialog titles, and looks a caption up
 * by component name and language. CaptionFor first answers the menu separators, then searches the
 * table row by row. captionTable hands the whole table to callers that walk every row. Both read
 * the same constant array, which lives for the whole program, so neither call needs any setup or
 * order of calls.
 */
#include "lang/CaptionTable.h"

#include <algorithm>
#include <array>

namespace pv::lang {

namespace {

// Rows are found by a linear search on the name, so their order matters only if a name appears
// twice, and then the first row wins; the grouping by kind is for reading only. A caption with
// "\r", such as "Delete\re-mail", is two lines, and the break stays that character in both
// languages. Rows whose two texts match, such as "OK" or "Server", still need their row, because a
// name with no row gives no caption at all.
constexpr CaptionRow kCaptions[] = {
    // Dialog titles.
    {"form_password", "Password", "Passwort"},
    {"form_ssettings", "Incoming Server Settings", "Server Einstellungen (eingehend)"},
    {"form_email", "eMail", "E-Mail"},
    {"form_reply", "Reply", "Antworten"},
    {"form_smtp_settings", "Outgoing Server Settings", "Server Einstellungen (ausgehend)"},
    {"form_quickconnect", "Quick Connect", "Schnelle Verbindung"},
    // Buttons.
    {"btn_cancel", "Cancel", "Abbrechen"},
    {"btn_connect", "Connect", "Verbinden"},
    {"btn_disconnect", "Disconnect", "Trennen"},
    {"btn_email_close", "Close", "Schließen"},
    {"btn_email_delete", "Delete\re-mail", "E-Mail\rlöschen"},
    {"btn_email_reply", "Reply", "Antworten"},
    {"btn_mail_delete", "Delete", "Löschen"},
    {"btn_mark_all", "Mark All", "Alle Mark."},
    {"btn_ok", "OK", "OK"},
    {"btn_qc_cancel", "Cancel", "Abbrechen"},
    {"btn_qc_connect", "Connect", "Verbinden"},
    {"btn_quick_connect", "", ""},
    {"btn_restore", "Restore", "Rückgängig"},
    {"btn_save_attach", "Save", "Sichern"},
    {"btn_save_email", "Save\re-mail", "E-Mail\rsichern"},
    {"btn_send", "Send", "Senden"},
    {"btn_server_cancel", "Cancel", "Abbrechen"},
    {"btn_server_close", "Close", "Schließen"},
    {"btn_server_create", "Create", "Erstellen"},
    {"btn_server_save", "Save", "Sichern"},
    {"btn_start_client", "Mail Client", "Mail Client"},
    {"btn_tree_add", "Add", "Neu"},
    {"btn_tree_delete", "Remove", "Entfernen"},
    {"btn_tree_modify", "Modify", "Ändern"},
    {"btn_pass_cancel", "Cancel", "Abbruch"},
    {"btn_filter_ok", "OK", "OK"},
    {"btn_filter_cancel", "Cancel", "Abbruch"},
    {"btn_filter_new", "New", "Neu"},
    {"btn_filter_edit", "Edit", "Bearbeiten"},
    {"btn_filter_delete", "Delete", "Löschen"},
    {"btn_filterdef_ok", "OK", "OK"},
    {"btn_filterdef_cancel", "Cancel", "Abbruch"},
    // Check boxes.
    {"Check_save_pass", "Save e-mail password", "E-Mail Passwort sichern"},
    {"header_nein", "Don't show Sender / Subject / Size / Date",
     "Kein Absender / Betreff / Größe / Datum anzeigen"},
    // Group boxes.
    {"grp_emails", " eMails ", " E-Mails "},
    {"grp_header", " Header ", " Header "},
    {"grp_passwd", " Enter your password ", " Passworteingabe "},
    {"grp_quickconnect", "  Enter POP3 details ", "  Eingabe der POP3 Details "},
    {"grp_server", " Server data ", " Serverdaten "},
    {"grp_smtp_details", " Details ", " Details "},
    {"grp_log", " Log ", " Log "},
    {"grp_filter", " Filter list ", " Filterliste "},
    {"grp_filter_definition", " Filter definition ", " Filterdefinition "},
    // Labels; "xxx" stands until the viewer or the composer fills them.
    {"lbl_comment", "(Only sometimes required.\rYou may try your POP3 user\rname.)",
     "(Wird nicht immer benötigt.\rTragen Sie Ihren POP3\rUsernamen ein.)"},
    {"lbl_description", "Description :", "Beschreibung :"},
    {"lbl_email_address", "e-mail Address :", "E-mail Adresse :"},
    {"lbl_email_date", "Date :", "Datum :"},
    {"lbl_email_sender", "Sender :", "Absender :"},
    {"lbl_email_sendto", "Send to :", "Senden an :"},
    {"lbl_email_subject", "Subject :", "Betreff :"},
    {"lbl_full_name", "Full name :", "Voller Name :"},
    {"lbl_password", "Password :", "Passwort :"},
    {"lbl_send_to", "xxx", "xxx"},
    {"lbl_server_name", "Server name :", "Servername :"},
    {"lbl_show_date", "xxx", "xxx"},
    {"lbl_show_sender", "xxx", "xxx"},
    {"lbl_show_subject", "xxx", "xxx"},
    {"lbl_user_name", "User name :", "Username :"},
    {"lbl_account", "Account: ", "Konto: "},
    {"lbl_ofmail", "of E-Mail", "der eMail"},
    {"lbl_filtername", "Filter name:", "Filtername:"},
    // Menu items.
    {"hmen_close", "Close", "Schliessen"},
    {"hmen_email", "E-Mail", "E-Mail"},
    {"hmen_info", "?", "?"},
    {"hmen_language", "Select Language", "Sprache auswählen"},
    {"hmen_options", "Options", "Optionen"},
    {"hmen_save", "Save", "Speichern"},
    {"hmen_server", "Server", "Server"},
    {"hmen_server_data", "Server data", "Serverdaten"},
    {"pop_men_about", "About", "Über"},
    {"pop_men_tarnhold_online", "Tarnhold Online", "Tarnhold Online"},
    {"pop_men_close", "Close", "Beenden"},
    {"men_about", "About", "Über"},
    {"men_cancel", "Cancel", "Abbrechen"},
    {"men_close", "Close", "Beenden"},
    {"men_default_mailclient", "Set default Mail Client", "Mail Client einrichten"},
    {"men_delete", "Delete", "Löschen"},
    {"men_disconnect", "Disconnect after deleting", "Nach dem Löschen trennen"},
    {"men_lang_eng", "English", "Englisch"},
    {"men_lang_ger", "German", "Deutsch"},
    {"men_list_deleted", "Show deleted eMails", "Zeige gelöschte E-Mails"},
    {"men_list_emails", "Show eMail list", "Zeige E-Mail Liste"},
    {"men_quick_connect", "Quick Connect", "Schnelle Verbindung"},
    {"men_restore", "Restore", "Rückgängig"},
    {"men_markall", "Mark all", "Alle markieren"},
    {"men_sd_add", "Add", "Neu"},
    {"men_sd_delete", "Delete", "Löschen"},
    {"men_sd_modify", "Modify", "Ändern"},
    {"men_server_connect", "Connect", "Verbinden"},
    {"men_server_disconnect", "Disconnect", "Trennen"},
    {"men_show_email", "Show E-Mail", "E-Mail anzeigen"},
    {"men_smtp", "SMTP Settings", "SMTP Einstellungen"},
    {"men_tarnhold_online", "Tarnhold Online", "Tarnhold Online"},
    {"men_log", "Show Log", "Log Anzeigen"},
    {"men_popup_markall", "Mark all", "Alle markieren"},
    {"men_popup_delete", "Delete mail", "Mail Löschen"},
    {"men_popup_viewmail", "View mail", "Mail anzeigen"},
    {"men_hidelog", "Hide log", "Log verbergen"},
    {"men_filter", "Define filter", "Filter festlegen"},
    {"men_show_header", "Show header", "Header anzeigen"},
    {"men_howtosupport", "How to support the author", "Unterstützung des Programmierers"},
};

// The menu separator names. They are checked before the table, so they need no row, and a row
// carrying one of these names would never be read. Matching is exact: "n1" or "N9" falls through
// to the table search.
constexpr std::array<std::string_view, 8> kSeparators = {"N1", "N2", "N3", "N4",
                                                         "N5", "N6", "N7", "N8"};

} // namespace

// The span views the static array directly, so it stays valid for the program's life and shows
// every row in table order, just as CaptionFor sees them.
std::span<const CaptionRow> captionTable() {
    return kCaptions;
}

// Example: (Ger, "btn_tree_add") finds its row and gives "Neu"; (Eng, "N5") gives "-" without
// touching the table; (Ger, "Edit_filtername") finds no row and gives nothing.
std::optional<std::string_view> CaptionFor(Language language, std::string_view name) {
    if (std::find(kSeparators.begin(), kSeparators.end(), name) != kSeparators.end())
        return "-";
    // find_if stops at the first row whose name compares equal, character by character, so case
    // and blanks must match exactly.
    const auto row = std::find_if(std::begin(kCaptions), std::end(kCaptions),
                                  [name](const CaptionRow& r) { return r.name == name; });
    if (row == std::end(kCaptions))
        return std::nullopt;
    // Only Ger picks the German column; Eng, and so any other value, picks the English one. The
    // returned view points into the constant table, so it outlives the call.
    return language == Language::Ger ? row->german : row->english;
}

} // namespace pv::lang
