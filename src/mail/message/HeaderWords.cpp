/*
 * Decodes RFC 2047 encoded words into UTF-8: nextWord finds one word at a time, the word's B or Q
 * bytes collect in a pending buffer, and toUtf8 reads that buffer only when the charset changes or
 * plain text comes between words. The scan ends at the first "=?" that does not complete into a
 * word.
 */
#include "mail/message/HeaderWords.h"

#include "mail/message/Base64.h"
#include "mail/message/Charset.h"
#include "mail/message/QuotedPrintable.h"

#include <algorithm>
#include <optional>

namespace pv::message {
namespace {

struct EncodedWord {
    std::size_t start = 0; // of "=?"
    std::size_t end = 0;   // after "?="
    std::string_view charset;
    char letter = '\0';
    std::string_view encoded;
};

// The next complete encoded word from `from` on.
std::optional<EncodedWord> nextWord(std::string_view text, std::size_t from) {
    const std::size_t start = text.find("=?", from);
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = text.substr(start + 2);
    const std::size_t charsetEnd = rest.find('?');
    if (charsetEnd == std::string_view::npos)
        return std::nullopt;
    EncodedWord word;
    word.start = start;
    // RFC 2231 lets a language follow the charset: "UTF-8*de".
    word.charset = rest.substr(0, std::min(charsetEnd, rest.find('*')));
    // A missing letter stays '\0', which appendDecoded treats like any unknown encoding.
    word.letter = charsetEnd + 1 < rest.size() ? rest[charsetEnd + 1] : '\0';
    // The charset, the letter and the "?" after it go, whatever that last character is.
    rest.remove_prefix(std::min(rest.size(), charsetEnd + 3));
    const std::size_t wordEnd = rest.find("?=");
    // Without the closing "?=" no word is returned, so the caller stops looking even if a complete
    // word follows later.
    if (wordEnd == std::string_view::npos)
        return std::nullopt;
    word.encoded = rest.substr(0, wordEnd);
    // For "=?UTF-8?Q?a?=", rest "a?=" starts at offset 10, wordEnd is 1 and end is 13, the whole
    // length.
    word.end = static_cast<std::size_t>(rest.data() - text.data()) + wordEnd + 2;
    return word;
}

bool isBlanks(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Setting bit 0x20 on both sides lets ASCII letters match in either case.
bool sameCharset(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

void appendDecoded(const EncodedWord& word, std::string& out) {
    if (word.letter == 'Q' || word.letter == 'q')
        out += DecodeQuotedPrintable(word.encoded, QpForm::Header);
    else if (word.letter == 'B' || word.letter == 'b')
        out += decodeBase64(word.encoded);
}

} // namespace

std::string DecodeHeaderWords(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The bytes of adjacent words in one charset, waiting to be read together.
    std::string pending;
    std::string_view pendingCharset;
    auto flush = [&] {
        if (pending.empty())
            return;
        out += toUtf8(pending, pendingCharset);
        pending.clear();
    };
    std::size_t pos = 0;
    while (const auto word = nextWord(text, pos)) {
        const std::string_view between = text.substr(pos, word->start - pos);
        // The first word, or one after non-blank text, starts a new run; only blanks between two
        // words, or nothing at all, are dropped.
        if (pos == 0 || !isBlanks(between)) {
            flush();
            out += toUtf8(between);
        } else if (!sameCharset(word->charset, pendingCharset)) {
            flush();
        }
        pendingCharset = word->charset;
        appendDecoded(*word, pending);
        pos = word->end;
    }
    flush();
    out += toUtf8(text.substr(pos));
    return out;
}

} // namespace pv::message
