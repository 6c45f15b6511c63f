/*
 * Tests the helpers that read and build rule records of the form name|field|operator|parameter.
 * GetFilterPart takes a key, a record and a word set from ruleWords or builtInRuleWords, and
 * returns either the name, the parameter or the word for the field or operator number.
 * makeRuleRecord joins the four parts. ruleProblem gives the first reason a record cannot be
 * resolved, and problemText turns that reason into text in a language. Each table row drives one
 * expectation and is labelled with its case or record.
 */
#include "filters/RuleRecord.h"

#include <gtest/gtest.h>

namespace pv::filters {
namespace {

// One GetFilterPart case: the label shown on failure, the part to read, the record, the language
// whose words are used, and the text expected back.
struct PartCase {
    const char* what;
    std::string_view key;
    const char* record;
    lang::Language language;
    const char* expected;
};

// For example, n|2|0|x has field 2, which reads To in English and An in German. The parameter is
// everything after the third |, so n|0|0|a|b gives a|b. Numbers out of range, non-numbers, missing
// parts and unknown keys all give an empty text.
const PartCase kPartCases[] = {
    {"name is before the first |", F_Name, "Newsletter|0|2|[News]", lang::Language::Eng,
     "Newsletter"},
    {"parameter is after the third |", F_Parameter, "Newsletter|0|2|[News]", lang::Language::Eng,
     "[News]"},
    {"parameter keeps its own |", F_Parameter, "n|0|0|a|b", lang::Language::Eng, "a|b"},
    {"parameter keeps its blanks", F_Parameter, "n|0|0| x ", lang::Language::Eng, " x "},
    {"English field word", F_Field, "n|2|0|x", lang::Language::Eng, "To"},
    {"German field word", F_Field, "n|2|0|x", lang::Language::Ger, "An"},
    {"German subject word", F_Field, "n|0|0|x", lang::Language::Ger, "Betreff"},
    {"German from word", F_Field, "n|1|0|x", lang::Language::Ger, "Von"},
    {"English begins", F_Operator, "n|0|2|x", lang::Language::Eng, "begins with"},
    {"English ends", F_Operator, "n|0|3|x", lang::Language::Eng, "ends with"},
    {"German includes", F_Operator, "n|0|0|x", lang::Language::Ger, "enthält"},
    {"German equals", F_Operator, "n|0|1|x", lang::Language::Ger, "ist gleich"},
    {"German begins", F_Operator, "n|0|2|x", lang::Language::Ger, "beginnt mit"},
    {"German ends", F_Operator, "n|0|3|x", lang::Language::Ger, "endet mit"},
    {"an index out of range has no word", F_Field, "n|3|0|x", lang::Language::Eng, ""},
    {"a word in place of an index has no word", F_Operator, "n|0|equals|x", lang::Language::Eng,
     ""},
    {"a record without | is all name", F_Name, "just a name", lang::Language::Eng, "just a name"},
    {"a short record has no parameter", F_Parameter, "n|0|0", lang::Language::Eng, ""},
    {"an unknown key gives nothing", "F_Other", "n|0|0|x", lang::Language::Eng, ""},
};

// The row's label is printed with any mismatch, so a failure names its case.
TEST(GetFilterPart, ReadsEachPartInTheGivenLanguage) {
    for (const PartCase& c : kPartCases)
        EXPECT_EQ(GetFilterPart(c.key, c.record, ruleWords(c.language)), c.expected) << c.what;
}

// The built-in word set uses the short operator words begins and ends, unlike the English words
// begins with and ends with that ruleWords gives.
TEST(GetFilterPart, BuiltInWordsAreTheShortOnes) {
    EXPECT_EQ(GetFilterPart(F_Operator, "n|0|2|x", lang::builtInRuleWords()), "begins");
    EXPECT_EQ(GetFilterPart(F_Operator, "n|0|3|x", lang::builtInRuleWords()), "ends");
    EXPECT_EQ(GetFilterPart(F_Field, "n|1|3|x", lang::builtInRuleWords()), "From");
}

TEST(MakeRuleRecord, WritesTheFourPartsThatGetFilterPartReadsBack) {
    // The parameter [News]|x keeps its |, and GetFilterPart still reads it back whole because only
    // the first three | split the record.
    const std::string record = makeRuleRecord("Newsletter", 0, 2, "[News]|x");
    EXPECT_EQ(record, "Newsletter|0|2|[News]|x");
    EXPECT_EQ(GetFilterPart(F_Parameter, record, lang::builtInRuleWords()), "[News]|x");
    // ruleProblem returns an empty optional for a record it can resolve.
    EXPECT_FALSE(ruleProblem(record));
}

// A record and the problem ruleProblem must report for it; nullopt means the record resolves.
struct ProblemCase {
    const char* record;
    std::optional<RuleProblem> problem;
};

// Fields 0 to 2 and operators 0 to 3 are valid, and leading zeros are accepted. An empty, signed,
// blank-led or non-digit number is not a number. A digit string far past any field, such as the
// 23-digit one, counts as out of range rather than not a number. An empty name still resolves.
const ProblemCase kProblemCases[] = {
    {"n|0|0|x", std::nullopt},
    {"n|2|3|x", std::nullopt},
    {"n|0|0|", std::nullopt}, // resolves; an empty parameter simply matches little
    {"|0|0|x", std::nullopt},
    {"n|00|03|x", std::nullopt},
    {"", RuleProblem::NotFourParts},
    {"n", RuleProblem::NotFourParts},
    {"n|0|0", RuleProblem::NotFourParts},
    {"n||0|x", RuleProblem::FieldNotANumber},
    {"n|Subject|0|x", RuleProblem::FieldNotANumber},
    {"n| 1|0|x", RuleProblem::FieldNotANumber},
    {"n|-1|0|x", RuleProblem::FieldNotANumber},
    {"n|3|0|x", RuleProblem::FieldOutOfRange},
    {"n|99999999999999999999999|0|x", RuleProblem::FieldOutOfRange},
    {"n|0||x", RuleProblem::OperatorNotANumber},
    {"n|0|1x|x", RuleProblem::OperatorNotANumber},
    {"n|0|4|x", RuleProblem::OperatorOutOfRange},
    {"n|x|9|x", RuleProblem::FieldNotANumber}, // the field is looked at first
};

TEST(RuleProblem, NamesWhyARecordCannotBeResolved) {
    for (const ProblemCase& c : kProblemCases)
        EXPECT_EQ(ruleProblem(c.record), c.problem) << '"' << c.record << '"';
}

// Checks only that each of the five problems has a non-empty English text and a non-empty German
// text that differ; the exact words are not fixed here.
TEST(RuleProblem, EveryProblemHasAnEnglishAndAGermanText) {
    const RuleProblem problems[] = {RuleProblem::NotFourParts, RuleProblem::FieldNotANumber,
                                    RuleProblem::FieldOutOfRange, RuleProblem::OperatorNotANumber,
                                    RuleProblem::OperatorOutOfRange};
    for (RuleProblem problem : problems) {
        const auto english = problemText(problem, lang::Language::Eng);
        const auto german = problemText(problem, lang::Language::Ger);
        EXPECT_FALSE(english.empty());
        EXPECT_FALSE(german.empty());
        EXPECT_NE(english, german);
    }
}

} // namespace
} // namespace pv::filters
