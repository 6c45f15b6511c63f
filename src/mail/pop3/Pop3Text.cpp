/*
 * Parsers for POP3 reply text and connection settings, each working on a plain string and sharing
 * no state. Every number goes through one from_chars helper that needs the whole text read. An
 * all-digits check comes first wherever a sign or an empty text must not pass. Each caller then
 * falls back, returns nothing or throws, as its contract says.
 */
#include "mail/pop3/Pop3Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace pv::pop3 {

namespace {

// Bytes 0 to 32, so the space and the C0 controls; DEL and bytes above 127 count as text.
bool isBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Nothing unless from_chars reads the whole text and the value fits Number: "12a" stops early, and
// a value past the type's range reports an error.
template <class Number> std::optional<Number> parse(const std::string& text) {
    Number value{};
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// allDigits comes first because from_chars on int would take "-0"; there is no length limit, so
// "0010" gives 10.
std::optional<int> octet(const std::string& text) {
    if (!allDigits(text))
        return std::nullopt;
    const auto value = parse<int>(text);
    if (!value || *value > 255)
        return std::nullopt;
    return value;
}

} // namespace

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::optional<std::string> ParseIPAddress(const std::string& text) {
    // The first three parts end at their dot; the rest must be one number as a whole.
    std::string address;
    std::size_t start = 0;
    // Examples: "1.2.3" fails when part 2 finds no dot; "1.2.3.4.5" fails because the last part
    // "4.5" is not all digits; an empty part, as in "1..2.3", fails in octet.
    for (int part = 0; part < 4; ++part) {
        const auto dot = part < 3 ? text.find('.', start) : text.size();
        if (dot == std::string::npos)
            return std::nullopt;
        const auto value = octet(text.substr(start, dot - start));
        if (!value)
            return std::nullopt;
        if (part > 0)
            address += '.';
        address += std::to_string(*value);
        start = dot + 1;
    }
    return address;
}

std::string AfterFirstBlank(const std::string& replyText) {
    const auto blank = replyText.find(' ');
    return blank == std::string::npos ? replyText : replyText.substr(blank + 1);
}

std::string SizeAfterNumber(const std::string& replyText) {
    const auto blank = replyText.find(' ');
    if (blank == std::string::npos)
        return {};
    const auto start = blank + 1;
    // Only the digits right after the first blank count: with two blanks, as in "1  320", end
    // equals start and the result is empty.
    const auto end = replyText.find_first_not_of("0123456789", start);
    return replyText.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::uint16_t PortNumber(const std::string& text) {
    constexpr std::uint16_t standardPort = 110;
    if (!allDigits(text))
        return standardPort;
    const auto value = parse<std::uint32_t>(text);
    // A value of 0, one above 65535, and one past the uint32 range (which parse turns into
    // nothing) all give 110.
    if (!value || *value == 0 || *value > std::numeric_limits<std::uint16_t>::max())
        return standardPort;
    return static_cast<std::uint16_t>(*value);
}

std::int32_t ExtractNumber(const std::string& text, int word, std::int32_t fallback) {
    std::string rest;
    const auto trimmed = Trimmed(text);
    // Each CR LF pair becomes one blank, so a reply of several lines reads as a row of words; a
    // lone CR or LF stays as it is.
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        const bool lineEnd = trimmed.compare(i, 2, "\r\n") == 0;
        rest += lineEnd ? ' ' : trimmed[i];
        i += lineEnd ? 1 : 0;
    }
    for (int skipped = 1; skipped < word; ++skipped) {
        const auto blank = rest.find(' ');
        if (blank == std::string::npos)
            return fallback;
        // Trimmed drops the blanks that follow, so a run of blanks counts as one break between
        // words.
        rest = Trimmed(rest.substr(blank + 1));
    }
    rest = rest.substr(0, rest.find(' '));
    std::erase_if(rest, [](char c) { return c == '(' || c == ')' || c == '{' || c == '}'; });
    // from_chars accepts a leading "-" but not "+", so the plus is dropped here: "(+5)" gives 5.
    if (!rest.empty() && rest.front() == '+')
        rest.erase(0, 1);
    return parse<std::int32_t>(rest).value_or(fallback);
}

std::uint32_t ParseCount(const std::string& text) {
    if (allDigits(text))
        if (const auto value = parse<std::uint32_t>(text))
            return *value;
    throw std::invalid_argument("'" + text + "' is not a valid message count");
}

std::int64_t RoundedPercent(std::uint64_t done, std::int64_t total) {
    const auto whole = static_cast<std::uint64_t>(total);
    const auto scaled = done * 100;
    auto percent = scaled / whole;
    const auto remainder = scaled % whole;
    // Halves round to even: 1 of 8 gives 100 / 8 = 12 remainder 4, exactly half, and 12 is even,
    // so 12; 3 of 8 gives 37 remainder 4, and 37 is odd, so 38.
    if (remainder * 2 > whole || (remainder * 2 == whole && percent % 2 == 1))
        ++percent;
    return static_cast<std::int64_t>(percent);
}

bool HasCapability(const std::vector<std::string>& capabilities, const std::string& name) {
    const auto sameLetters = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    };
    for (const std::string& line : capabilities) {
        // The whole first word must match, so "SASL-IR" does not count as "SASL".
        const std::string word = line.substr(0, line.find(' '));
        if (word.size() == name.size() &&
            std::equal(word.begin(), word.end(), name.begin(), sameLetters))
            return true;
    }
    return false;
}

} // namespace pv::pop3
