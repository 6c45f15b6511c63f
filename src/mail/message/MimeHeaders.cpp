/*
 * Reads and writes header text: it finds and unfolds a header among the lines, cuts its value from
 * the name, splits and rewrites address lists, and makes message ids and multipart boundaries.
 * Names are compared by upper-casing ASCII letters only, so they are expected in upper case.
 * Trimming treats every byte up to the blank as white space.
 */
#include "mail/message/MimeHeaders.h"

#include "mail/message/HeaderWords.h"
#include "mail/message/MimeParams.h"

#include <ctime>
#include <random>

namespace pv::message {
namespace {

bool isBlank(char c) {
    // Compared as unsigned, so bytes of 0x80 and up, as in UTF-8, are never blank.
    return static_cast<unsigned char>(c) <= ' ';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// `name` must already be upper case; a lower-case letter in it never matches.
bool startsWithUpper(std::string_view line, std::string_view name) {
    if (line.size() < name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (upper(line[i]) != name[i])
            return false;
    }
    return true;
}

// Position of `name` (upper case) in `text` compared in upper case, or npos.
std::size_t findUpper(std::string_view text, std::string_view name) {
    if (name.empty())
        return 0;
    for (std::size_t i = 0; i + name.size() <= text.size(); ++i) {
        if (upper(text[i]) == name[0] && startsWithUpper(text.substr(i), name))
            return i;
    }
    return std::string_view::npos;
}

// The views point into the strings of `lines` and are valid only while those stay unchanged.
std::vector<std::string_view> viewsOf(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

std::string randomLetters(int count, char last) {
    // There is one engine per thread, seeded once; `letter` draws from 'a' through `last`
    // inclusive.
    static thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> letter('a', last);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(letter(engine));
    return text;
}

// Quoted strings of an address list as (open, close) positions; a quote without a partner opens
// nothing.
std::vector<std::pair<std::size_t, std::size_t>> quotedSpans(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // Quotes pair in the order they appear: in `"a" "b` the first two form a span and the third
    // opens nothing.
    std::size_t open = text.find('"');
    while (open != std::string_view::npos) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos)
            break;
        spans.emplace_back(open, close);
        open = text.find('"', close + 1);
    }
    return spans;
}

} // namespace

std::string_view Trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        c = upper(c);
    return text;
}

std::optional<std::string> FindHeader(std::string_view name, LineSpan lines) {
    std::size_t i = 0;
    while (i < lines.size() && lines[i].empty())
        ++i;
    // The header block ends at the first line that is truly empty; unlike in HeaderBlockEnd, a
    // line of blanks does not end it here.
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        if (!startsWithUpper(lines[i], name))
            continue;
        std::string header(lines[i]);
        // Continuation lines start with a space or tab; lines holding only blanks add nothing.
        for (++i; i < lines.size() && (lines[i].starts_with(' ') || lines[i].starts_with('\t'));
             ++i) {
            const std::string_view more = Trim(lines[i]);
            if (more.empty())
                continue;
            if (!(header.ends_with("?=") && more.starts_with("=?")))
                header += ' ';
            header += more;
        }
        return header;
    }
    return std::nullopt;
}

std::optional<std::string> FindHeader(std::string_view name,
                                      const std::vector<std::string>& lines) {
    const auto views = viewsOf(lines);
    return FindHeader(name, views);
}

std::string ExtractText(std::string_view name, std::string_view line) {
    // This finds the first occurrence anywhere in the line: for "Reply-To: a" and "TO:" it is the
    // "To:" at 6. Lines found by FindHeader start with the name, so there it matches at 0.
    const std::size_t at = findUpper(line, name);
    if (at == std::string_view::npos)
        return {};
    return std::string(Trim(line.substr(at + name.size())));
}

std::string ExtractParam(std::string_view name, std::string_view line) {
    const std::string value = ExtractText(name, line);
    // Without a ";", find gives npos and the whole value stays; "text/plain; charset=x" gives
    // "text/plain".
    return std::string(Trim(std::string_view(value).substr(0, value.find(';'))));
}

std::size_t HeaderBlockEnd(LineSpan lines) {
    std::size_t i = 0;
    // Lines of blanks alone count as empty here. With no such line the whole span is header, and
    // its size is returned.
    while (i < lines.size() && !Trim(lines[i]).empty())
        ++i;
    while (i < lines.size() && Trim(lines[i]).empty())
        ++i;
    return i;
}

void StripHeader(std::vector<std::string>& lines) {
    const auto views = viewsOf(lines);
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(HeaderBlockEnd(views)));
}

std::string ExtractDisplayName(std::string_view text, bool quote) {
    std::string name(text);
    const std::size_t lt = name.find('<');
    const std::size_t gt = name.find('>');
    if (lt != std::string::npos && gt != std::string::npos && gt > lt)
        name.erase(lt, gt - lt + 1);
    const std::size_t open = name.find('(');
    const std::size_t close = name.find(')');
    // A comment, when present, replaces the name: "a@b (Ann)" gives Ann. A bare "<a@b>" leaves an
    // empty name, which becomes "" when quoted.
    if (open != std::string::npos && close != std::string::npos && close > open)
        name = name.substr(open + 1, close - open - 1);
    name = RemoveChar(RemoveChar(name, '"'), '\'');
    name = std::string(Trim(name));
    return quote ? '"' + name + '"' : name;
}

std::string ExtractAddress(std::string_view text, bool bracket) {
    // Comments go, each from a "(" through the first ")" after it; a "(" without one after it
    // ends the removal.
    std::string address;
    std::size_t pos = 0;
    for (;;) {
        // For "Ann (x) <a@b>" the comment goes, leaving "Ann  <a@b>", whose brackets then give
        // a@b.
        const std::size_t open = text.find('(', pos);
        const std::size_t close = open == std::string_view::npos ? open : text.find(')', open + 1);
        if (close == std::string_view::npos)
            break;
        address.append(text.substr(pos, open - pos));
        pos = close + 1;
    }
    address.append(text.substr(pos));
    std::string_view result = Trim(address);
    const std::size_t lt = result.find('<');
    const std::size_t gt = result.find('>');
    if (lt != std::string_view::npos && gt != std::string_view::npos && gt > lt)
        result = result.substr(lt + 1, gt - lt - 1);
    return bracket ? '<' + std::string(result) + '>' : std::string(result);
}

std::string NormalizeAddressList(std::string_view text) {
    // Commas inside a quoted display name do not separate mailboxes.
    const auto spans = quotedSpans(text);
    std::vector<std::string_view> pieces;
    std::size_t pieceStart = 0;
    std::size_t span = 0;
    // `span` moves forward with i past the spans that closed before it; a comma counts as quoted
    // when the current span opened before it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (span < spans.size() && spans[span].second < i)
            ++span;
        const bool quoted = span < spans.size() && spans[span].first < i;
        if (text[i] == ',' && !quoted) {
            pieces.push_back(text.substr(pieceStart, i - pieceStart));
            pieceStart = i + 1;
        }
    }
    pieces.push_back(text.substr(pieceStart));

    // For text without encoded words, "Doe, Ann" <a@b>, c@d comes out as "Doe, Ann" <a@b>, "c@d"
    // <c@d>: a bare address serves as its own name.
    std::string result;
    span = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const std::string_view piece = pieces[p];
        const std::size_t offset = std::size_t(piece.data() - text.data());
        // The address and a comment name are read with quoted strings taken out, so that a "<"
        // or "(" inside quotes does not count; a quoted display name is kept as the name.
        std::string unquoted;
        std::string_view quotedName;
        std::size_t pos = 0;
        // Each quoted span lies wholly inside one piece, since commas inside quotes did not split,
        // so the spans are taken in order across pieces without rescanning.
        for (; span < spans.size() && spans[span].first < offset + piece.size(); ++span) {
            const auto [open, close] = spans[span];
            unquoted.append(piece.substr(pos, open - offset - pos));
            if (quotedName.empty())
                quotedName = piece.substr(open - offset + 1, close - open - 1);
            pos = close - offset + 1;
        }
        unquoted.append(piece.substr(pos));
        std::string name = ExtractDisplayName(DecodeHeaderWords(unquoted), true);
        // A mailbox whose name was only quoted yields "" from the unquoted text, and its first
        // quoted string takes that place.
        if (name == "\"\"" && !quotedName.empty())
            name = '"' + std::string(Trim(DecodeHeaderWords(quotedName))) + '"';
        result += name + ' ' + ExtractAddress(unquoted, true);
        if (p + 1 < pieces.size())
            result += ", ";
    }
    return result;
}

std::string RemoveChar(std::string_view text, char c) {
    std::string result;
    result.reserve(text.size());
    for (const char x : text) {
        if (x != c)
            result += x;
    }
    return result;
}

std::string MakeMessageId(std::string_view domain) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    // "YYYY.MM.DD." is 11 characters, which fits the 16-byte buffer with its terminator; the date
    // is in local time.
    std::strftime(date, sizeof date, "%Y.%m.%d.", &local);
    return "<PV." + std::string(date) + randomLetters(16, 't') + '@' + std::string(domain) + '>';
}

std::string GetBoundary(std::string_view contentTypeLine) {
    const auto boundary = FindParam(contentTypeLine, "boundary");
    if (!boundary)
        return {};
    const std::string_view value = Trim(boundary->bytes);
    // The "--" prefix makes the result the delimiter line as it stands in the body; a blank value
    // counts as none.
    return value.empty() ? std::string() : "--" + std::string(value);
}

std::string MakeBoundary() {
    // The value already starts with "--", so FillRawMail's delimiter lines start with four dashes.
    return "--_PV_bound_" + randomLetters(12, 'y');
}

} // namespace pv::message
