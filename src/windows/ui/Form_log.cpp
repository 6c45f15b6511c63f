/*
 * Builds the log dialog in code: a menu bar with Close and Save, above a read-only plain-text
 * pane. The actions do nothing themselves. Each emits componentClick with its object name, and the
 * program's routing decides what happens. showSnapshot fills the pane once and shows it modally,
 * and saveLog writes whatever the pane holds.
 */
#include "windows/ui/Form_log.h"

#include "lang/ReplyTexts.h"
#include "platform/SavedFile.h"
#include "platform/gui/Prompts.h"

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace pv::windows::ui {
namespace {

constexpr char kProposedName[] = ".txt";

} // namespace

using platform::gui::named;

Form_log::Form_log(QWidget* parent) : RoutedDialog(parent, names::kFormLog, Closing::Allowed) {
    setWindowTitle("Log");
    resize(412, 325);

    auto* menu = new QMenuBar(this);
    hmen_close = named(menu->addAction("Close"), names::kHmenClose);
    hmen_save = named(menu->addAction("Save"), names::kHmenSave);
    for (QAction* item : {hmen_close, hmen_save})
        connect(item, &QAction::triggered, this,
                [this, item] { emit componentClick(item->objectName()); });

    memo_log = named(new QPlainTextEdit(this), names::kMemoLog);
    memo_log->setReadOnly(true);
    memo_log->setFrameShape(QFrame::NoFrame);
    memo_log->setMinimumSize(220, 82);
    memo_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette colours = memo_log->palette();
    // The pane's background takes the palette's button colour, with dark blue text.
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    colours.setColor(QPalette::Text, QColor(0, 0, 0x80));
    memo_log->setPalette(colours);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menu);
    layout->addWidget(memo_log);
}

void Form_log::showSnapshot(const QStringList& lines) {
    // Lines are joined with a bare newline here. CR LF endings are added only when saving.
    memo_log->setPlainText(lines.join('\n'));
    showModal();
}

void Form_log::saveLog() {
    // Every save proposes the same name, never the last file's.
    const QString chosen =
        platform::prompts::saveFileName(this, {}, "ASCII; txt (*.txt)", "txt", kProposedName);
    // An empty name means the user cancelled the file dialog.
    if (chosen.isEmpty())
        return;
    const std::string text = platform::crlfText(memo_log->toPlainText().toStdString());
    // A non-empty result from saveFileReplacing counts as a failure and is reported to the user.
    if (!platform::saveFileReplacing(chosen.toStdString(), text).empty())
        message(QString::fromUtf8(lang::kCannotSaveFile));
}

} // namespace pv::windows::ui
