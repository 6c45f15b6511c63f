/*
 * Supplies the filtering texts in English or German from one table whose rows each pair a
 * FilterTexts member with its English and German wording, one row per member in the struct's
 * order. filterTexts asks textsOf for the struct of the chosen language. A skip line is built from
 * skippingRule, the record, "\": " and one reason, giving for example "-- Skipping filter rule
 * \"x\": it does not have four parts".
 */
#include "lang/FilterTexts.h"

#include "lang/TextTable.h"

namespace pv::lang {

namespace {

// clang-format off
constexpr TextRow<FilterTexts> kFilterTextTable[] = {
    {&FilterTexts::skippingRule, "-- Skipping filter rule \"", "-- Überspringe Filterregel \""},
    {&FilterTexts::notFourParts, "it does not have four parts", "sie hat nicht vier Teile"},
    {&FilterTexts::fieldNotANumber, "its field is not a number", "ihr Feld ist keine Zahl"},
    {&FilterTexts::fieldOutOfRange,
     "its field number is out of range",
     "ihre Feldnummer liegt außerhalb des Bereichs"},
    {&FilterTexts::operatorNotANumber,
     "its comparison is not a number",
     "ihr Vergleich ist keine Zahl"},
    {&FilterTexts::operatorOutOfRange,
     "its comparison number is out of range",
     "ihre Vergleichsnummer liegt außerhalb des Bereichs"},
    {&FilterTexts::nameHoldsSeparator,
     "A filter name must not contain the character \"|\".",
     "Ein Filtername darf das Zeichen \"|\" nicht enthalten."},
    {&FilterTexts::rulesNotSaved,
     "The filters could not be saved:\n",
     "Die Filter konnten nicht gespeichert werden:\n"},
};
// clang-format on

} // namespace

const FilterTexts& filterTexts(Language language) {
    return textsOf<kFilterTextTable>(language);
}

} // namespace pv::lang
