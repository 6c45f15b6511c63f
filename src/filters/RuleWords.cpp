/*
 * Holds the field and operator words of each language and of the built-in list, and maps a word
 * from any of them back to its meaning by its position in its list.
 */
#include "filters/RuleWords.h"

namespace pv::filters {
namespace {

constexpr RuleWords english{{"Subject", "From", "To"},
                            {"includes", "equals", "begins with", "ends with"}};
constexpr RuleWords german{{"Betreff", "Von", "An"},
                           {"enthält", "ist gleich", "beginnt mit", "endet mit"}};
constexpr RuleWords builtIn{{"Subject", "From", "To"}, {"includes", "equals", "begins", "ends"}};

constexpr std::array<const RuleWords*, 3> everyList{&english, &german, &builtIn};

} // namespace

const RuleWords& ruleWords(lang::Language language) {
    // Any language other than German gets the English words.
    return language == lang::Language::Ger ? german : english;
}

const RuleWords& builtInRuleWords() {
    return builtIn;
}

std::optional<RuleField> fieldForWord(std::string_view word) {
    for (const RuleWords* words : everyList)
        for (std::size_t i = 0; i < words->fields.size(); ++i)
            if (words->fields[i] == word)
                return static_cast<RuleField>(i);
    return std::nullopt;
}

// Example: "endet mit" is not among the English operators, but it is at position 3 of the German
// ones, which gives Comparison::Ends.
std::optional<Comparison> comparisonForWord(std::string_view word) {
    for (const RuleWords* words : everyList)
        for (std::size_t i = 0; i < words->operators.size(); ++i)
            if (words->operators[i] == word)
                return static_cast<Comparison>(i);
    return std::nullopt;
}

} // namespace pv::filters
