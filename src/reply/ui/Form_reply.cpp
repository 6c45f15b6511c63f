/*
 * Composes a reply and sends it through an SmtpClient owned by the dialog, driven by callbacks
 * that the client raises during Connect. btn_sendClick finds the stored record named in the sender
 * box and loads host, port, security, identity and the outgoing message into the client, then
 * calls Connect. The client calls supplyPassword when AUTH needs a password, and smtpConnect once
 * connected; smtpConnect stores or moves the password and sends the mail. smtpSuccess,
 * smtpFailure, smtpInvalidHost and smtpAuthenticationFailed report the outcome and re-enable the
 * editing that Send turned off. password_ carries what one send learned about its password from
 * supplyPassword to the callbacks that store or forget it.
 */
#include "reply/ui/Form_reply.h"

#include "lang/ReplyTexts.h"
#include "lang/SmtpSecurityTexts.h"
#include "mail/smtp/SmtpClient.h"
#include "reply/ReplyDraft.h"
#include "reply/SmtpServerRecord.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTextCursor>
#include <QVBoxLayout>

namespace pv::reply::ui {
namespace {

using platform::gui::named;

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The sender box's entry of a record: the description, then the sender in quotes.
QString serverEntry(std::string_view record) {
    // A record with description Work, name Me and address me@host gives: Work "Me <me@host>".
    // chosenServer compares the box text with this form.
    return fromUtf8(GetSmtpPart(kDescriptionKey, record) + " \"" + GetSmtpPart(kNameKey, record) +
                    " <" + GetSmtpPart(kAddressKey, record) + ">\"");
}

} // namespace

Form_reply::Form_reply(QWidget* parent, Program program)
    : RoutedDialog(parent, names::kFormReply, Closing::Allowed),
      smtp_(std::make_unique<smtp::SmtpClient>()), program_(std::move(program)) {
    setWindowTitle("Reply");
    resize(446, 486);

    auto* top = named(new QWidget(this), names::kPanel1);
    lbl_send_to = named(new QLabel(top), names::kLblSendTo);
    edit_send_subject = named(new QLineEdit(top), names::kEditSendSubject);
    box_smtp = named(new QComboBox(top), names::kBoxSmtp);
    // The box is editable so a description can be typed in. NoInsert keeps typed text out of the
    // list; chosenServer matches it instead.
    box_smtp->setEditable(true);
    box_smtp->setInsertPolicy(QComboBox::NoInsert);
    btn_send = named(new QPushButton("Send", top), names::kBtnSend);
    btn_send->setFlat(true);
    btn_send->setAutoDefault(false);
    connect(btn_send, &QPushButton::clicked, this, &Form_reply::btn_sendClick);

    auto* fields = new QGridLayout(top);
    fields->addWidget(named(new QLabel("Send to :", top), names::kLblEmailSendto), 0, 0);
    fields->addWidget(lbl_send_to, 0, 1);
    fields->addWidget(named(new QLabel("Subject :", top), names::kLblEmailSubject), 1, 0);
    fields->addWidget(edit_send_subject, 1, 1);
    fields->addWidget(named(new QLabel("Sender :", top), names::kLblEmailSender), 2, 0);
    fields->addWidget(box_smtp, 2, 1);
    fields->addWidget(btn_send, 0, 2, 3, 1);
    fields->setColumnStretch(1, 1);

    memo_email = named(new QPlainTextEdit(this), names::kMemoEmail);
    memo_email->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(memo_email, 1);

    // Port 25 is the client's own port. First-layout records always use it, and btn_sendClick
    // restores it after each send.
    smtp_->Port = 25;
    // 30 seconds.
    smtp_->TimeOut = std::chrono::milliseconds(30000);
    smtp_->PostMessage.LocalProgram = "Pruneview 3.0";
    // The callbacks capture this. The client is a member, so it is destroyed with the dialog.
    smtp_->OnConnect = [this] { smtpConnect(); };
    smtp_->OnSuccess = [this] { smtpSuccess(); };
    smtp_->OnFailure = [this] { smtpFailure(); };
    smtp_->OnInvalidHost = [this](bool& handled) { smtpInvalidHost(handled); };
    smtp_->OnAuthenticationFailed = [this](bool& handled) { smtpAuthenticationFailed(handled); };
    smtp_->OnPasswordRequired = [this] { return supplyPassword(); };
    smtp_->setTlsPolicy(program_.tlsPolicy);
}

// Defined here, where SmtpClient is a complete type, because unique_ptr's deleter needs it.
Form_reply::~Form_reply() = default;

void Form_reply::showDraft(const ReplyDraft& draft) {
    lbl_send_to->setText(fromUtf8(draft.to));
    edit_send_subject->setText(fromUtf8(draft.subject));
    QStringList lines;
    for (const std::string& line : draft.lines)
        lines << fromUtf8(line);
    memo_email->setPlainText(lines.join('\n'));
    // The user types above the quotation.
    memo_email->moveCursor(QTextCursor::Start);
    // Kept for the In-Reply-To of the send.
    inReplyTo_ = draft.inReplyTo;
    FormShow();
    showModal();
    FormClose();
}

void Form_reply::FormShow() {
    box_smtp->clear();
    QStringList entries;
    for (const std::string& record : program_.servers())
        entries << serverEntry(record);
    // Entries are sorted by their text, so the box opens on the alphabetically first server,
    // whatever the stored order. With no servers, nothing is selected.
    entries.sort();
    box_smtp->addItems(entries);
    box_smtp->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

void Form_reply::FormClose() {
    memo_email->clear();
}

void Form_reply::enableEditing(bool on) {
    memo_email->setEnabled(on);
    edit_send_subject->setEnabled(on);
    btn_send->setEnabled(on);
}

std::optional<std::string> Form_reply::chosenServer() const {
    const QString chosen = box_smtp->currentText();
    std::optional<std::string> found;
    for (const std::string& record : program_.servers())
        if (serverEntry(record) == chosen || describesServer(record, chosen.toStdString()))
            found = record;
    return found;
}

void Form_reply::report(std::string_view text) {
    program_.log(text);
    message(fromUtf8(text));
}

void Form_reply::btn_sendClick() {
    // Editing stays off while the client works. The failure paths below and the client's callbacks
    // turn it back on.
    enableEditing(false);
    const std::optional<std::string> record = chosenServer();
    if (!record) {
        // Sending through whatever server the last send used would surprise: nothing is sent.
        message(fromUtf8(lang::noSuchOutgoingServer(language_)) + "\"" + box_smtp->currentText() +
                "\"");
        enableEditing(true);
        return;
    }
    const SmtpConnection connection = connectionOf(*record);
    smtp_->Host = GetSmtpPart(kServerKey, *record);
    smtp_->SecurityMode = connection.security;
    // A server of the first layout is spoken to as always, on the client's own port (25).
    smtp_->Extended = !connection.firstLayout();
    // The client's own port is saved here and restored after Connect, so an extended record's port
    // does not carry over to a later first-layout send.
    const std::uint16_t ownPort = smtp_->Port;
    if (smtp_->Extended)
        smtp_->Port = connection.port;
    const std::string user = GetSmtpPart(kUserKey, *record);
    const std::string machine = QSysInfo::machineHostName().toStdString();
    if (smtp_->Extended) {
        smtp_->UserID = user;
        smtp_->ClientName = machine.empty() ? "localhost" : machine;
    } else {
        // HELO names the sending host; servers refuse it empty, so a record without a user name
        // sends this machine's name.
        smtp_->UserID = user.empty() ? machine : user;
    }
    // Each send starts with no typed password and storedSent false, so the remembered password is
    // offered afresh for each send.
    password_ = {*record, GetSmtpPart(kDescriptionKey, *record), connection.savePassword,
                 std::nullopt, false};
    smtp::OutgoingMessage& post = smtp_->PostMessage;
    post.FromAddress = GetSmtpPart(kAddressKey, *record);
    post.FromName = GetSmtpPart(kNameKey, *record);
    // Replies go back to the sender's own address.
    post.ReplyTo = post.FromAddress;
    post.Body.clear();
    for (const QString& line : memo_email->toPlainText().split('\n'))
        post.Body.push_back(line.toStdString());
    post.Subject = edit_send_subject->text().toStdString();
    // The single recipient is the address shown in the Send to label.
    post.ToAddress = {lbl_send_to->text().toStdString()};
    post.InReplyTo = inReplyTo_;
    // The specific exceptions are reported here. Anything else goes to the program's error
    // handler.
    try {
        smtp_->Connect();
    } catch (const smtp::SmtpStopped& stopped) {
        reportStopped(stopped);
        enableEditing(true);
    } catch (const smtp::SocketError&) {
        report(lang::kSmtpNoConnecting);
        enableEditing(true);
    } catch (...) {
        // A refused greeting, HELO or password: the client has ended the connection, so the
        // next Send starts afresh; the error handler reports the rest.
        enableEditing(true);
        program_.generalError();
    }
    // Runs after every outcome, because each exception is caught above.
    smtp_->Port = ownPort;
}

void Form_reply::reportStopped(const smtp::SmtpStopped& stopped) {
    using Reason = smtp::SmtpStopped::Reason;
    using Texts = lang::SmtpSecurityTexts;
    // Maps each stop reason to its text. A reason not listed leaves only the detail, if any.
    static constexpr struct {
        Reason reason;
        std::string_view Texts::*text;
    } kTexts[] = {
        {Reason::StartTlsNotOffered, &Texts::startTlsNotOffered},
        {Reason::StartTlsRefused, &Texts::startTlsRefused},
        {Reason::CertificateRefused, &Texts::certificateRefused},
        {Reason::EncryptionFailed, &Texts::encryptionFailed},
        {Reason::PasswordUnencrypted, &Texts::passwordUnencrypted},
        {Reason::NoKnownMechanism, &Texts::noKnownMechanism},
    };
    const Texts& texts = lang::smtpSecurityTexts(language_);
    // A cancelled password window is logged only, without a message box.
    if (stopped.reason() == Reason::PasswordCancelled) {
        program_.log(texts.canceled);
        return;
    }
    std::string line;
    for (const auto& row : kTexts)
        if (row.reason == stopped.reason())
            line = texts.*row.text;
    if (const std::string_view detail = stopped.what(); !detail.empty()) {
        line += ' ';
        line += detail;
    }
    report(line);
}

std::optional<std::string> Form_reply::supplyPassword() {
    // The remembered password is offered at most once per send; if the server asks again, the user
    // is asked. An empty remembered password counts as none.
    if (!password_.storedSent && program_.rememberedPassword) {
        std::string stored = program_.rememberedPassword(password_.record);
        if (!stored.empty()) {
            password_.storedSent = true;
            return stored;
        }
    }
    // typed holds the answer, or nothing on cancel, so smtpConnect can tell a typed password from
    // the remembered one.
    password_.typed = program_.askPassword ? program_.askPassword() : std::nullopt;
    return password_.typed;
}

void Form_reply::changeStoredPassword(std::string_view failureText,
                                      const std::function<void()>& change) {
    // Only std::exception is caught; its what() follows the failure text.
    try {
        change();
    } catch (const std::exception& error) {
        report(std::string(failureText) + error.what());
    }
}

void Form_reply::smtpConnect() {
    // The server took the password typed at the password window, or the remembered one.
    if (password_.typed && password_.savePassword && program_.rememberPassword)
        changeStoredPassword(lang::smtpSecurityTexts(language_).passwordNotSaved, [this] {
            program_.rememberPassword(password_.description, *password_.typed);
        });
    // storedSent with no typed password means the server took the remembered one as it was.
    if (password_.storedSent && !password_.typed && program_.rememberedPasswordTaken)
        changeStoredPassword(lang::smtpSecurityTexts(language_).passwordNotSaved,
                             [this] { program_.rememberedPasswordTaken(password_.description); });
    try {
        // SendMail runs inside the connect callback; a throw here is reported as no connection.
        smtp_->SendMail();
    } catch (...) {
        report(lang::kSmtpNoConnecting);
        enableEditing(true);
    }
}

void Form_reply::smtpSuccess() {
    program_.log(lang::kSmtpMessageSent);
    try {
        // A failed disconnect is only logged. The message has already gone, so the window still
        // closes.
        smtp_->Disconnect();
    } catch (...) {
        program_.log(lang::kSmtpErrorDisconnecting);
    }
    enableEditing(true);
    close();
}

void Form_reply::smtpFailure() {
    report(lang::kSmtpConnectionFailed);
    enableEditing(true);
}

// The handled flag is left as the client set it.
void Form_reply::smtpInvalidHost(bool&) {
    report(lang::kSmtpInvalidHost);
    enableEditing(true);
}

// Only a remembered password is forgotten; a refused typed one was never stored.
void Form_reply::smtpAuthenticationFailed(bool&) {
    enableEditing(true);
    message(fromUtf8(lang::kSmtpAuthenticationFailed));
    program_.log(lang::kSmtpAuthenticationFailed);
    // The server refused the remembered password: the next send asks for it.
    if (password_.storedSent && program_.forgetPassword)
        changeStoredPassword(lang::smtpSecurityTexts(language_).passwordNotForgotten,
                             [this] { program_.forgetPassword(password_.description); });
}

} // namespace pv::reply::ui
