/*
 * Gives the message that refuses "|" in account fields, in German or English.
 */
#include "lang/AccountTexts.h"

namespace pv::lang {

std::string_view accountSeparatorRefused(Language language) {
    switch (language) {
    case Language::Ger:
        return "Das Zeichen \"|\" kann in den Kontodaten nicht verwendet werden.";
    case Language::Eng:
        // Eng leaves the switch for the English return, as would any value outside the enum.
        break;
    }
    return "The character \"|\" cannot be used in the account details.";
}

} // namespace pv::lang
