#pragma once

#include "lang/Language.h"

#include <array>
#include <string_view>

namespace pv::lang {

inline constexpr int kListColumnCount = 5;

// Captions of the message list columns Nr, Size, Date, Sender, Subject ("Nr" in both languages).
const std::array<std::string_view, kListColumnCount>& listColumnCaptions(Language language);

} // namespace pv::lang
