/*
 * Maps each language to its stored code and back; only the exact code "ger" reads as German.
 */
#include "lang/Language.h"

namespace pv::lang {

std::string_view languageCode(Language language) {
    return language == Language::Ger ? "ger" : "eng";
}

Language languageFromCode(std::string_view code) {
    return code == "ger" ? Language::Ger : Language::Eng;
}

} // namespace pv::lang
