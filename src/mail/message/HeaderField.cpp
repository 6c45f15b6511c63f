#include "mail/message/HeaderField.h"

#include "mail/message/Lines.h"
#include "mail/message/MimeHeaders.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace pv::message {

namespace {

constexpr std::size_t kValueWindow = 225;
constexpr std::size_t kDateWindow = 30;

bool isTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isTrimmed(s.front()))
        s.remove_prefix(1);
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

// The value of the labelled field, leaving out `skip` more characters after the label, trimmed.
// Empty when the field is missing or empty, or when the unfolded value is longer than a row text
// may be. The field is the first header line whose field name is the label, in any letter case,
// with its folded continuation lines joined the way the message parser joins them. The name must
// match whole: "To" is not Delivered-To or X-Original-To, which delivery puts above the To line in
// nearly every message. The same letters inside a value or on a continuation line are no field of
// that name.
std::string fieldValue(LineSpan lines, std::string_view label, std::size_t skip) {
    const auto field = FindHeader(label, lines);
    const std::size_t start = label.size() + skip;
    if (!field || field->size() < start)
        return {};
    const std::string_view value = Trim(std::string_view(*field).substr(start));
    return value.size() > kValueWindow ? std::string() : std::string(value);
}

std::string dateField(LineSpan lines) {
    const auto field = FindHeader("DATE:", lines);
    if (!field)
        return "---";
    std::string_view s = Trim(copyAt(*field, 1, kDateWindow));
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

std::string orPlaceholder(std::string value, const char* placeholder) {
    return value.empty() ? placeholder : value;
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

HeaderFields::HeaderFields(std::string_view header) : lines_(splitLineViews(header)) {}

std::string HeaderFields::get(std::string_view selector) const {
    if (selector == "ADate")
        return dateField(lines_);
    // The sender skips one character more after its label, normally the blank.
    if (selector == "ASender")
        return orPlaceholder(fieldValue(lines_, "FROM:", 1), "---");
    if (selector == "ATo")
        return orPlaceholder(fieldValue(lines_, "TO:", 0), "No recipient");
    if (selector == "ASubject")
        return orPlaceholder(fieldValue(lines_, "SUBJECT:", 0), "---");
    return {};
}

std::string HeaderField(std::string_view selector, std::string_view text) {
    if (selector == "ASize")
        return sizeField(text);
    return HeaderFields(text).get(selector);
}

} // namespace pv::message
