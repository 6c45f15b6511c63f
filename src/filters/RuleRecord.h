#pragma once

#include "lang/Language.h"
#include "lang/RuleWords.h"

#include <optional>
#include <string>
#include <string_view>

namespace pv::filters {

// A rule record is one text: name|field index|operator index|parameter. Everything after the
// third "|" is the parameter, so the parameter may itself hold "|"; the name may not.
inline constexpr char RuleSeparator = '|';

// The keys of the four parts, as GetFilterPart takes them.
inline constexpr std::string_view F_Name = "F_Name";
inline constexpr std::string_view F_Field = "F_Field";
inline constexpr std::string_view F_Operator = "F_Operator";
inline constexpr std::string_view F_Parameter = "F_Parameter";

// One part of a record: the name or the parameter as stored, the field or operator as its word in
// `words`. A part that is missing, or an index that does not resolve, gives an empty text; an
// unknown key gives an empty text too.
std::string GetFilterPart(std::string_view key, std::string_view record,
                          const lang::RuleWords& words);

// Builds the record the editor stores. The caller keeps "|" out of the name.
std::string makeRuleRecord(std::string_view name, int fieldIndex, int operatorIndex,
                           std::string_view parameter);

// Why a stored record cannot be used as a rule; such a rule is skipped, never guessed at.
enum class RuleProblem {
    NotFourParts,
    FieldNotANumber,
    FieldOutOfRange,
    OperatorNotANumber,
    OperatorOutOfRange,
};

std::optional<RuleProblem> ruleProblem(std::string_view record);
std::string_view problemText(RuleProblem problem, lang::Language language);

} // namespace pv::filters
