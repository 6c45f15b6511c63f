/*
 * Chooses the language of a first start from the keyboard layout and falls back to the locale.
 * detectKeyboardAndLocale collects raw strings: the XKB environment variables, else the keyboard
 * configuration file, plus Qt's system locale name. defaultLanguage looks only at the first
 * comma-separated item of layouts and variants, and a known first layout always decides before the
 * locale is consulted.
 */
#include "app/DefaultLanguage.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cstdlib>

namespace pv::app {
namespace {

// Takes text up to the first comma (all of it when there is none) and trims blanks and quotes.
// Example: "\"de\", us" gives "de"; an item made only of blanks or quotes gives "".
std::string firstItem(const std::string& list) {
    const std::size_t comma = list.find(',');
    std::string item = list.substr(0, comma);
    const std::size_t start = item.find_first_not_of(" \t\"'");
    const std::size_t end = item.find_last_not_of(" \t\"'");
    return start == std::string::npos ? std::string() : item.substr(start, end - start + 1);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Debian-style XKBLAYOUT="de" lines.
std::string keyboardFileValue(const QString& text, const char* key) {
    // MultilineOption lets ^ match at every line start; the first matching line wins, quotes are
    // optional and the value stops at a quote or line end. Example: XKBLAYOUT="de,us" captures
    // de,us.
    const QRegularExpression line(QString("^\\s*%1\\s*=\\s*\"?([^\"\\n]*)\"?").arg(key),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    return match.hasMatch() ? match.captured(1).trimmed().toStdString() : std::string();
}

} // namespace

KeyboardAndLocale detectKeyboardAndLocale() {
    KeyboardAndLocale desktop;
    desktop.keyboardLayouts = environment("XKB_DEFAULT_LAYOUT");
    desktop.keyboardVariants = environment("XKB_DEFAULT_VARIANT");
    // The file is read only when the environment gives no layout; a layout from the environment
    // keeps the environment's variant even when that is empty.
    if (desktop.keyboardLayouts.empty()) {
        QFile file("/etc/default/keyboard");
        if (file.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(file.readAll());
            desktop.keyboardLayouts = keyboardFileValue(text, "XKBLAYOUT");
            desktop.keyboardVariants = keyboardFileValue(text, "XKBVARIANT");
        }
    }
    desktop.localeName = QLocale::system().name().toStdString();
    return desktop;
}

lang::Language defaultLanguage(const KeyboardAndLocale& desktop) {
    const std::string layout = firstItem(desktop.keyboardLayouts);
    if (!layout.empty()) {
        const std::string variant = firstItem(desktop.keyboardVariants);
        // The Swiss layout is Swiss German unless a French variant is chosen.
        const bool swissGerman = layout == "ch" && variant.rfind("fr", 0) != 0;
        const bool german = layout == "de" || layout == "at" || swissGerman;
        return german ? lang::Language::Ger : lang::Language::Eng;
    }
    const std::string& locale = desktop.localeName;
    // "de", "de_CH" and "de-AT" count as German; "dev" does not, and an empty name gives English.
    const bool germanLocale =
        locale.rfind("de", 0) == 0 && (locale.size() == 2 || locale[2] == '_' || locale[2] == '-');
    return germanLocale ? lang::Language::Ger : lang::Language::Eng;
}

} // namespace pv::app
