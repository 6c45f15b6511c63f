#pragma once

#include <string_view>

namespace pv::lang {

// The interface languages, stored as their codes "eng" and "ger".
enum class Language { Eng, Ger };

std::string_view languageCode(Language language);

// "ger" is German; every other code, stored or not, is English.
Language languageFromCode(std::string_view code);

} // namespace pv::lang
