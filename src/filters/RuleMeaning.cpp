/*
 * Maps a field or operator word back to its rule meaning by searching the word lists of every
 * language, so the word's position in its list becomes the enum value.
 */
#include "filters/RuleMeaning.h"

#include "lang/RuleWords.h"

namespace pv::filters {
namespace {

// The position of the word in one of the lists, whichever language's list holds it.
template <std::size_t N>
std::optional<std::size_t>
positionOf(std::string_view word, const std::array<std::string_view, N> lang::RuleWords::*list) {
    // The first list that holds the word decides its position.
    for (const lang::RuleWords* words : lang::everyRuleWords())
        for (std::size_t i = 0; i < N; ++i)
            if ((words->*list)[i] == word)
                return i;
    return std::nullopt;
}

} // namespace

std::optional<RuleField> fieldForWord(std::string_view word) {
    const auto position = positionOf(word, &lang::RuleWords::fields);
    // The cast relies on RuleField listing Subject, From, To in the order of the fields array.
    return position ? std::optional(static_cast<RuleField>(*position)) : std::nullopt;
}

std::optional<Comparison> comparisonForWord(std::string_view word) {
    const auto position = positionOf(word, &lang::RuleWords::operators);
    return position ? std::optional(static_cast<Comparison>(*position)) : std::nullopt;
}

} // namespace pv::filters
