/*
 * Converts an HTML body to plain text in one left-to-right pass. HtmlReader passes runs of text,
 * with character references resolved, to an HtmlTextWriter and turns each tag into writer calls
 * through startTag and endTag: breaks for block and paragraph elements, list markers, cell
 * spacing, image alt text and link addresses. Its own state is the cursor at_, the open link and a
 * stack of open lists. htmlMetaCharset separately finds a charset named in a meta tag near the top
 * of a document.
 */
#include "mail/message/HtmlText.h"

#include "mail/message/HtmlEntities.h"
#include "mail/message/HtmlTextWriter.h"
#include "mail/message/MimeHeaders.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pv::message {
namespace {

// Lists nested deeper than this are indented no further.
constexpr std::size_t kMaxListIndent = 8;
// A document names its charset near its top; the rest is not searched.
constexpr std::size_t kMetaWindow = 2048;

// Their content is skipped too, up to the matching end tag.
constexpr std::string_view kDroppedElements[] = {"script", "style", "title", "template"};
// Start and end tags of these request breakLine(2), those of the block elements below
// breakLine(1); a tag in neither list, unless handled by name, adds nothing.
constexpr std::string_view kParagraphElements[] = {"p",  "h1", "h2", "h3",        "h4",
                                                   "h5", "h6", "hr", "blockquote"};
constexpr std::string_view kBlockElements[] = {
    "address", "article",  "aside",      "caption", "center", "dd",    "details", "div",  "dl",
    "dt",      "fieldset", "figcaption", "figure",  "footer", "form",  "header",  "main", "nav",
    "section", "summary",  "table",      "tbody",   "tfoot",  "thead", "tr"};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameCharacter(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == ':' || c == '_';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

// word must already be lower case, since only the text side is lowered; every caller passes a
// lower-case literal or a lowered name.
bool startsWithIgnoringCase(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && std::equal(word.begin(), word.end(), text.begin(),
                                                    [](char w, char t) { return w == lower(t); });
}

std::size_t findIgnoringCase(std::string_view text, std::string_view word, std::size_t from) {
    for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
        if (startsWithIgnoringCase(text.substr(at), word))
            return at;
    }
    return std::string_view::npos;
}

template <std::size_t N> bool isOneOf(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

struct Attributes {
    std::string href;
    std::string alt;
};

// at_ only moves forward and is never reset, so one reader converts one document.
class HtmlReader {
public:
    explicit HtmlReader(std::string_view html) : html_(html) {}

    std::string run() {
        while (at_ < html_.size()) {
            const std::size_t tag = std::min(html_.find('<', at_), html_.size());
            writer_.text(resolveCharacterReferences(html_.substr(at_, tag - at_)));
            at_ = tag;
            if (at_ < html_.size())
                markup();
        }
        closeLink();
        return writer_.finish();
    }

private:
    // A tag, comment or declaration at at_, or a "<" that is text.
    void markup() {
        const std::string_view rest = html_.substr(at_);
        // The search for "-->" starts after "<!--", so "<!-->" does not close itself; an
        // unterminated comment hides the rest of the input.
        if (rest.starts_with("<!--")) {
            skipPast("-->", at_ + 4);
            return;
        }
        if (rest.starts_with("<!") || rest.starts_with("<?")) {
            skipPast(">", at_ + 2);
            return;
        }
        const bool closing = rest.starts_with("</");
        const std::size_t nameStart = at_ + (closing ? 2 : 1);
        // A "<" not followed by a letter, after an optional "/", is text: "a < b" keeps its "<".
        if (nameStart >= html_.size() || !isLetter(html_[nameStart])) {
            writer_.text("<");
            ++at_;
            return;
        }
        at_ = nameStart;
        while (at_ < html_.size() && isNameCharacter(html_[at_]))
            ++at_;
        const std::string name = lowerCase(html_.substr(nameStart, at_ - nameStart));
        if (closing) {
            skipPast(">", at_);
            endTag(name);
        } else {
            startTag(name, readAttributes());
        }
    }

    void skipPast(std::string_view token, std::size_t from) {
        const std::size_t found = html_.find(token, std::min(from, html_.size()));
        at_ = found == std::string_view::npos ? html_.size() : found + token.size();
    }

    void skipBlanks() {
        while (at_ < html_.size() && isSpace(html_[at_]))
            ++at_;
    }

    // The attributes up to and past the tag's ">"; only those the text uses are kept.
    Attributes readAttributes() {
        Attributes attributes;
        while (at_ < html_.size()) {
            // Blanks and "/" between attributes are skipped, so "<br/>" ends normally.
            while (at_ < html_.size() && (isSpace(html_[at_]) || html_[at_] == '/'))
                ++at_;
            if (at_ == html_.size())
                break;
            if (html_[at_] == '>') {
                ++at_;
                break;
            }
            // The first character is taken even when it is "=", so each pass advances.
            const std::size_t nameStart = at_++;
            while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '=' &&
                   html_[at_] != '>' && html_[at_] != '/')
                ++at_;
            const std::string name = lowerCase(html_.substr(nameStart, at_ - nameStart));
            skipBlanks();
            // An attribute without "=", such as "nowrap", has no value and is dropped.
            if (at_ == html_.size() || html_[at_] != '=')
                continue;
            ++at_;
            skipBlanks();
            const std::string value = resolveCharacterReferences(attributeValue());
            // A repeated href or alt keeps its last value.
            if (name == "href")
                attributes.href = value;
            else if (name == "alt")
                attributes.alt = value;
        }
        return attributes;
    }

    std::string_view attributeValue() {
        // A quoted value may hold ">" and blanks; without a closing quote it runs to the end of
        // the input.
        if (at_ < html_.size() && (html_[at_] == '"' || html_[at_] == '\'')) {
            const std::size_t start = at_ + 1;
            const std::size_t close = std::min(html_.find(html_[at_], start), html_.size());
            at_ = std::min(close + 1, html_.size());
            return html_.substr(start, close - start);
        }
        const std::size_t start = at_;
        while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '>')
            ++at_;
        return html_.substr(start, at_ - start);
    }

    // Moves to the end tag of an element whose content is not shown, or to the end.
    void skipContent(std::string_view name) {
        // Looks for "</" and the name in any case followed by a non-name character, so
        // "</scripts>" does not end a script. at_ stops on the "</" so markup() reads the end tag;
        // with none, the rest is skipped.
        std::size_t at = at_;
        while ((at = html_.find("</", at)) != std::string_view::npos) {
            const std::size_t after = at + 2 + name.size();
            if (startsWithIgnoringCase(html_.substr(at + 2), name) &&
                (after == html_.size() || !isNameCharacter(html_[after]))) {
                at_ = at;
                return;
            }
            at += 2;
        }
        at_ = html_.size();
    }

    void startTag(const std::string& name, const Attributes& attributes) {
        if (isOneOf(name, kDroppedElements)) {
            skipContent(name);
        } else if (name == "br") {
            writer_.addLineEnd();
        } else if (name == "a") {
            openLink(attributes.href);
        } else if (name == "img") {
            writer_.text(attributes.alt);
        } else if (name == "pre") {
            // preformatted counts open pre elements, so nested ones add up.
            writer_.breakLine(2);
            ++writer_.preformatted;
        } else if (name == "ul" || name == "ol") {
            writer_.breakLine(1);
            // For ol the entry is the last number used, starting at 0; -1 marks ul.
            lists_.push_back(name == "ol" ? 0 : -1);
        } else if (name == "li") {
            listItem();
        } else if (name == "td" || name == "th") {
            writer_.space();
        } else {
            blockBreak(name);
        }
    }

    void endTag(const std::string& name) {
        if (name == "a") {
            closeLink();
        } else if (name == "pre") {
            // Clamped so a stray </pre> cannot drive the count below zero.
            writer_.preformatted = std::max(0, writer_.preformatted - 1);
            writer_.breakLine(2);
        } else if (name == "ul" || name == "ol") {
            // A stray close with no open list is ignored; any close pops the innermost list
            // whatever its kind.
            if (!lists_.empty())
                lists_.pop_back();
            writer_.breakLine(1);
        } else {
            blockBreak(name);
        }
    }

    void blockBreak(std::string_view name) {
        if (isOneOf(name, kParagraphElements))
            writer_.breakLine(2);
        else if (isOneOf(name, kBlockElements))
            writer_.breakLine(1);
    }

    void listItem() {
        writer_.breakLine(1);
        // Depth is the nesting clamped to 1..kMaxListIndent, two spaces per level past the first.
        // An li in an ol inside a ul sees lists_ {-1, 0} and writes "  1.", then "  2."; outside
        // any list it writes "-".
        const std::size_t depth = std::min(std::max<std::size_t>(lists_.size(), 1), kMaxListIndent);
        std::string marker(2 * (depth - 1), ' ');
        if (!lists_.empty() && lists_.back() >= 0)
            marker += std::to_string(++lists_.back()) + ".";
        else
            marker += "-";
        writer_.word(marker);
        writer_.space();
    }

    void openLink(std::string_view href) {
        // An unclosed link is closed first, so links never nest.
        closeLink();
        // mailto: links keep only the address, without the scheme and any "?" query:
        // "mailto:x?subject=y" gives "x".
        std::string_view address = Trim(href);
        if (startsWithIgnoringCase(address, "mailto:"))
            address = address.substr(7, address.find('?') == std::string_view::npos
                                            ? std::string_view::npos
                                            : address.find('?') - 7);
        // Empty, in-page and javascript: links are not recorded, so their text appears without an
        // address.
        if (address.empty() || address.front() == '#' ||
            startsWithIgnoringCase(address, "javascript:"))
            return;
        // textStart is the writer's size now, so the link's text is whatever is written until
        // closeLink.
        link_ = Link{std::string(address), writer_.size()};
    }

    // The address follows the link's text unless the text already says it.
    void closeLink() {
        if (!link_)
            return;
        const std::string_view text = Trim(writer_.since(link_->textStart));
        // Text equal to the address adds nothing; <a href="/help">Help</a> gives "Help </help>"; a
        // link with no text, such as an image without alt, writes the address itself.
        if (text.empty()) {
            // A pending space is read before the address is written and requested again after it.
            const bool spaceAfter = writer_.spacePending();
            writer_.word(link_->address);
            if (spaceAfter)
                writer_.space();
        } else if (text != link_->address) {
            writer_.attach(" <" + link_->address + ">");
        }
        link_.reset();
    }

    struct Link {
        std::string address;
        std::size_t textStart = 0;
    };

    std::string_view html_;
    std::size_t at_ = 0;
    HtmlTextWriter writer_;
    std::optional<Link> link_;
    std::vector<int> lists_; // per open list: the last item number, or -1 when unnumbered
};

} // namespace

std::string htmlToText(std::string_view html) {
    return HtmlReader(html).run();
}

std::string htmlMetaCharset(std::string_view html) {
    // Only the first kMetaWindow bytes are searched; a meta tag crossing that limit is read only
    // up to it, and one without ">" runs to the limit.
    const std::string_view top = html.substr(0, kMetaWindow);
    for (std::size_t meta = findIgnoringCase(top, "<meta", 0); meta != std::string_view::npos;
         meta = findIgnoringCase(top, "<meta", meta + 5)) {
        const std::string_view tag = top.substr(meta, top.find('>', meta) - meta);
        // "charset" anywhere in the tag counts, so both the charset attribute and a
        // content="text/html; charset=..." value are found.
        std::size_t at = findIgnoringCase(tag, "charset", 0);
        if (at == std::string_view::npos)
            continue;
        at += 7;
        // Blanks, "=" and quotes are skipped; the name is letters, digits, "-", ":", "_" and ".",
        // so charset=iso-8859-1 gives "iso-8859-1".
        while (at < tag.size() &&
               (isSpace(tag[at]) || tag[at] == '=' || tag[at] == '"' || tag[at] == '\''))
            ++at;
        const std::size_t start = at;
        while (at < tag.size() && (isNameCharacter(tag[at]) || tag[at] == '.'))
            ++at;
        // With "charset" but no name after it, the next meta tag is tried.
        if (at > start)
            return std::string(tag.substr(start, at - start));
    }
    return {};
}

} // namespace pv::message
