/*
 * Returns the message that refuses the "|" character in account details: German for Ger, English
 * for Eng and any other value.
 */
#include "accounts/ui/AccountTexts.h"

namespace pv::accounts::ui {

std::string_view separatorRefused(lang::Language language) {
    switch (language) {
    case lang::Language::Ger:
        return "Das Zeichen \"|\" kann in den Kontodaten nicht verwendet werden.";
    case lang::Language::Eng:
        break;
    }
    return "The character \"|\" cannot be used in the account details.";
}

} // namespace pv::accounts::ui
