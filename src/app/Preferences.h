#pragma once

#include "lang/Language.h"

#include <string>
#include <string_view>

namespace pv::platform {
class SettingsStore;
}

namespace pv::app {

// The main window's preferences in the settings store: every name with its default in one table
// (Preferences.cpp). Integers read back their default when the text is not a number; Booleans are
// written "0"/"1" and any non-zero number reads as true.
class Preferences {
public:
    explicit Preferences(platform::SettingsStore& settings) : settings_(settings) {}

    struct WindowBounds {
        int x, y, width, height;
        bool showLog;
    };
    WindowBounds windowBounds() const;
    void writeWindowBounds(const WindowBounds& bounds);

    std::string mailClientPath() const;
    void writeMailClientPath(std::string_view path);

    bool disconnectAfterDeleting() const;
    void writeDisconnectAfterDeleting(bool on);
    bool showHeader() const;
    void writeShowHeader(bool on);

    // Whether commands may be sent ahead of their replies to a server that allows it; no switch
    // in the window, only the setting "Pipelining".
    bool pipelining() const;

    // The stored language, or the given default when none (or an unknown code) is stored.
    lang::Language language(lang::Language fallback) const;
    void writeLanguage(lang::Language language);

private:
    platform::SettingsStore& settings_;
};

} // namespace pv::app
