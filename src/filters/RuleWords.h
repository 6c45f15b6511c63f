#pragma once

#include "lang/Language.h"

#include <array>
#include <optional>
#include <string_view>

namespace pv::filters {

// A rule stores indices, never words, so its meaning does not depend on the language it was
// written in. These are the words the indices stand for, in the order of the editor's lists.
struct RuleWords {
    std::array<std::string_view, 3> fields;    // index 0 Subject, 1 From, 2 To
    std::array<std::string_view, 4> operators; // index 0 includes, 1 equals, 2 begins, 3 ends
};

const RuleWords& ruleWords(lang::Language language);
// What the editor shows before any language has been applied.
const RuleWords& builtInRuleWords();

enum class RuleField { Subject, From, To };
enum class Comparison { Includes, Equals, Begins, Ends };

// The matcher accepts the words of every list, so a rule means the same in every language.
std::optional<RuleField> fieldForWord(std::string_view word);
std::optional<Comparison> comparisonForWord(std::string_view word);

} // namespace pv::filters
