/*
 * Typed access to the main window's settings. Each preference is a name paired with a fallback,
 * read through SettingsStore's typed readers and written back under the same name. windowBounds
 * and writeWindowBounds handle the five window values as one group. The language is the only value
 * kept as a code and converted on the way in and out.
 */
#include "app/Preferences.h"

#include "platform/SettingsStore.h"

namespace pv::app {
namespace {

// Pairs a settings name with the value returned when it is absent.
struct IntPreference {
    std::string_view name;
    int fallback;
};
struct BoolPreference {
    std::string_view name;
    bool fallback;
};

constexpr IntPreference kXPos{"XPos", 249};
constexpr IntPreference kYPos{"YPos", 114};
// Equal to minimumWidthWithLog, so a first start opens at the window's minimum width.
constexpr IntPreference kWidth{"Width", 787};
// The stored default is smaller than the window's minimum height, so a first start opens 501 high.
constexpr IntPreference kHeight{"Height", 114};
constexpr BoolPreference kShowLog{"ShowLog", true};
constexpr BoolPreference kDisconnect{"Disconnect", false};
constexpr BoolPreference kHeader{"Header", true};
// "0" keeps the header fetch to one command at a time even where the server could take more.
constexpr BoolPreference kPipelining{"Pipelining", true};
constexpr std::string_view kMailClientPath = "MC_Path"; // empty by default
constexpr std::string_view kLanguage = "Language";      // default from the keyboard layout

} // namespace

// Each of the five values falls back on its own, so one missing entry doesn't reset the others.
Preferences::WindowBounds Preferences::windowBounds() const {
    return {settings_.readInt(kXPos.name, kXPos.fallback),
            settings_.readInt(kYPos.name, kYPos.fallback),
            settings_.readInt(kWidth.name, kWidth.fallback),
            settings_.readInt(kHeight.name, kHeight.fallback),
            settings_.readBool(kShowLog.name, kShowLog.fallback)};
}

void Preferences::writeWindowBounds(const WindowBounds& bounds) {
    settings_.writeInt(kXPos.name, bounds.x);
    settings_.writeInt(kYPos.name, bounds.y);
    settings_.writeInt(kWidth.name, bounds.width);
    settings_.writeInt(kHeight.name, bounds.height);
    settings_.writeBool(kShowLog.name, bounds.showLog);
}

std::string Preferences::mailClientPath() const {
    return settings_.read(kMailClientPath);
}

void Preferences::writeMailClientPath(std::string_view path) {
    settings_.write(kMailClientPath, path);
}

bool Preferences::disconnectAfterDeleting() const {
    return settings_.readBool(kDisconnect.name, kDisconnect.fallback);
}

void Preferences::writeDisconnectAfterDeleting(bool on) {
    settings_.writeBool(kDisconnect.name, on);
}

bool Preferences::showHeader() const {
    return settings_.readBool(kHeader.name, kHeader.fallback);
}

void Preferences::writeShowHeader(bool on) {
    settings_.writeBool(kHeader.name, on);
}

bool Preferences::pipelining() const {
    return settings_.readBool(kPipelining.name, kPipelining.fallback);
}

// A missing entry and an empty one both give fallback; any other text goes through
// languageFromCode.
lang::Language Preferences::language(lang::Language fallback) const {
    const std::optional<std::string> stored = settings_.find(kLanguage);
    if (!stored || stored->empty())
        return fallback;
    return lang::languageFromCode(*stored);
}

void Preferences::writeLanguage(lang::Language language) {
    settings_.write(kLanguage, lang::languageCode(language));
}

} // namespace pv::app
