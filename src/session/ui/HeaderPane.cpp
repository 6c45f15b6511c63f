#include "session/ui/HeaderPane.h"

#include "lang/MainWindowNames.h"
#include "mail/message/DisplayText.h"
#include "session/ui/MainControls.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace pv::session {

namespace main_window = lang::main_window;

HeaderPane::HeaderPane(const MainControls& controls)
    : logo_(controls.get<QLabel>(main_window::kLogo)),
      memo_(controls.get<QPlainTextEdit>(main_window::kMemoHeader)) {}

void HeaderPane::showLogo() {
    memo_->hide();
    logo_->show();
}

void HeaderPane::showMemo() {
    logo_->hide();
    memo_->show();
}

void HeaderPane::setHeader(std::string_view rawHeader) {
    // The memo breaks lines itself; a CR of the wire's CR LF would show as a stray glyph.
    QString text = message::toDisplayText(rawHeader);
    text.remove(QChar('\r'));
    memo_->setPlainText(text);
    memo_->verticalScrollBar()->setValue(0);
    memo_->horizontalScrollBar()->setValue(0);
}

void HeaderPane::clear() {
    memo_->clear();
}

} // namespace pv::session
