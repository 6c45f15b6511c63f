/*
 * Checks the filter-rule texts of the two languages: each is present and translated, and a few
 * keep their exact bytes. Members are reached through pointers to members so that one loop covers
 * every listed text and names it when a check fails.
 */
#include "lang/FilterTexts.h"

#include <gtest/gtest.h>

namespace pv::lang {
namespace {

TEST(FilterTexts, EveryTextExistsInBothLanguagesAndIsTranslated) {
    const FilterTexts& english = filterTexts(Language::Eng);
    const FilterTexts& german = filterTexts(Language::Ger);
    struct Text {
        const char* name;
        std::string_view FilterTexts::*text;
    };
    const Text all[] = {
        {"skippingRule", &FilterTexts::skippingRule},
        {"notFourParts", &FilterTexts::notFourParts},
        {"fieldNotANumber", &FilterTexts::fieldNotANumber},
        {"fieldOutOfRange", &FilterTexts::fieldOutOfRange},
        {"operatorNotANumber", &FilterTexts::operatorNotANumber},
        {"operatorOutOfRange", &FilterTexts::operatorOutOfRange},
        {"nameHoldsSeparator", &FilterTexts::nameHoldsSeparator},
        {"rulesNotSaved", &FilterTexts::rulesNotSaved},
    };
    // Identical English and German texts count as a missing translation, so the third check fails
    // for a text copied over unchanged.
    for (const Text& t : all) {
        EXPECT_FALSE((english.*t.text).empty()) << t.name;
        EXPECT_FALSE((german.*t.text).empty()) << t.name;
        EXPECT_NE(english.*t.text, german.*t.text) << t.name;
    }
}

// The texts whose letters, quotes and line breaks are easy to get wrong.
TEST(FilterTexts, KeepTheirExactWording) {
    // Each literal is split right after a hex escape because an escape swallows every hex digit
    // that follows it; written as one literal, the next letter would become part of the escape.
    EXPECT_EQ(filterTexts(Language::Ger).fieldOutOfRange, "ihre Feldnummer liegt au\xC3\x9F"
                                                          "erhalb des Bereichs");
    EXPECT_EQ(filterTexts(Language::Ger).skippingRule, "-- \xC3\x9C"
                                                       "berspringe Filterregel \"");
    EXPECT_EQ(filterTexts(Language::Eng).nameHoldsSeparator,
              "A filter name must not contain the character \"|\".");
    EXPECT_EQ(filterTexts(Language::Eng).rulesNotSaved, "The filters could not be saved:\n");
    EXPECT_EQ(filterTexts(Language::Ger).rulesNotSaved,
              "Die Filter konnten nicht gespeichert werden:\n");
}

} // namespace
} // namespace pv::lang
