/*
 * Supplies the POP session's log lines and message boxes in English or German. Each row pairs a
 * SessionTexts member with its English and German wording, and sessionTexts returns what textsOf
 * builds from the table for the language. Log lines begin with "-- " or "POP:", while
 * connectFailedMessage and connectionTerminated are box texts, the first broken in two by "\n".
 * The five connectFailedLine texts form one block of log lines. Blanks belong to the texts as they
 * stand. pleaseWait begins with three blanks to indent it, and the texts ending in "#", "Nr.:" or
 * ": " take the mail number or the reason right after them, as in "-- Deleting mail #3".
 */
#include "lang/SessionTexts.h"

#include "lang/TextTable.h"

namespace pv::lang {

namespace {

// clang-format off
constexpr TextRow<SessionTexts> kSessionTextTable[] = {
    {&SessionTexts::connecting, "-- Connecting", "-- Verbinde"},
    {&SessionTexts::connectingTo, "-- Connecting to", "-- Verbinde zu "},
    {&SessionTexts::pleaseWait, "   please wait ....", "   bitte warten ...."},
    {&SessionTexts::canceled, "-- Canceled", "-- Abgebrochen"},
    {&SessionTexts::connectFailedLine1,
     "POP: A connection to the pop3 server cannot be established !!!!",
     "POP: Keine Verbindung zum POP3 Server möglich !!!!"},
    {&SessionTexts::connectFailedLine2,
     "POP   - Are you connected to the Internet?",
     "POP:   - Sind Sie mit dem Internet verbunden?"},
    {&SessionTexts::connectFailedLine3,
     "POP   - Do you use the correct server namen?",
     "POP:   - Verwenden Sie den korrekten Servernamen?"},
    {&SessionTexts::connectFailedLine4,
     "POP   - Are you behind a firewall?",
     "POP:   - Sind Sie hinter einer Firewall?"},
    {&SessionTexts::connectFailedLine5,
     "POP   - Maybe the server is temporarily not available!",
     "POP:   - Eventuell ist der Server zur Zeit nicht verfügbar!"},
    {&SessionTexts::connectFailedMessage,
     "No connection to the server possible,\ncheck the log!",
     "Keine Verbindung zum POP3 Server möglich,\nüberprüfen Sie das Logfile!"},
    {&SessionTexts::connectionTerminated,
     "Your connection has been terminated.",
     "Ihre Verbindung wurde getrennt!"},
    {&SessionTexts::retrievingHeader, "-- Retrieving header #", "-- Empfange Header Nr.: "},
    {&SessionTexts::readingHeader, "-- Reading header information", "-- Lese Header Informationen"},
    {&SessionTexts::filteringMail, "-- Filtering mail #", "-- Filtere Email Nr.: "},
    {&SessionTexts::deletingMail, "-- Deleting mail #", "-- Lösche Email Nr.:"},
    {&SessionTexts::markedMailsDeleted,
     "-- Marked mails were deleted",
     "-- Die markierten Emails wurden gelöscht"},
    {&SessionTexts::downloadingMail, "-- Downloading mail # ", "-- Lade Email Nr.: "},
    {&SessionTexts::showingMail, "-- Showing mail # ", "-- Zeige Email Nr.: "},
    {&SessionTexts::enterValidPassword,
     "Please enter a valid password",
     "Bitte geben Sie ein gültiges Passwort ein!"},
    {&SessionTexts::serverKeptEverything,
     "-- The connection ended without QUIT: the server kept every message of this connection.",
     "-- Die Verbindung endete ohne QUIT: Der Server hat alle Emails dieser Verbindung behalten."},
    {&SessionTexts::passwordNotSaved,
     "-- The password could not be saved: ",
     "-- Das Passwort konnte nicht gespeichert werden: "},
    {&SessionTexts::passwordNotForgotten,
     "-- The refused password could not be removed from the account: ",
     "-- Das abgelehnte Passwort konnte nicht aus dem Konto entfernt werden: "},
};
// clang-format on

} // namespace

const SessionTexts& sessionTexts(Language language) {
    return textsOf<kSessionTextTable>(language);
}

} // namespace pv::lang
