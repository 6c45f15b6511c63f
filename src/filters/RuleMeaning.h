#pragma once

#include <optional>
#include <string_view>

namespace pv::filters {

// What the indices of a rule stand for (see lang::RuleWords for their words).
enum class RuleField { Subject, From, To };
enum class Comparison { Includes, Equals, Begins, Ends };

// The matcher accepts the words of every list, so a rule means the same in every language.
std::optional<RuleField> fieldForWord(std::string_view word);
std::optional<Comparison> comparisonForWord(std::string_view word);

} // namespace pv::filters
