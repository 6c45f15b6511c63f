#pragma once

#include "lang/Language.h"

#include <optional>
#include <span>
#include <string_view>

namespace pv::lang {

// The caption of a component in both languages, keyed by its name alone: a name that several
// windows use (grp_server, btn_tree_add, ...) reads the same in all of them. Six further keys
// ("form_email", ...) are dialog titles. "\r" marks where a caption breaks into two lines.
struct CaptionRow {
    std::string_view name;
    std::string_view english;
    std::string_view german;
};

std::span<const CaptionRow> captionTable();

// The caption of a component or dialog title; the menu separators "N1" to "N8" give "-" in
// either language. Nothing for a name the table does not hold: that component keeps its text.
std::optional<std::string_view> CaptionFor(Language language, std::string_view name);

} // namespace pv::lang
