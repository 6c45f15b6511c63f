#pragma once

#include <string>
#include <string_view>

namespace pv::message {

// Resolves the character reference that starts at text[at] (an "&"): numeric ("&#233;",
// "&#xE9;") or one of the named ones of HTML 4 ("&eacute;", "&hellip;"), the ";" optional.
// Appends its character in UTF-8 to `out`, moves `at` past it and returns true; returns false,
// changing nothing, when no reference starts there. Numeric references to 128-159 mean the
// windows-1252 characters, as in browsers; invalid ones give U+FFFD.
bool appendCharacterReference(std::string_view text, std::size_t& at, std::string& out);

// The text with its character references resolved.
std::string resolveCharacterReferences(std::string_view text);

} // namespace pv::message
