/*
 * Supplies the texts of encrypted connections in English or German. Each row pairs a SecurityTexts
 * member with its English and German wording, with exactly one row per member in the struct's
 * order, and securityTexts returns what textsOf builds from this table for the chosen language.
 * Several texts end in a blank or ": " because something is appended at once. certificateQuestion
 * is followed by the host and port, plainTextQuestion by the host, and validityUntil carries a
 * blank on each side, so two dates read "A until B". "Port :" is the same in both columns but
 * still has its row.
 */
#include "lang/SecurityTexts.h"

#include "lang/TextTable.h"

namespace pv::lang {

namespace {

// clang-format off
constexpr TextRow<SecurityTexts> kSecurityTextTable[] = {
    {&SecurityTexts::certificateTitle, "Certificate", "Zertifikat"},
    {&SecurityTexts::certificateQuestion,
     "The certificate of this server could not be verified: ",
     "Das Zertifikat dieses Servers konnte nicht geprüft werden: "},
    {&SecurityTexts::certificateChanged,
     "The certificate of this server has changed since you trusted it. Trust the new one only if "
     "you know why it changed.",
     "Das Zertifikat dieses Servers hat sich geändert, seit Sie ihm vertraut haben. Vertrauen Sie "
     "dem neuen nur, wenn Sie wissen, warum es sich geändert hat."},
    {&SecurityTexts::reasonLabel, "Reason:", "Grund:"},
    {&SecurityTexts::subjectLabel, "Issued to:", "Ausgestellt für:"},
    {&SecurityTexts::issuerLabel, "Issued by:", "Ausgestellt von:"},
    {&SecurityTexts::validityLabel, "Valid:", "Gültig:"},
    {&SecurityTexts::validityUntil, " until ", " bis "},
    {&SecurityTexts::fingerprintLabel, "SHA-256 fingerprint:", "SHA-256-Fingerabdruck:"},
    {&SecurityTexts::trustButton,
     "Trust this certificate for this server",
     "Diesem Zertifikat für diesen Server vertrauen"},
    {&SecurityTexts::cancelButton, "Cancel", "Abbrechen"},
    {&SecurityTexts::hostNameMismatch,
     "The certificate is not for this server name.",
     "Das Zertifikat gilt nicht für diesen Servernamen."},
    {&SecurityTexts::expired, "The certificate has expired.", "Das Zertifikat ist abgelaufen."},
    {&SecurityTexts::notYetValid,
     "The certificate is not valid yet.",
     "Das Zertifikat ist noch nicht gültig."},
    {&SecurityTexts::selfSigned,
     "The certificate is self-signed.",
     "Das Zertifikat ist selbst signiert."},
    {&SecurityTexts::untrustedIssuer,
     "The certificate was issued by an unknown authority.",
     "Das Zertifikat wurde von einer unbekannten Stelle ausgestellt."},
    {&SecurityTexts::securityLabel, "Security :", "Sicherheit :"},
    {&SecurityTexts::portLabel, "Port :", "Port :"},
    {&SecurityTexts::noEncryption, "None", "Keine"},
    {&SecurityTexts::stlsNotOffered,
     "POP: The server does not offer STLS; the connection was ended before the user name was sent.",
     "POP: Der Server bietet kein STLS an; die Verbindung wurde vor dem Senden des Benutzernamens beendet."},
    {&SecurityTexts::stlsRefused,
     "POP: The server refused STLS; the connection was ended before the user name was sent.",
     "POP: Der Server hat STLS abgelehnt; die Verbindung wurde vor dem Senden des Benutzernamens beendet."},
    {&SecurityTexts::encryptionFailed,
     "POP: The connection could not be encrypted; it was ended before the user name was sent.",
     "POP: Die Verbindung konnte nicht verschlüsselt werden; sie wurde vor dem Senden des Benutzernamens beendet."},
    {&SecurityTexts::certificateRefused,
     "POP: The server's certificate was not accepted; the connection was ended before the user name was sent.",
     "POP: Das Zertifikat des Servers wurde nicht angenommen; die Verbindung wurde vor dem Senden des Benutzernamens beendet."},
    {&SecurityTexts::plainTextQuestion,
     "This account connects without encryption: your password will travel unencrypted to ",
     "Dieses Konto verbindet sich unverschlüsselt: Ihr Passwort wird unverschlüsselt übertragen an "},
    {&SecurityTexts::plainTextConfirm, "Connect anyway?", "Trotzdem verbinden?"},
};
// clang-format on

} // namespace

// The four connection-failure log lines each begin with "POP:" and state that the connection ended
// before the user name was sent, so nothing more is appended to them. The certificate reasons
// (name mismatch, expired, not yet valid, self-signed, unknown issuer) are whole sentences, shown
// after reasonLabel. trustButton and cancelButton are the two choices of the certificate window,
// and plainTextConfirm goes on its own line after the plain-text question. The two encryption
// choice names that read alike in both languages are separate constants, not rows here.
const SecurityTexts& securityTexts(Language language) {
    return textsOf<kSecurityTextTable>(language);
}

} // namespace pv::lang
