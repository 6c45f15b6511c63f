#pragma once

#include <string>
#include <string_view>

namespace pv::message {

// The readable text of an HTML document, for a message that has no plain-text body. Tags and
// comments go, and so does the content of script, style, title and template elements; character
// references are resolved; blanks collapse outside <pre>. Block elements and <br> break lines,
// paragraphs and headings leave an empty line, list items start with "- " (or their number), table
// cells stand apart by a blank. A link reads as its text followed by its address in angle brackets,
// an image as its alt text: nothing is ever fetched. UTF-8 in and out; lines end with LF, and no
// empty line starts or ends the text.
std::string htmlToText(std::string_view html);

// The charset a <meta> element near the top of the document names, or empty.
std::string htmlMetaCharset(std::string_view html);

} // namespace pv::message
