#pragma once

#include "lang/Language.h"

#include <string_view>

namespace pv::lang {

// The log lines of a password vault (the desktop's keyring) that did not do its part. Each is
// followed by the entry's key and the keyring's reason.
struct KeyringTexts {
    std::string_view notRead;   // the password is asked for instead
    std::string_view notStored; // the password stays in the settings, scrambled
    std::string_view notRemoved;
};

const KeyringTexts& keyringTexts(Language language);

} // namespace pv::lang
