/*
 * Resolves HTML character references to UTF-8. Named references look up a map built once from a
 * Latin-1 table, whose index gives the code, and from a list of other names; numeric references
 * are parsed digit by digit. appendCharacterReference moves the cursor only on success, and
 * resolveCharacterReferences keeps a literal "&" wherever it fails.
 */
#include "mail/message/HtmlEntities.h"

#include "mail/message/Charset.h"
#include "platform/HexDigit.h"

#include <cstdint>
#include <unordered_map>

namespace pv::message {
namespace {

// The HTML 4 names of U+00A0 to U+00FF, in code order.
constexpr const char* kLatin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The name is matched case-sensitively, like the Latin-1 names.
struct NamedCharacter {
    const char* name;
    char32_t code;
};

// The markup characters, typography and the symbols that mail templates use.
constexpr NamedCharacter kOtherNames[] = {
    {"quot", 0x22},     {"amp", 0x26},      {"apos", 0x27},     {"lt", 0x3C},
    {"gt", 0x3E},       {"OElig", 0x152},   {"oelig", 0x153},   {"Scaron", 0x160},
    {"scaron", 0x161},  {"Yuml", 0x178},    {"fnof", 0x192},    {"circ", 0x2C6},
    {"tilde", 0x2DC},   {"ensp", 0x2002},   {"emsp", 0x2003},   {"thinsp", 0x2009},
    {"zwnj", 0x200C},   {"zwj", 0x200D},    {"lrm", 0x200E},    {"rlm", 0x200F},
    {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"sbquo", 0x201A},  {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E},
    {"dagger", 0x2020}, {"Dagger", 0x2021}, {"bull", 0x2022},   {"hellip", 0x2026},
    {"permil", 0x2030}, {"prime", 0x2032},  {"Prime", 0x2033},  {"lsaquo", 0x2039},
    {"rsaquo", 0x203A}, {"euro", 0x20AC},   {"trade", 0x2122},  {"larr", 0x2190},
    {"uarr", 0x2191},   {"rarr", 0x2192},   {"darr", 0x2193},   {"harr", 0x2194},
    {"minus", 0x2212},  {"infin", 0x221E},  {"ne", 0x2260},     {"le", 0x2264},
    {"ge", 0x2265},     {"loz", 0x25CA},    {"spades", 0x2660}, {"clubs", 0x2663},
    {"hearts", 0x2665}, {"diams", 0x2666},  {"check", 0x2713},
};

// Longer than any name above; a longer run of letters is no reference.
constexpr std::size_t kMaxNameLength = 8;
// Enough digits for U+10FFFF; more are no reference we resolve.
constexpr std::size_t kMaxDigits = 8;

// Built on first use; the keys view string literals, so they stay valid. Index i of the Latin-1
// table maps to U+00A0 + i, e.g. "eacute" at 73 gives U+00E9.
const std::unordered_map<std::string_view, char32_t>& namedCharacters() {
    static const auto table = [] {
        std::unordered_map<std::string_view, char32_t> names;
        for (std::size_t i = 0; i < std::size(kLatin1Names); ++i)
            names.emplace(kLatin1Names[i], char32_t(0xA0 + i));
        for (const NamedCharacter& named : kOtherNames)
            names.emplace(named.name, named.code);
        return names;
    }();
    return table;
}

bool isAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Codes 128 to 159 are read as that byte in windows-1252 rather than as C1 controls; zero gives
// U+FFFD, and so do surrogates and values past U+10FFFF through appendUtf8.
void appendNumbered(std::uint32_t code, std::string& out) {
    if (code >= 0x80 && code <= 0x9F)
        out += toUtf8(std::string(1, static_cast<char>(code)), "windows-1252");
    else
        appendUtf8(out, code == 0 ? char32_t(0xFFFD) : char32_t(code));
}

// At most kMaxDigits digits are read, so the value fits in 32 bits in either base. "&#123456789;"
// reads 12345678, appends U+FFFD and stops before the 9, leaving "9;" as text.
bool appendNumeric(std::string_view text, std::size_t& at, std::string& out) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex)
        ++i;
    const std::size_t first = i;
    std::uint32_t code = 0;
    for (; i < text.size() && i - first < kMaxDigits; ++i) {
        const int digit = hex ? platform::hexDigit(text[i])
                              : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0)
            break;
        code = code * (hex ? 16 : 10) + std::uint32_t(digit);
    }
    // "&#;" or "&#x;" has no digits and is no reference.
    if (i == first)
        return false;
    appendNumbered(code, out);
    // The ";" is taken when present and never required.
    at = i < text.size() && text[i] == ';' ? i + 1 : i;
    return true;
}

} // namespace

// An "&" at the very end starts no reference.
bool appendCharacterReference(std::string_view text, std::size_t& at, std::string& out) {
    if (at + 1 >= text.size())
        return false;
    if (text[at + 1] == '#')
        return appendNumeric(text, at, out);
    std::size_t end = at + 1;
    while (end < text.size() && end - at <= kMaxNameLength && isAlphanumeric(text[end]))
        ++end;
    const auto found = namedCharacters().find(text.substr(at + 1, end - at - 1));
    if (found == namedCharacters().end())
        return false;
    appendUtf8(out, found->second);
    at = end < text.size() && text[end] == ';' ? end + 1 : end;
    return true;
}

std::string resolveCharacterReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        // Copies the plain text up to the next "&", or all the rest when there is none.
        out.append(text.substr(at, amp == std::string_view::npos ? amp : amp - at));
        if (amp == std::string_view::npos)
            break;
        at = amp;
        // On failure the "&" is kept and scanning goes on at the next character, so "&#x;" comes
        // out unchanged.
        if (!appendCharacterReference(text, at, out)) {
            out += '&';
            ++at;
        }
    }
    return out;
}

} // namespace pv::message
