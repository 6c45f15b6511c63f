#pragma once

#include "lang/Language.h"

#include <array>
#include <string_view>

namespace pv::lang {

// A rule stores indices, never words, so its meaning does not depend on the language it was
// written in. These are the words the indices stand for, in the order of the editor's lists.
struct RuleWords {
    std::array<std::string_view, 3> fields;    // index 0 Subject, 1 From, 2 To
    std::array<std::string_view, 4> operators; // index 0 includes, 1 equals, 2 begins, 3 ends
};

const RuleWords& ruleWords(Language language);
// What the editor shows before any language has been applied.
const RuleWords& builtInRuleWords();
// Every list above, each language's and the built-in one: a word of any of them means its index.
const std::array<const RuleWords*, 3>& everyRuleWords();

} // namespace pv::lang
