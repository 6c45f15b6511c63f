#include "filters/FilterMatcher.h"

#include "filters/RuleMeaning.h"
#include "filters/RuleRecord.h"
#include "lang/FilterTexts.h"
#include "mail/message/DisplayText.h"
#include "mail/message/HeaderField.h"
#include "mail/message/HeaderWords.h"

namespace pv::filters {
namespace {

// The header text a field word stands for; any other word gives an empty value.
std::string valueFor(std::string_view fieldWord, std::string_view header) {
    const auto field = fieldForWord(fieldWord);
    if (!field)
        return {};
    switch (*field) {
    case RuleField::Subject:
        return message::HeaderField("ASubject", header);
    case RuleField::From:
        return message::HeaderField("ASender", header);
    case RuleField::To:
        return message::HeaderField("ATo", header);
    }
    return {};
}

bool compare(Comparison comparison, std::string_view value, std::string_view parameter) {
    switch (comparison) {
    case Comparison::Includes:
        return !parameter.empty() && value.find(parameter) != std::string_view::npos;
    case Comparison::Equals:
        return value == parameter;
    case Comparison::Begins:
        return !parameter.empty() && value.starts_with(parameter);
    case Comparison::Ends:
        return !parameter.empty() && value.ends_with(parameter);
    }
    return false;
}

// The value as the message list shows it: encoded words decoded, the bytes read as UTF-8 or
// Latin-1 like the list reads them, and written as UTF-8, the form the rule editor stores typed
// parameters in. So "Grüße" typed into a rule matches =?ISO-8859-1?Q?Gr=FC=DFe?=.
std::string shownText(std::string_view value) {
    return message::toDisplayText(message::DecodeHeaderWords(value)).toStdString();
}

} // namespace

bool FilterMatches(std::string_view record, std::string_view header, const lang::RuleWords& words) {
    if (ruleProblem(record))
        return false;
    const auto comparison = comparisonForWord(GetFilterPart(F_Operator, record, words));
    if (!comparison)
        return false;
    const std::string value = valueFor(GetFilterPart(F_Field, record, words), header);
    const std::string parameter = GetFilterPart(F_Parameter, record, words);
    // The raw value first, so that rules written against encoded words keep working.
    return compare(*comparison, value, parameter) ||
           compare(*comparison, shownText(value), parameter);
}

ConnectionFilter::Verdict ConnectionFilter::test(const std::vector<std::string>& rules,
                                                 std::string_view header, lang::Language language) {
    Verdict verdict;
    for (const std::string& rule : rules) {
        if (ruleProblem(rule)) {
            if (reported_.insert(rule).second)
                verdict.logLines.push_back(skippedRuleLogLine(rule, language));
            continue;
        }
        if (FilterMatches(rule, header))
            verdict.filtered = true;
    }
    return verdict;
}

std::string skippedRuleLogLine(std::string_view record, lang::Language language) {
    const auto problem = ruleProblem(record);
    std::string line(lang::filterTexts(language).skippingRule);
    line += record;
    line += "\": ";
    if (problem)
        line += problemText(*problem, language);
    return line;
}

} // namespace pv::filters
