#pragma once

#include <optional>
#include <string>
#include <string_view>

// The line format of the settings file: one value per line, "name=value". Values are byte strings
// and keep every byte; what a person could not read or what would break the line (control bytes,
// bytes that are not well-formed UTF-8, the backslash) is escaped as \\, \n, \r, \t or \xHH, so
// that printable text stays readable in the file. Names are escaped the same way, and so are a "="
// in a name and a "#" at its start, since "=" ends the name and "#" starts a comment line.
namespace pv::platform::settings_codec {

struct NameValue {
    std::string name;
    std::string value;
};

std::string escapeName(std::string_view name);
std::string escapeValue(std::string_view value);

// The bytes an escaped text stands for; nothing when it holds an escape we do not know.
std::optional<std::string> unescape(std::string_view text);

// "name=value" without the line end.
std::string formatLine(std::string_view name, std::string_view value);

// The value a line holds; nothing for a comment, a blank line or a line we cannot read. A CR at
// the end (the file was saved by an editor with CR LF line ends) is ignored: ours are escaped.
std::optional<NameValue> parseLine(std::string_view line);

} // namespace pv::platform::settings_codec
