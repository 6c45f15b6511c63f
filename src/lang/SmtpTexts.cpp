/*
 * Gives the outgoing server window's two language-dependent refusals: German for Language::Ger and
 * English for every other language.
 */
#include "lang/SmtpTexts.h"

namespace pv::lang {

std::string_view smtpSeparatorRefused(Language language) {
    return language == Language::Ger
               ? "Das Zeichen \"|\" kann in den Serverdaten nicht verwendet werden."
               : "The character \"|\" cannot be used in the server details.";
}

// Port 0 is refused, and 65535 is the largest 16-bit port.
std::string_view smtpPortRefused(Language language) {
    return language == Language::Ger ? "Bitte geben Sie eine Portnummer von 1 bis 65535 ein."
                                     : "Please enter a port number from 1 to 65535.";
}

} // namespace pv::lang
