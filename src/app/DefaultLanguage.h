#pragma once

#include "lang/Language.h"

#include <string>

namespace pv::app {

// What the desktop tells about the user's keyboard and language. Tests fill it by hand.
struct KeyboardAndLocale {
    std::string
        keyboardLayouts; // XKB layouts, comma-separated, first one first ("de,us"); may be empty
    std::string keyboardVariants; // XKB variants in the same order ("nodeadkeys,"); may be empty
    std::string localeName;       // "de_CH", "en_US", ...
};

// From the environment (XKB_DEFAULT_LAYOUT / XKB_DEFAULT_VARIANT), else the system keyboard
// configuration (/etc/default/keyboard), and the system locale.
KeyboardAndLocale detectKeyboardAndLocale();

// The language of a first start: German for a German first keyboard layout (de, Austrian at,
// Swiss German ch) or, when no layout is known, for a German locale (de, de_CH, de_AT, ...);
// English otherwise.
lang::Language defaultLanguage(const KeyboardAndLocale& desktop);

} // namespace pv::app
