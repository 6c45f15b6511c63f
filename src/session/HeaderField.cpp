#include "session/HeaderField.h"

#include <algorithm>

namespace pv::session {

namespace {

constexpr std::size_t kValueWindow = 225;
constexpr std::size_t kDateWindow = 30;

bool isTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isTrimmed(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trimLeft(s);
    while (!s.empty() && isTrimmed(s.back()))
        s.remove_suffix(1);
    return s;
}

// Up to count characters starting at the 1-based position start; empty past the end.
std::string_view copyAt(std::string_view s, std::size_t start, std::size_t count) {
    if (start < 1)
        start = 1;
    if (start > s.size())
        return {};
    return s.substr(start - 1, count);
}

// 1-based position of the first header line whose field name ends with an upper-case label
// ("TO:" is found in "Delivered-To:" and "Reply-To:", "DATE:" in "Resent-Date:"), compared
// without regard to ASCII case; 0 when no field name ends so. Only field names count: the same
// letters inside a value (a DKIM signature's "h=From:To:Subject", a "mailto:" link) or on a
// folded continuation line are no header of that name.
std::size_t findLabel(std::string_view header, std::string_view label) {
    const std::string_view name = label.substr(0, label.size() - 1); // without the colon
    for (std::size_t start = 0; start < header.size();) {
        const std::size_t lineEnd = std::min(header.find('\n', start), header.size());
        const std::string_view line = header.substr(start, lineEnd - start);
        const std::size_t colon = line.find(':');
        if (!line.empty() && line.front() != ' ' && line.front() != '\t' &&
            colon != std::string_view::npos && colon >= name.size()) {
            const std::string_view field = line.substr(0, colon);
            const bool plainName = field.find_first_of(" \t") == std::string_view::npos;
            if (plainName && std::equal(name.begin(), name.end(), field.end() - name.size(),
                                        [](char l, char h) { return upperAscii(h) == l; }))
                return start + colon - name.size() + 1;
        }
        start = lineEnd + 1;
    }
    return 0;
}

// The part of v before its first CR LF, trimmed; a value without CR LF ran past the window (or
// past the end of the header), so it has no complete first line.
std::string_view firstLine(std::string_view v) {
    const auto end = v.find("\r\n");
    return end == std::string_view::npos ? std::string_view{} : trim(v.substr(0, end));
}

// The first line of the value that starts `offset` characters after the label at p.
std::string_view valueLine(std::string_view header, std::size_t p, std::size_t offset) {
    return firstLine(trim(copyAt(header, p + offset, kValueWindow)));
}

std::string dateField(std::string_view header) {
    const std::size_t p = findLabel(header, "DATE:");
    if (p == 0)
        return "---";
    std::string_view s = trim(copyAt(header, p, kDateWindow));
    // "Date: Mon, 07 Dec ..." has its comma 10th: skip label, weekday and comma; else the label.
    s = (s.size() >= 10 && s[9] == ',') ? copyAt(s, 12, 12) : copyAt(s, 7, 12);
    s = trimLeft(s);
    std::string result;
    if (s.size() >= 2 && s[1] == ' ')
        result.append("0").append(copyAt(s, 1, 10));
    else
        result = std::string(copyAt(s, 1, 11));
    return result.empty() ? "---" : result;
}

std::string senderField(std::string_view header) {
    const std::size_t p = findLabel(header, "FROM:");
    const std::string_view line = p == 0 ? std::string_view{} : valueLine(header, p, 6);
    return line.empty() ? "---" : std::string(line);
}

std::string recipientField(std::string_view header) {
    const std::size_t p = findLabel(header, "TO:");
    const std::string_view line = p == 0 ? std::string_view{} : valueLine(header, p, 3);
    return line.empty() ? "No recipient" : std::string(line);
}

std::string subjectField(std::string_view header) {
    const std::size_t p = findLabel(header, "SUBJECT:");
    if (p == 0)
        return "---";
    // An empty Subject lets the trimmed value run into the next header line, usually Date.
    const std::string_view line = valueLine(header, p, 8);
    return line.find("Date: ") != std::string_view::npos ? "---" : std::string(line);
}

// Adds one to a string of decimal digits, growing it on a carry out of the first digit.
void incrementDecimal(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string sizeField(std::string_view count) {
    if (count.empty())
        return {};
    if (!std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw SizeFormatError(count);
    const std::size_t digits = count.size();
    if (digits <= 3)
        return std::string(count) + " Byte";
    if (digits <= 6)
        return std::to_string((std::stoul(std::string(count)) + 500) / 1000) + " KByte";
    // Megabytes with one decimal, rounded half up on the ten-thousands digit. Done on the digit
    // text so that no count is too long for an integer.
    std::string tenths(count.substr(0, digits - 5));
    if (count[digits - 5] >= '5')
        incrementDecimal(tenths);
    const auto firstSignificant = std::min(tenths.find_first_not_of('0'), tenths.size() - 2);
    tenths.erase(0, firstSignificant);
    return tenths.substr(0, tenths.size() - 1) + "." + tenths.back() + " MByte";
}

} // namespace

SizeFormatError::SizeFormatError(std::string_view text)
    : std::runtime_error("Not a byte count: \"" + std::string(text) + "\"") {}

std::string HeaderField(std::string_view selector, std::string_view text) {
    if (selector == "ADate")
        return dateField(text);
    if (selector == "ASender")
        return senderField(text);
    if (selector == "ATo")
        return recipientField(text);
    if (selector == "ASubject")
        return subjectField(text);
    if (selector == "ASize")
        return sizeField(text);
    return {};
}

} // namespace pv::session
