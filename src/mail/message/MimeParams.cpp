/*
 * Finds one parameter of a structured header line and gives its value as bytes or UTF-8 text.
 * ParamScanner walks the line after the colon and the first token, yielding each attribute=value
 * with quotes and backslash escapes resolved. splitAttribute sorts each attribute into plain,
 * extended ("name*") or a numbered section ("name*N", "name*N*"). FindParam keeps the first plain
 * value, the first extended value and every section of the matching name, then prefers the
 * extended value, then the joined sections, then the plain one. Extended text is percent-decoded,
 * and ParamText converts it by the charset its first value names.
 */
#include "mail/message/MimeParams.h"

#include "mail/message/Charset.h"
#include "mail/message/HeaderWords.h"
#include "platform/HexDigit.h"

#include <algorithm>
#include <vector>

namespace pv::message {
namespace {

// A section number longer than this is none a mailer wrote (and would overflow).
constexpr std::size_t kMaxSectionDigits = 4;

bool isBlank(char c) {
    // CR and LF are skipped like blanks, so a line that still holds its line breaks scans the same
    // way.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded, and the four-iterator std::equal is false when the lengths
    // differ, so "name" never matches "filename".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// One "attribute=value" as written; `section` is -1 without a "*N".
struct RawParam {
    std::string_view name;
    int section = -1;
    bool extended = false;
    std::string value;
};

// Splits "name", "name*", "name*N" and "name*N*"; false for anything else with a "*".
bool splitAttribute(std::string_view attribute, RawParam& param) {
    const std::size_t star = attribute.find('*');
    param.name = attribute.substr(0, star);
    if (star == std::string_view::npos)
        return true;
    std::string_view rest = attribute.substr(star + 1);
    // A trailing "*" marks the extended form; "name*" alone leaves rest empty, so it is extended
    // with section still -1.
    if (rest.ends_with('*') || rest.empty()) {
        param.extended = true;
        if (!rest.empty())
            rest.remove_suffix(1);
    }
    if (rest.empty())
        return true;
    // An attribute such as "name*12345" or "name*1a" is refused, and next() then passes over its
    // value.
    if (rest.size() > kMaxSectionDigits ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Example: "filename*12*" leaves rest "12" once its star is removed, giving section 12 with
    // extended set.
    param.section = 0;
    for (const char c : rest)
        param.section = param.section * 10 + (c - '0');
    return true;
}

class ParamScanner {
public:
    explicit ParamScanner(std::string_view line) : line_(line) {
        // The parameters follow the value's first token, the type or the disposition, even
        // without the ";" that should end it; a value that starts with a parameter has none.
        const std::size_t colon = line_.find(':');
        at_ = colon == std::string_view::npos ? 0 : colon + 1;
        skipBlanks();
        const std::size_t start = at_;
        while (at_ < line_.size() && line_[at_] != ';' && !isBlank(line_[at_]))
            ++at_;
        // Example: in "Content-Type: text/plain; charset=x" the token "text/plain" is skipped; in
        // "Content-Type: charset=x" the token holds "=", so scanning starts at it.
        if (line_.substr(start, at_ - start).find('=') != std::string_view::npos)
            at_ = start;
    }

    // The next "attribute=value"; text that is none is passed over.
    std::optional<RawParam> next() {
        for (;;) {
            while (at_ < line_.size() && (line_[at_] == ';' || isBlank(line_[at_])))
                ++at_;
            if (at_ == line_.size())
                return std::nullopt;
            const std::size_t start = at_;
            while (at_ < line_.size() && line_[at_] != '=' && line_[at_] != ';' &&
                   !isBlank(line_[at_]))
                ++at_;
            RawParam param;
            // The value is read even for a refused attribute, so the scan resumes after a quoted
            // string rather than at a ";" inside it.
            const bool named = splitAttribute(line_.substr(start, at_ - start), param);
            skipBlanks();
            if (at_ < line_.size() && line_[at_] == '=') {
                ++at_;
                skipBlanks();
                param.value = value();
                if (named)
                    return param;
            }
            // Reached for an attribute without "=" after it or one that splitAttribute refused;
            // the scan goes on at the next ";".
            skipToSemicolon();
        }
    }

private:
    void skipBlanks() {
        while (at_ < line_.size() && isBlank(line_[at_]))
            ++at_;
    }

    void skipToSemicolon() {
        const std::size_t semicolon = line_.find(';', at_);
        at_ = semicolon == std::string_view::npos ? line_.size() : semicolon;
    }

    // A quoted string (an unclosed one runs to the end), or the text up to ";", trimmed.
    std::string value() {
        std::string text;
        if (at_ < line_.size() && line_[at_] == '"') {
            for (++at_; at_ < line_.size() && line_[at_] != '"'; ++at_) {
                // A backslash takes the next character as it is, so an escaped quote does not end
                // the string; a backslash as the last character is kept.
                if (line_[at_] == '\\' && at_ + 1 < line_.size())
                    ++at_;
                text += line_[at_];
            }
            // Text between the closing quote and the next ";" is dropped.
            skipToSemicolon();
            return text;
        }
        const std::size_t start = at_;
        skipToSemicolon();
        std::string_view token = line_.substr(start, at_ - start);
        // Leading blanks were skipped before value() was called; only trailing ones go here, and
        // blanks inside stay.
        while (!token.empty() && isBlank(token.back()))
            token.remove_suffix(1);
        return std::string(token);
    }

    std::string_view line_;
    std::size_t at_ = 0;
};

std::string percentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the "%"; "a%4", or a "%" without two hex digits, is copied as
        // it stands. Example: "%41" becomes the one byte 0x41.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = platform::hexDigit(text[i + 1]);
            const int low = platform::hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

// The first extended value: "charset'language'text"; without both quotes all of it is text.
void readExtendedStart(std::string_view value, MimeParam& param) {
    const std::size_t first = value.find('\'');
    const std::size_t second =
        first == std::string_view::npos ? first : value.find('\'', first + 1);
    // Example: "UTF-8'en'%41" gives charset "UTF-8" and text "%41", decoded to "A"; the language
    // between the quotes is dropped.
    if (second != std::string_view::npos) {
        param.charset = std::string(value.substr(0, first));
        value.remove_prefix(second + 1);
    }
    param.bytes += percentDecoded(value);
}

MimeParam joinSections(std::vector<RawParam>& sections) {
    // The stable sort keeps equal section numbers in line order, so the skip below keeps the first
    // duplicate; missing numbers leave no gap, "*0" and "*2" simply join.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const RawParam& a, const RawParam& b) { return a.section < b.section; });
    MimeParam param;
    // One extended section makes the whole value extended, so ParamText converts it by the
    // charset, which only an extended section 0 can set.
    param.extended = std::any_of(sections.begin(), sections.end(),
                                 [](const RawParam& section) { return section.extended; });
    int last = -1;
    for (const RawParam& section : sections) {
        if (section.section == last)
            continue; // a repeated section counts once
        last = section.section;
        if (section.section == 0 && section.extended)
            readExtendedStart(section.value, param);
        else
            param.bytes += section.extended ? percentDecoded(section.value) : section.value;
    }
    return param;
}

} // namespace

std::optional<MimeParam> FindParam(std::string_view headerLine, std::string_view attribute) {
    ParamScanner scanner(headerLine);
    std::optional<MimeParam> plain;
    std::optional<MimeParam> extended;
    std::vector<RawParam> sections;
    // Every matching name is gathered before choosing, because the extended form may come after
    // the plain one.
    while (auto param = scanner.next()) {
        if (!equalsIgnoringCase(param->name, attribute))
            continue;
        if (param->section >= 0) {
            sections.push_back(std::move(*param));
        } else if (param->extended && !extended) {
            extended.emplace();
            extended->extended = true;
            readExtendedStart(param->value, *extended);
        } else if (!param->extended && !plain) {
            plain = MimeParam{std::move(param->value), {}, false};
        }
    }
    // A later unsectioned duplicate of either form was ignored above; only the first of each
    // counts here.
    if (extended)
        return extended;
    if (!sections.empty())
        return joinSections(sections);
    return plain;
}

std::string ParamText(std::string_view headerLine, std::string_view attribute) {
    const auto param = FindParam(headerLine, attribute);
    if (!param)
        return {};
    // Extended bytes are converted from their declared charset; plain bytes go through
    // DecodeHeaderWords for their encoded words.
    return param->extended ? toUtf8(param->bytes, param->charset) : DecodeHeaderWords(param->bytes);
}

} // namespace pv::message
