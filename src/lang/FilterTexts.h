#pragma once

#include "lang/Language.h"

#include <string_view>

namespace pv::lang {

// The language-dependent texts of filtering and the filter windows. Blanks, quotes and line breaks
// belong to the texts as they stand.
struct FilterTexts {
    // A stored rule skipped while filtering: the line is this, the record, "\": " and the reason.
    std::string_view skippingRule;
    // The reasons a stored record cannot be used as a rule.
    std::string_view notFourParts;
    std::string_view fieldNotANumber;
    std::string_view fieldOutOfRange;
    std::string_view operatorNotANumber;
    std::string_view operatorOutOfRange;
    // The rule editor's messages; the second is followed by the reason.
    std::string_view nameHoldsSeparator;
    std::string_view rulesNotSaved;
};

const FilterTexts& filterTexts(Language language);

} // namespace pv::lang
