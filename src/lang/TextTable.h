#pragma once

#include "lang/Language.h"

#include <string_view>
#include <type_traits>

namespace pv::lang {

// One text of a texts struct in both languages, side by side, so that a translation is read and
// changed beside the text it translates.
template <class T> struct TextRow {
    using Texts = T;
    std::string_view T::*text;
    std::string_view english;
    std::string_view german;
};

// The texts struct of a table of rows, every text in the language. Each language's struct is
// filled once, on first use.
template <const auto& table> const auto& textsOf(Language language) {
    using Texts = typename std::remove_cvref_t<decltype(table[0])>::Texts;
    const auto fill = [](Language wanted) {
        Texts texts;
        for (const TextRow<Texts>& row : table)
            texts.*row.text = wanted == Language::Ger ? row.german : row.english;
        return texts;
    };
    static const Texts english = fill(Language::Eng);
    static const Texts german = fill(Language::Ger);
    return language == Language::Ger ? german : english;
}

} // namespace pv::lang
