#include "lang/RuleWords.h"

#include <gtest/gtest.h>
#include <map>

namespace pv::lang {
namespace {

// A rule stores positions and the matcher reads a word of any list as its position, so a word
// must stand at one position only, within its own list and across all of them.
template <std::size_t N>
void expectOnePositionPerWord(const std::array<std::string_view, N> RuleWords::*list,
                              const char* listName) {
    std::map<std::string_view, std::size_t> positions;
    for (const RuleWords* words : everyRuleWords())
        for (std::size_t i = 0; i < N; ++i) {
            const auto known = positions.emplace((words->*list)[i], i).first;
            EXPECT_EQ(known->second, i) << listName << " word \"" << known->first << "\"";
        }
}

TEST(RuleWords, EveryWordStandsAtOnePosition) {
    expectOnePositionPerWord(&RuleWords::fields, "field");
    expectOnePositionPerWord(&RuleWords::operators, "operator");
}

} // namespace
} // namespace pv::lang
