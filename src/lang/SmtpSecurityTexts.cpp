/*
 * Builds the SmtpSecurityTexts struct for each language from one table: each row pairs a member
 * pointer with its English and its German text. textsOf walks the rows once per language, on first
 * use, and keeps the filled struct in a function-local static. The texts that a reason follows,
 * passwordNotSaved and passwordNotForgotten, end in ": " so that the reason can be appended
 * directly. The German texts hold non-ASCII letters, so they depend on the source file being read
 * as UTF-8.
 */
#include "lang/SmtpSecurityTexts.h"

#include "lang/TextTable.h"

namespace pv::lang {

namespace {

// clang-format off
constexpr TextRow<SmtpSecurityTexts> kSmtpSecurityTextTable[] = {
    {&SmtpSecurityTexts::startTlsNotOffered,
     "SMTP: The server does not offer STARTTLS; nothing was sent.",
     "SMTP: Der Server bietet kein STARTTLS an; es wurde nichts gesendet."},
    {&SmtpSecurityTexts::startTlsRefused,
     "SMTP: The server refused STARTTLS; nothing was sent.",
     "SMTP: Der Server hat STARTTLS abgelehnt; es wurde nichts gesendet."},
    {&SmtpSecurityTexts::certificateRefused,
     "SMTP: The server's certificate was not accepted; nothing was sent.",
     "SMTP: Das Zertifikat des Servers wurde nicht angenommen; es wurde nichts gesendet."},
    {&SmtpSecurityTexts::encryptionFailed,
     "SMTP: The connection could not be encrypted; nothing was sent.",
     "SMTP: Die Verbindung konnte nicht verschlüsselt werden; es wurde nichts gesendet."},
    {&SmtpSecurityTexts::passwordUnencrypted,
     "SMTP: The password would travel unencrypted to another machine; nothing was sent. Choose "
     "SSL/TLS or STARTTLS for this server.",
     "SMTP: Das Passwort würde unverschlüsselt zu einem anderen Rechner übertragen; es wurde nichts "
     "gesendet. Wählen Sie SSL/TLS oder STARTTLS für diesen Server."},
    {&SmtpSecurityTexts::noKnownMechanism,
     "SMTP: The server offers no login method that this program knows (PLAIN, LOGIN); nothing was "
     "sent. It offers:",
     "SMTP: Der Server bietet kein Anmeldeverfahren an, das dieses Programm kennt (PLAIN, LOGIN); "
     "es wurde nichts gesendet. Er bietet an:"},
    {&SmtpSecurityTexts::canceled, "SMTP: Canceled", "SMTP: Abgebrochen"},
    {&SmtpSecurityTexts::passwordNotSaved,
     "SMTP: The password could not be saved: ",
     "SMTP: Das Passwort konnte nicht gespeichert werden: "},
    {&SmtpSecurityTexts::passwordNotForgotten,
     "SMTP: The refused password could not be removed from the server's settings: ",
     "SMTP: Das abgelehnte Passwort konnte nicht aus den Servereinstellungen entfernt werden: "},
};
// clang-format on

} // namespace

// German only for Language::Ger; any other value gets the English struct. The reference refers to
// a static, so it stays valid for the rest of the program.
const SmtpSecurityTexts& smtpSecurityTexts(Language language) {
    return textsOf<kSmtpSecurityTextTable>(language);
}

} // namespace pv::lang
