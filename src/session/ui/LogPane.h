#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string_view>

class QPlainTextEdit;

namespace pv::session {

class MainControls;

// The log pane memo_log: one line per progress step, protocol error and result. It is never
// cleared while the program runs.
class LogPane {
public:
    explicit LogPane(const MainControls& controls);

    void append(const QString& line);
    void append(std::string_view line);
    // A text followed directly by a number ("-- Retrieving header #" 7).
    void append(std::string_view text, std::uint32_t number);

    // While held, lines are collected and written by flush(), many at once: one line at a time,
    // a fetch of thousands of headers spends its time laying out the pane.
    void hold(bool on);
    void flush();

private:
    static constexpr qsizetype kLinesPerParagraph = 64;

    QPlainTextEdit* memo_;
    bool held_ = false;
    QStringList pending_;
};

} // namespace pv::session
