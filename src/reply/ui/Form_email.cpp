/*
 * Shows one downloaded message in a reusable modal dialog and turns its buttons into commands.
 * Named buttons report their name through componentClick. ComponentClick looks that name up in
 * kViewerCommands to run close, saveText, saveAttachment, deleteOnServer or startReply.
 * showMessage fills the widgets and keeps a pointer to the message only while the dialog runs,
 * then clears the widgets so the next message starts empty. Deleting and replying are passed to
 * the ViewerActions callbacks, while saving writes the files here.
 */
#include "reply/ui/Form_email.h"

#include "lang/ReplyTexts.h"
#include "mail/message/MailMessage.h"
#include "platform/SavedFile.h"
#include "platform/gui/CommandTable.h"
#include "platform/gui/Prompts.h"
#include "reply/ReplyDraft.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pv::reply::ui {
namespace {

using platform::gui::named;

QString fromUtf8(const std::string& text) {
    // The explicit length means bytes after an embedded NUL are converted too.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Maps each routed button's name to its command, including the Save button on the attachments tab.
constexpr platform::gui::CommandRow<Form_email> kViewerCommands[] = {
    {names::kBtnEmailClose, [](Form_email& w) { w.close(); }},
    {names::kBtnSaveEmail, [](Form_email& w) { w.saveText(); }},
    {names::kBtnSaveAttach, [](Form_email& w) { w.saveAttachment(); }},
    {names::kBtnEmailDelete, [](Form_email& w) { w.deleteOnServer(); }},
    {names::kBtnEmailReply, [](Form_email& w) { w.startReply(); }},
};

// Gives the left column's buttons a flat look and a 48-pixel minimum height. The attachment Save
// button is not passed through here.
QPushButton* flat(QPushButton* button) {
    button->setFlat(true);
    button->setMinimumHeight(48);
    return button;
}

} // namespace

Form_email::Form_email(QWidget* parent, ViewerActions actions)
    : RoutedDialog(parent, names::kFormEmail, Closing::Allowed), actions_(std::move(actions)) {
    setWindowTitle("eMail");
    setMinimumSize(518, 309);
    resize(640, 480);

    auto* left = named(new QWidget(this), names::kPanelLeft);
    btn_email_reply = flat(routedButton(names::kBtnEmailReply, "Reply"));
    btn_save_email = flat(routedButton(names::kBtnSaveEmail, "Save\ne-mail"));
    btn_email_delete = flat(routedButton(names::kBtnEmailDelete, "Delete\ne-mail"));
    btn_email_close = flat(routedButton(names::kBtnEmailClose, "Close"));
    auto* buttons = new QVBoxLayout(left);
    buttons->addWidget(btn_email_reply);
    buttons->addWidget(btn_save_email);
    buttons->addWidget(btn_email_delete);
    buttons->addStretch();
    buttons->addWidget(btn_email_close);

    auto* right = named(new QWidget(this), names::kPanelRight);
    header_page = named(new QTabWidget(right), names::kHeaderPage);
    header_page->setTabPosition(QTabWidget::East);
    // The two sheets are made without a parent; addTab below reparents them into header_page.
    sheet_header = named(new QWidget, names::kSheetHeader);
    lbl_show_sender = named(new QLabel(sheet_header), names::kLblShowSender);
    lbl_show_subject = named(new QLabel(sheet_header), names::kLblShowSubject);
    lbl_show_date = named(new QLabel(sheet_header), names::kLblShowDate);
    auto* fields = new QFormLayout(sheet_header);
    fields->addRow(named(new QLabel("Sender :", sheet_header), names::kLblEmailSender),
                   lbl_show_sender);
    fields->addRow(named(new QLabel("Subject :", sheet_header), names::kLblEmailSubject),
                   lbl_show_subject);
    fields->addRow(named(new QLabel("Date :", sheet_header), names::kLblEmailDate), lbl_show_date);
    for (QLabel* value : {lbl_show_sender, lbl_show_subject, lbl_show_date})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);

    sheet_attach = named(new QWidget, names::kSheetAttach);
    attachment_list = named(new QListWidget(sheet_attach), names::kAttachmentList);
    btn_save_attach = routedButton(names::kBtnSaveAttach, "Save");
    auto* attachments = new QHBoxLayout(sheet_attach);
    attachments->addWidget(attachment_list, 1);
    attachments->addWidget(btn_save_attach, 0, Qt::AlignTop);

    // Both tabs carry icons and empty labels. The tooltips are set by index, so they rely on this
    // order: header at 0, attachments at 1.
    header_page->addTab(sheet_header, style()->standardIcon(QStyle::SP_FileDialogDetailedView), {});
    header_page->addTab(sheet_attach, style()->standardIcon(QStyle::SP_DirIcon), {});
    header_page->setTabToolTip(0, "Header");
    header_page->setTabToolTip(1, "Attachments");
    // Caps the tab area so the message text takes the rest of the height.
    header_page->setMaximumHeight(110);

    memo_email = named(new QPlainTextEdit(right), names::kMemoEmail);
    memo_email->setReadOnly(true);
    memo_email->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(header_page);
    rightLayout->addWidget(memo_email, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addWidget(right, 1);

    // Every named button click goes through the command table.
    connect(this, &RoutedDialog::componentClick, this, &Form_email::ComponentClick);
}

void Form_email::ComponentClick(const QString& name) {
    platform::gui::runCommand(platform::gui::CommandTable<Form_email>(kViewerCommands), *this,
                              name);
}

void Form_email::showMessage(const message::MailMessage& message) {
    // message_ is valid only until showModal returns, so the caller's message must live that long.
    // It is reset to null afterwards, so that saveAttachment and startReply see no message outside
    // a showing.
    message_ = &message;
    memo_email->clear();
    QStringList lines;
    for (const std::string& line : message.Text)
        lines << fromUtf8(line);
    memo_email->setPlainText(lines.join('\n'));
    attachment_list->clear();
    for (const message::AttachedFile& file : message.AttachedFiles)
        attachment_list->addItem(fromUtf8(file.FileName));
    lbl_show_sender->setText(fromUtf8(message.From));
    lbl_show_subject->setText(fromUtf8(message.Subject));
    lbl_show_date->setText(fromUtf8(message.Date));
    // FormShow comes after filling because it reads the attachment count.
    FormShow();
    showModal();
    FormClose();
    message_ = nullptr;
}

void Form_email::FormShow() {
    // The attachments tab is hidden when the message has none.
    header_page->setTabVisible(header_page->indexOf(sheet_attach), attachment_list->count() > 0);
    // Reply stays disabled when no canReply callback was given.
    btn_email_reply->setEnabled(actions_.canReply && actions_.canReply());
}

void Form_email::FormClose() {
    // Returns to the header tab, so the next message never opens on an attachments tab that may be
    // hidden.
    header_page->setCurrentWidget(sheet_header);
    memo_email->clear();
    attachment_list->clear();
}

void Form_email::saveText() {
    // Every save proposes ".txt", never the last file's name.
    const QString chosen =
        platform::prompts::saveFileName(this, "Save E-Mail", "ASCII; Text (*.txt)", "txt", ".txt");
    if (chosen.isEmpty())
        return;
    // Saves the text as shown, with its line ends converted by crlfText. A non-empty result from
    // saveFileReplacing counts as failure.
    const std::string text = platform::crlfText(memo_email->toPlainText().toStdString());
    if (!platform::saveFileReplacing(chosen.toStdString(), text).empty())
        message(QString::fromUtf8(lang::kCannotSaveFile));
}

void Form_email::saveAttachment() {
    // With no row selected, the first attachment is saved, and no file name is proposed, so the
    // user must type one.
    if (!message_ || message_->AttachedFiles.Count() == 0)
        return;
    const int selected = attachment_list->currentRow();
    const auto index = static_cast<std::size_t>(selected < 0 ? 0 : selected);
    const QString proposed =
        selected < 0
            ? QString()
            : fromUtf8(platform::safeFileName(message_->AttachedFiles.Items(index).FileName));
    const QString chosen =
        platform::prompts::saveFileName(this, "Save Attachment", "All files (*)", {}, proposed);
    if (chosen.isEmpty())
        return;
    if (!platform::saveFileReplacing(chosen.toStdString(),
                                     message_->AttachedFiles.Items(index).Body())
             .empty())
        message(QString::fromUtf8(lang::kCannotSaveFile));
}

void Form_email::deleteOnServer() {
    // The viewer closes even when no deleteOnServer callback was given.
    if (actions_.deleteOnServer)
        actions_.deleteOnServer();
    close();
}

void Form_email::startReply() {
    if (!actions_.reply)
        return;
    std::vector<std::string> text;
    // The reply quotes the text as displayed, split back into lines. The recipient and subject
    // come from the labels that showMessage set. The message id is empty when no message is in
    // view.
    for (const QString& line : memo_email->toPlainText().split('\n'))
        text.push_back(line.toStdString());
    actions_.reply(makeReplyDraft(lbl_show_sender->text().toStdString(),
                                  lbl_show_subject->text().toStdString(), text,
                                  message_ ? message_->MessageId : std::string()));
}

} // namespace pv::reply::ui
