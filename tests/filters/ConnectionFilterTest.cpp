/*
 * Tests the filter kept for one connection. test takes the current rule records, a header and a
 * language, and returns whether any rule matched, plus log lines for rules it cannot read. A
 * broken rule is logged once per connection until reset, in the language of that call.
 */
#include "filters/FilterMatcher.h"

#include <gtest/gtest.h>

namespace pv::filters {
namespace {

const std::string kSpam = "From: a@b.example\r\nSubject: [SPAM] cheap\r\n.\r\n";
const std::string kPlain = "From: a@b.example\r\nSubject: hello\r\n.\r\n";

TEST(ConnectionFilter, NoRulesFilterNothing) {
    ConnectionFilter filter;
    const auto verdict = filter.test({}, kSpam, lang::Language::Eng);
    EXPECT_FALSE(verdict.filtered);
    EXPECT_TRUE(verdict.logLines.empty());
}

TEST(ConnectionFilter, AnyMatchingRuleFiltersTheMessageOnce) {
    ConnectionFilter filter;
    // Only the second and third rules match kSpam; the verdict is one flag however many match.
    const std::vector<std::string> rules{"plain|0|1|nothing", "spam|0|0|SPAM", "again|0|2|[SPAM]"};
    EXPECT_TRUE(filter.test(rules, kSpam, lang::Language::Eng).filtered);
    EXPECT_FALSE(filter.test(rules, kPlain, lang::Language::Eng).filtered);
}

// Rules are read once and kept while they stay the same; rules saved in the editor meanwhile take
// effect from the next header on.
TEST(ConnectionFilter, RulesChangedBetweenHeadersTakeEffect) {
    ConnectionFilter filter;
    EXPECT_TRUE(filter.test({"spam|0|0|SPAM"}, kSpam, lang::Language::Eng).filtered);
    EXPECT_FALSE(filter.test({"spam|0|0|ham"}, kSpam, lang::Language::Eng).filtered);
    // The two-part record is logged; the changed rule still looks for ham, and the broken one is
    // skipped.
    const auto broken = filter.test({"spam|0|0|ham", "broken|0"}, kSpam, lang::Language::Eng);
    EXPECT_FALSE(broken.filtered);
    EXPECT_EQ(broken.logLines.size(), 1u);
    // Field 1 with includes and a@b matches kSpam's From line.
    EXPECT_TRUE(filter.test({"spam|1|0|a@b"}, kSpam, lang::Language::Eng).filtered);
}

TEST(ConnectionFilter, SkipsABrokenRuleReportsItOnceAndGoesOn) {
    ConnectionFilter filter;
    // The broken rule comes first: the rules after it must still be tried.
    const std::vector<std::string> rules{"broken|x|0|SPAM", "spam|0|0|SPAM"};

    const auto first = filter.test(rules, kSpam, lang::Language::Eng);
    EXPECT_TRUE(first.filtered);
    ASSERT_EQ(first.logLines.size(), 1u);
    EXPECT_EQ(first.logLines[0],
              "-- Skipping filter rule \"broken|x|0|SPAM\": its field is not a number");

    // Same rules, new header: the broken rule is skipped without another log line.
    const auto second = filter.test(rules, kPlain, lang::Language::Eng);
    EXPECT_FALSE(second.filtered);
    EXPECT_TRUE(second.logLines.empty());

    filter.reset(); // a new connection reports it again
    // After reset the log line comes again, this time in German.
    EXPECT_EQ(filter.test(rules, kPlain, lang::Language::Ger).logLines,
              std::vector<std::string>{
                  "-- Überspringe Filterregel \"broken|x|0|SPAM\": ihr Feld ist keine Zahl"});
}

TEST(ConnectionFilter, ABrokenRuleThatLooksLikeWordsNeverDeletes) {
    ConnectionFilter filter;
    // Neither record has numeric indices, so neither filters; each yields one log line.
    const auto verdict =
        filter.test({"words|Subject|includes|SPAM", "short|0|0"}, kSpam, lang::Language::Eng);
    EXPECT_FALSE(verdict.filtered);
    EXPECT_EQ(verdict.logLines.size(), 2u);
}

} // namespace
} // namespace pv::filters
