#pragma once

#include "lang/Language.h"

#include <string_view>

namespace pv::lang {

// What the reply composer says when it stopped a send before a password or the message went out
// (each a log line and a message box; the server's reply or the reason follows where there is
// one), and what became of a remembered password.
struct SmtpSecurityTexts {
    std::string_view startTlsNotOffered;
    std::string_view startTlsRefused;
    std::string_view certificateRefused;
    std::string_view encryptionFailed;
    std::string_view passwordUnencrypted;
    std::string_view noKnownMechanism; // followed by the mechanisms that the server offers
    std::string_view canceled;         // the password window was cancelled; a log line only
    std::string_view passwordNotSaved; // followed by why
    std::string_view passwordNotForgotten;
};

const SmtpSecurityTexts& smtpSecurityTexts(Language language);

} // namespace pv::lang
