#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pv::message {

using LineSpan = std::span<const std::string_view>;

// Removes bytes up to the blank (control characters and blanks) from both ends.
std::string_view Trim(std::string_view text);
// ASCII letters to upper case; other bytes stay.
std::string UpperCase(std::string text);

// The first header line, among the lines up to the first empty one (empty lines at the top are
// skipped), whose text begins with `name` in any letter case ("TO:" does not match "Reply-To:").
// Folded continuation lines are joined to it, trimmed, after one blank; between two encoded words
// the blank is left out, since RFC 2047 ignores it there.
std::optional<std::string> FindHeader(std::string_view name, LineSpan lines);
std::optional<std::string> FindHeader(std::string_view name, const std::vector<std::string>& lines);

// The text after the first occurrence of `name` (upper case) in `line`, in any letter case,
// trimmed and cut before its first ";": for headers that carry parameters. Empty when `name` does
// not occur.
std::string ExtractParam(std::string_view name, std::string_view line);
// The same without the cut at ";", for unstructured values such as Subject and From.
std::string ExtractText(std::string_view name, std::string_view line);

// The index of the first line after the header block and the blank lines that follow it.
std::size_t HeaderBlockEnd(LineSpan lines);
// Deletes the header block and the blank lines that follow it.
void StripHeader(std::vector<std::string>& lines);

// Rewrites a comma-separated address list as "name" <address> pairs joined by ", ".
std::string NormalizeAddressList(std::string_view text);
// The display name of one mailbox: without the <address>, the text of a (comment) when there is
// one, quotes removed, trimmed; enclosed in double quotes when `quote`.
std::string ExtractDisplayName(std::string_view text, bool quote);
// The address of one mailbox: comments removed, the text inside <> when present, trimmed;
// enclosed in "<" and ">" when `bracket`.
std::string ExtractAddress(std::string_view text, bool bracket);
std::string RemoveChar(std::string_view text, char c);

// "<PV.yyyy.mm.dd." + 16 random letters a-t + "@" + domain + ">".
std::string MakeMessageId(std::string_view domain);
// "--" + the boundary parameter of an unfolded Content-Type header line, or empty without one.
std::string GetBoundary(std::string_view contentTypeLine);
// "--_PV_bound_" + 12 random letters a-y.
std::string MakeBoundary();

} // namespace pv::message
