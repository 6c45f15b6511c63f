/*
 * Forwards log lines to the LogView, converting byte texts for display, and passes hold and flush
 * through to its refresh control.
 */
#include "session/ui/LogPane.h"

#include "lang/MainWindowNames.h"
#include "mail/message/DisplayText.h"
#include "platform/gui/LogView.h"
#include "session/ui/MainControls.h"

namespace pv::session {

namespace main_window = lang::main_window;

LogPane::LogPane(const MainControls& controls)
    : view_(controls.get<platform::gui::LogView>(main_window::kMemoLog)) {}

void LogPane::append(const QString& line) {
    view_->appendLine(line);
}

// Raw bytes go through toDisplayText first, as server texts may use any 8-bit charset.
void LogPane::append(std::string_view line) {
    append(message::toDisplayText(line));
}

void LogPane::append(std::string_view text, std::uint32_t number) {
    view_->appendLine(message::toDisplayText(text), number);
}

// Nothing is buffered here; LogView itself holds refreshes while on.
void LogPane::hold(bool on) {
    view_->holdRefresh(on);
}

void LogPane::flush() {
    view_->refresh();
}

} // namespace pv::session
