#include "filters/FilterMatcher.h"

#include "lang/FilterTexts.h"
#include "mail/message/DisplayText.h"
#include "mail/message/HeaderWords.h"

namespace pv::filters {
namespace {

// The header text a field stands for; nothing stands for an empty value.
std::string valueFor(std::optional<RuleField> field, const message::HeaderFields& header) {
    if (!field)
        return {};
    switch (*field) {
    case RuleField::Subject:
        return header.get("ASubject");
    case RuleField::From:
        return header.get("ASender");
    case RuleField::To:
        return header.get("ATo");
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

ReadRule::ReadRule(std::string_view record, const lang::RuleWords& words)
    : problem_(ruleProblem(record)) {
    if (problem_)
        return;
    field_ = fieldForWord(GetFilterPart(F_Field, record, words));
    comparison_ = comparisonForWord(GetFilterPart(F_Operator, record, words));
    parameter_ = GetFilterPart(F_Parameter, record, words);
}

bool ReadRule::matches(const message::HeaderFields& header) const {
    if (problem_ || !comparison_)
        return false;
    const std::string value = valueFor(field_, header);
    // The raw value first, so that rules written against encoded words keep working.
    return compare(*comparison_, value, parameter_) ||
           compare(*comparison_, shownText(value), parameter_);
}

bool FilterMatches(std::string_view record, std::string_view header, const lang::RuleWords& words) {
    return ReadRule(record, words).matches(message::HeaderFields(header));
}

ConnectionFilter::Verdict ConnectionFilter::test(const std::vector<std::string>& rules,
                                                 std::string_view header, lang::Language language) {
    return test(rules, message::HeaderFields(header), language);
}

ConnectionFilter::Verdict ConnectionFilter::test(const std::vector<std::string>& rules,
                                                 const message::HeaderFields& header,
                                                 lang::Language language) {
    if (rules != records_) {
        records_ = rules;
        read_.clear();
        for (const std::string& rule : rules)
            read_.emplace_back(rule);
    }
    Verdict verdict;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (read_[i].problem()) {
            if (reported_.insert(rules[i]).second)
                verdict.logLines.push_back(skippedRuleLogLine(rules[i], language));
            continue;
        }
        if (read_[i].matches(header))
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
