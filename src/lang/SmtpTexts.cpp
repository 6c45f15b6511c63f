#include "lang/SmtpTexts.h"

namespace pv::lang {

std::string_view smtpSeparatorRefused(Language language) {
    return language == Language::Ger
               ? "Das Zeichen \"|\" kann in den Serverdaten nicht verwendet werden."
               : "The character \"|\" cannot be used in the server details.";
}

} // namespace pv::lang
