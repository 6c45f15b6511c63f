/*
 * Checks that the three keyring failure texts are progress lines in both languages, opening with
 * "-- " and closing with a colon, and that the store failure is translated.
 */
#include "lang/KeyringTexts.h"

#include <gtest/gtest.h>

namespace pv::lang {
namespace {

TEST(KeyringTexts, EveryLineIsAProgressLineInBothLanguages) {
    for (const Language language : {Language::Eng, Language::Ger}) {
        const KeyringTexts& texts = keyringTexts(language);
        for (std::string_view line : {texts.notRead, texts.notStored, texts.notRemoved})
            EXPECT_TRUE(line.starts_with("-- ") && line.ends_with(":")) << line;
    }
    EXPECT_NE(keyringTexts(Language::Eng).notStored, keyringTexts(Language::Ger).notStored);
}

} // namespace
} // namespace pv::lang
