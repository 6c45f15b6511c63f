/*
 * Gives the message list's five column captions for a language, from two fixed arrays in column
 * order.
 */
#include "lang/ListColumnCaptions.h"

namespace pv::lang {

namespace {

constexpr std::array<std::string_view, kListColumnCount> kEnglish = {"Nr", "Size", "Date", "Sender",
                                                                     "Subject"};
constexpr std::array<std::string_view, kListColumnCount> kGerman = {"Nr", "Größe", "Datum",
                                                                    "Absender", "Betreff"};

} // namespace

// Only Ger gets the German array. The reference points at static data, so callers may keep it.
const std::array<std::string_view, kListColumnCount>& listColumnCaptions(Language language) {
    return language == Language::Ger ? kGerman : kEnglish;
}

} // namespace pv::lang
