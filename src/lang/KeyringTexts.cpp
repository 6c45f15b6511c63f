/*
 * Supplies the keyring log lines in English or German. Each row pairs a KeyringTexts member with
 * both wordings, one row per member in the struct's order, and keyringTexts returns what textsOf
 * builds from them for the language. Every line starts with "-- " and ends with ":", so the
 * entry's key and the keyring's reason can follow directly.
 */
#include "lang/KeyringTexts.h"

#include "lang/TextTable.h"

namespace pv::lang {

namespace {

// clang-format off
constexpr TextRow<KeyringTexts> kKeyringTextTable[] = {
    {&KeyringTexts::notRead,
     "-- The keyring did not give the password; it is asked for instead:",
     "-- Der Schlüsselbund hat das Passwort nicht herausgegeben; es wird stattdessen abgefragt:"},
    {&KeyringTexts::notStored,
     "-- The keyring did not take the password; it is kept in the settings, scrambled:",
     "-- Der Schlüsselbund hat das Passwort nicht angenommen; es bleibt verschleiert in den "
     "Einstellungen:"},
    {&KeyringTexts::notRemoved,
     "-- The keyring did not remove the password:",
     "-- Der Schlüsselbund hat das Passwort nicht entfernt:"},
};
// clang-format on

} // namespace

const KeyringTexts& keyringTexts(Language language) {
    return textsOf<kKeyringTextTable>(language);
}

} // namespace pv::lang
