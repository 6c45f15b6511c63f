#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace pv::platform::gui {

// The lines of a log that is never cleared, kept small. A fetch writes two lines a message, the
// same few texts again and again, most followed by a number ("-- Retrieving header #" 7): each
// distinct text is kept once, and a line is its text's index and its number, 8 bytes. A document
// holding the same lines as text needs some 100 bytes a line.
class LogLines {
public:
    // The index of the line's text, for callers that keep something per text (its width).
    std::uint32_t append(const QString& text);
    // A text followed directly by a number in decimal.
    std::uint32_t append(const QString& text, std::uint32_t number);

    qsizetype size() const { return static_cast<qsizetype>(lines_.size()); }
    QString line(qsizetype index) const;
    QStringList all() const;

    const QString& text(std::uint32_t textIndex) const { return texts_[textIndex]; }
    // The digits of the line's number, 0 for a line without one.
    int digitsOf(qsizetype index) const;
    std::uint32_t textOf(qsizetype index) const;

private:
    // The high bit of a line's text index says that it carries a number.
    static constexpr std::uint32_t kHasNumber = 0x8000'0000u;

    struct Line {
        std::uint32_t text;
        std::uint32_t number;
    };

    std::uint32_t intern(const QString& text);

    std::vector<Line> lines_;
    std::vector<QString> texts_;
    QHash<QString, std::uint32_t> indexOf_;
};

} // namespace pv::platform::gui
