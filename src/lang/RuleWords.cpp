/*
 * Defines the field and comparison words for each language and for the built-in set, and one list
 * of all three.
 */
#include "lang/RuleWords.h"

namespace pv::lang {
namespace {

constexpr RuleWords english{{"Subject", "From", "To"},
                            {"includes", "equals", "begins with", "ends with"}};
constexpr RuleWords german{{"Betreff", "Von", "An"},
                           {"enthält", "ist gleich", "beginnt mit", "endet mit"}};
// Differs from English only in comparisons 2 and 3, "begins" and "ends"; through everyList both
// spellings map to the same index.
constexpr RuleWords builtIn{{"Subject", "From", "To"}, {"includes", "equals", "begins", "ends"}};

constexpr std::array<const RuleWords*, 3> everyList{&english, &german, &builtIn};

} // namespace

// Any language but Ger gets English; the built-in words are reached only through builtInRuleWords.
const RuleWords& ruleWords(Language language) {
    return language == Language::Ger ? german : english;
}

const RuleWords& builtInRuleWords() {
    return builtIn;
}

const std::array<const RuleWords*, 3>& everyRuleWords() {
    return everyList;
}

} // namespace pv::lang
