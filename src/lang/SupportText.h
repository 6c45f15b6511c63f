#pragma once

#include "lang/Language.h"

#include <string_view>

namespace pv::lang {

// What the support window says: how to support the author.
std::string_view supportText(Language language);

} // namespace pv::lang
