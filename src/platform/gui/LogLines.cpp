/*
 * Stores log lines as an index into a table of distinct texts plus an optional number, so a text
 * logged thousands of times is held once. Each append interns its text through indexOf_ and
 * texts_, then pushes a Line whose high bit marks that a number follows. line, textOf and digitsOf
 * strip or test that bit on the way out, and every index they take must lie below size().
 */
#include "platform/gui/LogLines.h"

#include <stdexcept>

namespace pv::platform::gui {

namespace {

// Counts digits by repeated division by ten: 0 and 7 give 1, 42 gives 2, and 4294967295 gives 10.
int decimalDigits(std::uint32_t number) {
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

std::uint32_t LogLines::intern(const QString& text) {
    const auto found = indexOf_.constFind(text);
    if (found != indexOf_.cend())
        return found.value();
    // The new index is the count of texts so far, and it must stay below kHasNumber or it would
    // collide with the flag bit; the throw comes before anything is stored, so the tables stay
    // consistent.
    const auto index = static_cast<std::uint32_t>(texts_.size());
    if (index >= kHasNumber)
        throw std::length_error("too many distinct log texts");
    texts_.push_back(text);
    indexOf_.insert(text, index);
    return index;
}

std::uint32_t LogLines::append(const QString& text) {
    const std::uint32_t index = intern(text);
    lines_.push_back({index, 0});
    return index;
}

std::uint32_t LogLines::append(const QString& text, std::uint32_t number) {
    const std::uint32_t index = intern(text);
    // Text index 3 with a number is stored as 0x80000003, with the number in the second field.
    lines_.push_back({index | kHasNumber, number});
    return index;
}

std::uint32_t LogLines::textOf(qsizetype index) const {
    return lines_[static_cast<std::size_t>(index)].text & ~kHasNumber;
}

int LogLines::digitsOf(qsizetype index) const {
    const Line& line = lines_[static_cast<std::size_t>(index)];
    return (line.text & kHasNumber) != 0 ? decimalDigits(line.number) : 0;
}

QString LogLines::line(qsizetype index) const {
    const Line& line = lines_[static_cast<std::size_t>(index)];
    const QString& text = texts_[line.text & ~kHasNumber];
    if ((line.text & kHasNumber) == 0)
        return text;
    // No separator is added: "-- Retrieving header #" and 7 give "-- Retrieving header #7".
    return text + QString::number(line.number);
}

QStringList LogLines::all() const {
    QStringList lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append(line(i));
    return lines;
}

} // namespace pv::platform::gui
