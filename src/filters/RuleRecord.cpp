/*
 * Splits a stored rule record at its first three bars and reads the field and operator parts as
 * decimal indices into the rule word lists. GetFilterPart turns one part into the text the editor
 * shows, and makeRuleRecord writes a record back. ruleProblem checks the same indices against the
 * built-in list sizes and reports the first fault it finds, and problemText gives that fault in a
 * language.
 */
#include "filters/RuleRecord.h"

#include "lang/FilterTexts.h"

#include <array>

namespace pv::filters {
namespace {

struct Parts {
    std::string_view name, field, op, parameter;
    bool complete = false; // all four parts present
};

// Example: "Spam|0|2|a|b" gives name "Spam", field "0", op "2" and parameter "a|b"; "Spam|0" stops
// at the missing bar with name "Spam" and field "0", and complete stays false.
Parts splitRecord(std::string_view record) {
    Parts parts;
    std::array<std::string_view*, 3> leading{&parts.name, &parts.field, &parts.op};
    for (std::string_view* part : leading) {
        const auto bar = record.find(RuleSeparator);
        if (bar == std::string_view::npos) {
            *part = record;
            return parts;
        }
        *part = record.substr(0, bar);
        record.remove_prefix(bar + 1);
    }
    parts.parameter = record;
    parts.complete = true;
    return parts;
}

enum class IndexState { Valid, NotANumber, OutOfRange };

// Decimal digits only; a sign, a blank or an empty text is no index.
IndexState readIndex(std::string_view text, std::size_t count, std::size_t& index) {
    if (text.empty())
        return IndexState::NotANumber;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return IndexState::NotANumber;
        if (value < count) // beyond the list already; stop growing so a long text cannot overflow
            value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    // Example with count 3: "12" grows to 1, then 12, and is out of range; "01" reads 1 and is
    // valid; "9x" is no number, since every character is checked even after growth stops.
    if (value >= count)
        return IndexState::OutOfRange;
    index = value;
    return IndexState::Valid;
}

template <std::size_t N>
std::string wordAt(std::string_view indexText, const std::array<std::string_view, N>& words) {
    std::size_t index = 0;
    // Either kind of bad index gives the empty text.
    if (readIndex(indexText, N, index) != IndexState::Valid)
        return {};
    return std::string(words[index]);
}

} // namespace

std::string GetFilterPart(std::string_view key, std::string_view record,
                          const lang::RuleWords& words) {
    // A record without bars is all name, so its name still shows while its other parts come out
    // empty.
    const Parts parts = splitRecord(record);
    if (key == F_Name)
        return std::string(parts.name);
    if (key == F_Field)
        return wordAt(parts.field, words.fields);
    if (key == F_Operator)
        return wordAt(parts.op, words.operators);
    if (key == F_Parameter)
        return std::string(parts.parameter);
    return {};
}

// Example: name "Spam", field 0, operator 2 and parameter "win" give "Spam|0|2|win".
std::string makeRuleRecord(std::string_view name, int fieldIndex, int operatorIndex,
                           std::string_view parameter) {
    std::string record(name);
    record += RuleSeparator;
    record += std::to_string(fieldIndex);
    record += RuleSeparator;
    record += std::to_string(operatorIndex);
    record += RuleSeparator;
    record += parameter;
    return record;
}

std::optional<RuleProblem> ruleProblem(std::string_view record) {
    const Parts parts = splitRecord(record);
    if (!parts.complete)
        return RuleProblem::NotFourParts;
    std::size_t index = 0;
    // The field is checked before the operator, so a record wrong in both reports the field; the
    // index that is read is not kept.
    switch (readIndex(parts.field, lang::builtInRuleWords().fields.size(), index)) {
    case IndexState::NotANumber:
        return RuleProblem::FieldNotANumber;
    case IndexState::OutOfRange:
        return RuleProblem::FieldOutOfRange;
    case IndexState::Valid:
        break;
    }
    switch (readIndex(parts.op, lang::builtInRuleWords().operators.size(), index)) {
    case IndexState::NotANumber:
        return RuleProblem::OperatorNotANumber;
    case IndexState::OutOfRange:
        return RuleProblem::OperatorOutOfRange;
    case IndexState::Valid:
        break;
    }
    return std::nullopt;
}

std::string_view problemText(RuleProblem problem, lang::Language language) {
    const lang::FilterTexts& texts = lang::filterTexts(language);
    switch (problem) {
    case RuleProblem::NotFourParts:
        return texts.notFourParts;
    case RuleProblem::FieldNotANumber:
        return texts.fieldNotANumber;
    case RuleProblem::FieldOutOfRange:
        return texts.fieldOutOfRange;
    case RuleProblem::OperatorNotANumber:
        return texts.operatorNotANumber;
    case RuleProblem::OperatorOutOfRange:
        return texts.operatorOutOfRange;
    }
    // Reached only for a value outside the enumerators.
    return {};
}

} // namespace pv::filters
