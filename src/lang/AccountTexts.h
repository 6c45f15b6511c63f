#pragma once

#include "lang/Language.h"

#include <string_view>

namespace pv::lang {

// The account dialog's messages read the same in every language.
inline constexpr std::string_view kEnterAllDetails = "Please enter all details";
inline constexpr std::string_view kConnectionExists = "Connection already exists";

// "|" separates the parts of a stored account, so no field of one may hold it.
std::string_view accountSeparatorRefused(Language language);

} // namespace pv::lang
