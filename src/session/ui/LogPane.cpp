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
    if (pending_.isEmpty())
        return;
    memo_->appendPlainText(pending_.join('\n'));
    pending_.clear();
}

} // namespace pv::session
