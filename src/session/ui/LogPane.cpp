#include "session/ui/LogPane.h"

#include "lang/MainWindowNames.h"
#include "mail/message/DisplayText.h"
#include "session/ui/MainControls.h"

#include <QPlainTextEdit>

namespace pv::session {

namespace main_window = lang::main_window;

LogPane::LogPane(const MainControls& controls)
    : memo_(controls.get<QPlainTextEdit>(main_window::kMemoLog)) {}

void LogPane::append(const QString& line) {
    if (held_)
        pending_.append(line);
    else
        memo_->appendPlainText(line);
}

void LogPane::append(std::string_view line) {
    append(message::toDisplayText(line));
}

void LogPane::append(std::string_view text, std::uint32_t number) {
    append(message::toDisplayText(text) + QString::number(number));
}

void LogPane::hold(bool on) {
    if (!on)
        flush();
    held_ = on;
}

void LogPane::flush() {
    // A fetch logs two lines a message; one paragraph a line would cost the pane some 170 bytes
    // each. Lines held back share a paragraph, a few dozen at a time, broken by line separators,
    // which show and copy (toPlainText) as line ends.
    for (qsizetype first = 0; first < pending_.size(); first += kLinesPerParagraph)
        memo_->appendPlainText(pending_.mid(first, kLinesPerParagraph).join(QChar::LineSeparator));
    pending_.clear();
}

} // namespace pv::session
