/*
 * Tests the HTML helpers: converting an HTML body to plain text, reading the charset a meta
 * element declares, and decoding named and numeric character references. The conversion cases form
 * one table of HTML snippets and their expected text, run in a loop; the reference routines are
 * checked step by step with a cursor into the input.
 */
#include "mail/message/HtmlText.h"

#include "mail/message/HtmlEntities.h"

#include <gtest/gtest.h>

namespace pv::message {
namespace {

// One row: a name for failures, the HTML input and the exact text htmlToText must return.
struct HtmlCase {
    const char* name;
    const char* html;
    const char* text;
};

// Rows fix the layout rules: runs of whitespace collapse to one blank outside pre, block elements
// end a line, paragraphs and headings leave one empty line, and six <br> between a and b still
// give only three line breaks. Links show their address in angle brackets unless it matches the
// text or is an anchor or a script; images give only their alt text.
const HtmlCase kHtmlCases[] = {
    {"tags go, text stays", "<p>Hello <b>bold</b> <i>world</i></p>", "Hello bold world"},
    {"blanks and line ends collapse", "a \n\t  b\r\nc", "a b c"},
    {"script and style content goes",
     "<style>p{}</style><script>if (a < b) alert('</p>')</script>text", "text"},
    {"the end tag of a script in any case", "<SCRIPT>x</sCrIpT >after", "after"},
    {"a script never closed hides the rest", "before<script>x", "before"},
    {"the title is no body text", "<head><title>Title</title></head><body>Body</body>", "Body"},
    {"comments and declarations go",
     "<!DOCTYPE html><?xml version=\"1.0\"?><!-- <p>hidden</p> -->shown<![if !mso]>!", "shown!"},
    {"named references", "&lt;&amp;&gt; &quot;&apos; &eacute;&Auml;&szlig; &euro;&hellip;&mdash;",
     "<&> \"' éÄß €…—"},
    {"a name without its \";\"", "&amp &copy 2026", "& © 2026"},
    {"numeric references", "&#65;&#x42;&#X263a;&#128075;", "AB☺👋"},
    {"numeric references to 128-159 mean windows-1252", "&#150;&#128;", "–€"},
    {"invalid numeric references", "&#0;&#xD800;&#x110000;",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"unknown references stay", "&nosuch; & &#; AT&T", "&nosuch; & &#; AT&T"},
    {"no-break spaces stay", "5&nbsp;&euro;", "5\xC2\xA0€"},
    {"a lone \"<\" is text", "a < b and c<3", "a < b and c<3"},
    {"block elements break lines", "<div>one</div><div>two</div>three", "one\ntwo\nthree"},
    {"paragraphs and headings leave an empty line", "<h1>Title</h1><p>One</p><p>Two</p>",
     "Title\n\nOne\n\nTwo"},
    {"each <br> breaks a line", "a<br>b<br/><br>c", "a\nb\n\nc"},
    {"no empty lines at either end", "<br><br><p>x</p><br><br>", "x"},
    {"at most two empty lines in a row", "a<br><br><br><br><br><br>b", "a\n\n\nb"},
    {"list items", "<ul><li>one<li>two</ul><ol><li>first</li><li>second</li></ol>",
     "- one\n- two\n1. first\n2. second"},
    {"nested lists indent", "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>", "- a\n  - b\n- c"},
    {"table cells stand apart, rows break",
     "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td>"
     "</tr></table>",
     "a b\nc"},
    {"preformatted text keeps its blanks and lines", "<pre>a  b\n  c</pre>d", "a  b\n  c\n\nd"},
    {"a link reads as text and address",
     "<a href=\"https://example.org/x?a=1&amp;b=2\">the shop</a>.",
     "the shop <https://example.org/x?a=1&b=2>."},
    {"a link whose text is its address", "<a href=\"https://example.org\">https://example.org</a>",
     "https://example.org"},
    {"a mail link to the address it shows",
     "<a href='mailto:a@b.example?subject=x'>a@b.example</a>", "a@b.example"},
    {"a link without text shows its address", "<a href=https://example.org/p><img src=x></a>",
     "https://example.org/p"},
    {"anchors and scripts are no addresses",
     "<a href=\"#top\">top</a> <a href=\"javascript:void(0)\">js</a> <a name=n>n</a>", "top js n"},
    {"a link never closed ends at the next", "<a href=\"http://a\">A <a href=\"http://b\">B",
     "A <http://a> B <http://b>"},
    {"an image reads as its alt text, and is never fetched",
     "<img src=\"https://tracker.example/p.gif\" alt=\"Logo\"> <img src=\"cid:x\">", "Logo"},
    {"quoted \">\" inside an attribute", "<a title=\"a>b\" href=\"http://x\">y</a>",
     "y <http://x>"},
    {"a tag never closed is dropped", "text<div class=\"x", "text"},
    {"UTF-8 passes", "<p>Grüße 你好</p>", "Grüße 你好"},
    {"empty", "", ""},
};

TEST(HtmlText, ReadsHtmlAsText) {
    for (const auto& c : kHtmlCases)
        EXPECT_EQ(htmlToText(c.html), c.text) << c.name;
}

struct MetaCase {
    const char* html;
    const char* charset;
};

// Only a charset declared in a meta element counts; charset= text in the body, or a meta element
// without one, gives empty.
const MetaCase kMetaCases[] = {
    {"<html><head><meta charset=\"koi8-r\"></head>", "koi8-r"},
    {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-2\">", "ISO-8859-2"},
    {"<meta name=\"viewport\" content=\"width=device-width\"><p>charset=utf-8</p>", ""},
    {"<p>no meta</p>", ""},
};

TEST(HtmlText, FindsTheCharsetOfAMetaElement) {
    for (const auto& c : kMetaCases)
        EXPECT_EQ(htmlMetaCharset(c.html), c.charset) << c.html;
}

TEST(HtmlText, ResolvesReferencesOneAtATime) {
    std::string out;
    // Position 2 is the '&' of "&amp;"; on success at moves past the ';' to 7, the 'b'.
    std::size_t at = 2;
    EXPECT_TRUE(appendCharacterReference("a &amp;b", at, out));
    EXPECT_EQ(out, "&");
    EXPECT_EQ(at, 7u);
    // On an unknown name the call returns false and leaves at where it was.
    at = 0;
    EXPECT_FALSE(appendCharacterReference("&zzz;", at, out));
    EXPECT_EQ(at, 0u);
    // resolveCharacterReferences applies the same decoding to a whole string, here one named and
    // one decimal reference.
    EXPECT_EQ(resolveCharacterReferences("x&lt;y&#33;"), "x<y!");
}

} // namespace
} // namespace pv::message
