#include "session/ui/LogPane.h"

#include "session/DisplayText.h"
#include "session/ui/MainControls.h"

#include <QPlainTextEdit>

namespace pv::session {

LogPane::LogPane(const MainControls& controls) : memo_(controls.get<QPlainTextEdit>("memo_log")) {}

void LogPane::append(const QString& line) {
    memo_->appendPlainText(line);
}

void LogPane::append(std::string_view line) {
    append(toDisplayText(line));
}

void LogPane::append(std::string_view text, unsigned number) {
    append(toDisplayText(text) + QString::number(number));
}

QStringList LogPane::lines() const {
    return memo_->toPlainText().split('\n');
}

} // namespace pv::session
