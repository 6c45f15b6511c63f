/*
 * Checks the certificate and encryption texts of both languages: every listed text is present, the
 * four encryption failure lines carry the same POP prefix as other connection failures, and the
 * changed-certificate warning is translated.
 */
#include "lang/SecurityTexts.h"

#include <gtest/gtest.h>

namespace pv::lang {
namespace {

TEST(SecurityTexts, EveryTextExistsInBothLanguagesAndDiffers) {
    const SecurityTexts& english = securityTexts(Language::Eng);
    const SecurityTexts& german = securityTexts(Language::Ger);
    // Pointers to members let one loop serve both languages; a failure reports the index into this
    // array, so inserting an entry shifts the numbers of all entries after it.
    const std::string_view SecurityTexts::*texts[] = {
        &SecurityTexts::certificateTitle,
        &SecurityTexts::certificateQuestion,
        &SecurityTexts::certificateChanged,
        &SecurityTexts::reasonLabel,
        &SecurityTexts::subjectLabel,
        &SecurityTexts::issuerLabel,
        &SecurityTexts::validityLabel,
        &SecurityTexts::validityUntil,
        &SecurityTexts::fingerprintLabel,
        &SecurityTexts::trustButton,
        &SecurityTexts::cancelButton,
        &SecurityTexts::hostNameMismatch,
        &SecurityTexts::expired,
        &SecurityTexts::notYetValid,
        &SecurityTexts::selfSigned,
        &SecurityTexts::untrustedIssuer,
        &SecurityTexts::securityLabel,
        &SecurityTexts::portLabel,
        &SecurityTexts::noEncryption,
        &SecurityTexts::stlsNotOffered,
        &SecurityTexts::stlsRefused,
        &SecurityTexts::encryptionFailed,
        &SecurityTexts::certificateRefused,
        &SecurityTexts::plainTextQuestion,
        &SecurityTexts::plainTextConfirm,
    };
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_FALSE((english.*texts[i]).empty()) << i;
        EXPECT_FALSE((german.*texts[i]).empty()) << i;
    }
    // The failure lines are POP lines in both languages, like the other connection failures.
    for (const SecurityTexts* t : {&english, &german})
        for (std::string_view line :
             {t->stlsNotOffered, t->stlsRefused, t->encryptionFailed, t->certificateRefused})
            EXPECT_TRUE(line.starts_with("POP: ")) << line;
    // Only this text is checked for a translation; the others need only be present.
    EXPECT_NE(english.certificateChanged, german.certificateChanged);
}

} // namespace
} // namespace pv::lang
