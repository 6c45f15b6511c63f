#include "session/ui/MailboxSession.h"

#include "accounts/AccountStore.h"
#include "accounts/LoginRefusal.h"
#include "filters/FilterMatcher.h"
#include "filters/FilterRuleStore.h"
#include "lang/MainWindowNames.h"
#include "lang/SecurityTexts.h"
#include "lang/SessionTexts.h"
#include "mail/message/DisplayText.h"
#include "mail/message/HeaderField.h"
#include "mail/message/HeaderWords.h"
#include "mail/message/MailMessage.h"
#include "mail/pop3/Pop3Client.h"
#include "mail/pop3/Pop3Text.h"
#include "platform/SettingsStore.h"
#include "platform/ThisMachine.h"
#include "platform/Transport.h"
#include "platform/gui/Prompts.h"
#include "session/UiStateTable.h"
#include "session/ui/HeldOutput.h"
#include "session/ui/RepaintThrottle.h"

#include <QMenu>
#include <QScopeGuard>
#include <QTreeView>
#include <algorithm>
#include <climits>
#include <utility>

namespace pv::session {
namespace {

QString fromBytes(std::string_view text) {
    return QString::fromUtf8(text.data(), text.size());
}

// The log line for an error that kept the connection from being encrypted; none for others.
std::optional<std::string_view> securityFailureLine(int error, const lang::SecurityTexts& texts) {
    switch (error) {
    case pop3::StlsNotOffered:
        return texts.stlsNotOffered;
    case pop3::StlsRefused:
        return texts.stlsRefused;
    case static_cast<int>(platform::TransportErrorCode::CertificateRefused):
        return texts.certificateRefused;
    case static_cast<int>(platform::TransportErrorCode::EncryptionFailed):
        return texts.encryptionFailed;
    default:
        return std::nullopt;
    }
}

} // namespace

// Marks a server operation for its whole run. A command that arrives while one runs is refused;
// a close that arrived meanwhile is carried out once the outermost operation has ended.
class MailboxSession::ServerOperation {
public:
    explicit ServerOperation(MailboxSession& session)
        : session_(session), outermost_(!session.busy_) {
        session_.busy_ = true;
    }
    ~ServerOperation() {
        if (!outermost_)
            return;
        session_.busy_ = false;
        session_.cancelTimer_.stop();
        // Said after what the command logged about its end (the refusal, the connection's
        // reason), which comes after the connection is already gone.
        if (std::exchange(session_.keptLinePending_, false))
            session_.log_.append(lang::sessionTexts(session_.language_).serverKeptEverything);
        if (std::function<void()> action = std::exchange(session_.whenIdle_, {}))
            QMetaObject::invokeMethod(&session_, std::move(action), Qt::QueuedConnection);
    }
    ServerOperation(const ServerOperation&) = delete;
    ServerOperation& operator=(const ServerOperation&) = delete;

private:
    MailboxSession& session_;
    bool outermost_;
};

MailboxSession::MailboxSession(QWidget* mainWindow, pop3::Pop3Client& pop,
                               accounts::AccountStore& accounts, filters::FilterRuleStore& filters,
                               lang::Language language)
    : controls_(mainWindow), pop_(pop), accounts_(accounts), filters_(filters), language_(language),
      headerPane_(controls_), log_(controls_), status_(controls_),
      lists_(controls_, headerPane_, language), view_(controls_, status_, lists_) {
    cancelTimer_.setSingleShot(true);
    cancelTimer_.setInterval(cancelGrace);
    connect(&cancelTimer_, &QTimer::timeout, this, &MailboxSession::cutOffAfterCancel);
    pop_.OnError = [this](pop3::Sender, int error, const std::string& message) {
        popError(error, message);
    };
    pop_.OnDisconnect = [this](pop3::Sender) {
        if (popDisconnectAttached_)
            popDisconnect();
    };
    pop_.OnRetrieveProgress = [this](pop3::Sender, std::int64_t percent) {
        popRetrieveProgress(static_cast<int>(percent));
    };
}

MailboxSession::~MailboxSession() {
    pop_.OnError = nullptr;
    pop_.OnDisconnect = nullptr;
    pop_.OnRetrieveProgress = nullptr;
}

void MailboxSession::setMessageViewer(std::function<void(const message::MailMessage&)> show) {
    messageViewer_ = std::move(show);
    lists_.setOpenMessageHandler([this] { OpenMessage(); });
}

void MailboxSession::setLanguage(lang::Language language) {
    language_ = language;
    lists_.setLanguage(language);
}

bool MailboxSession::accountStored() const {
    return !accounts_.AccountList().empty();
}

void MailboxSession::SetUiState(int state) {
    if (state >= 0 && state <= 4)
        uiState_ = state;
    view_.applyUiState(state, accountStored(), pop_.Connected());
}

void MailboxSession::ShowProgress(double percent) {
    status_.ShowProgress(percent);
}

bool MailboxSession::connectionLost() const {
    return !pop_.Connected();
}

void MailboxSession::setQuickConnection(const ConnectionData& data) {
    quickConnectMode_ = true;
    connection_ = data;
}

MailboxSession::AccountConnection MailboxSession::connectWithAccount() {
    AccountConnection account;
    // Nothing of an earlier connection carries over, should the account have gone meanwhile.
    connection_ = ConnectionData{};
    if (choices_.selectedAccount)
        account.name = choices_.selectedAccount();
    if (const std::optional<accounts::AccountLogin> login = accounts_.findAccount(account.name)) {
        connection_.host = login->server;
        connection_.user = login->user;
        connection_.password = login->storedPassword;
        connection_.security = login->connection.security;
        connection_.port = login->connection.port;
        connection_.plainTextConfirmed = login->connection.plainTextConfirmed;
        account.savePassword = login->savePassword;
    }
    account.passwordFromStore = !connection_.password.empty();
    if (account.passwordFromStore)
        return account;
    if (std::optional<std::string> typed =
            choices_.askPassword ? choices_.askPassword() : std::nullopt)
        connection_.password = *typed;
    else
        account.promptCancelled = true;
    return account;
}

void MailboxSession::runServerOperation(const std::function<void()>& steps) {
    if (busy_)
        return;
    ServerOperation operation(*this);
    try {
        steps();
    } catch (const platform::TransportError&) {
        // The network failed under the command, or Cancel cut a wait short: popError logged why.
        // That ends the command, not the program.
        abandonConnection();
    } catch (...) {
        // Whatever the command had started is not to be committed by a later QUIT, and the user
        // must be able to connect again; the error handler reports the rest.
        abandonConnection();
        throw;
    }
}

void MailboxSession::abandonConnection() {
    if (pop_.Connected())
        pop_.Abort(); // raises popDisconnect when attached
    popDisconnect();
}

void MailboxSession::Connect() {
    runServerOperation([this] { connectSteps(); });
}

void MailboxSession::connectSteps() {
    beginConnect();
    const std::optional<AccountConnection> account = chooseConnection();
    if (!account || !plainTextAllowed(*account) || !openConnection() || !logIn(*account))
        return;
    pipelined_ = options().pipelining && serverTakesPipelining();
    const std::optional<std::uint32_t> count = readMailbox();
    if (!count)
        return;
    if (options().countOnly)
        countOnly(*count);
    else
        fetchHeaders(*count);
}

SessionOptions MailboxSession::options() const {
    return choices_.options ? choices_.options() : SessionOptions{};
}

void MailboxSession::beginConnect() {
    status_.setText(1, {});
    status_.setText(2, {});
    status_.setText(4, {});
    lists_.clear();
    cancelRequested_ = false;
    pipelined_ = false;
    view_.allowChoosingAccount(false);
    view_.hideListItems();
    log_.append(lang::sessionTexts(language_).connecting);
    headerPane_.clear();
}

std::optional<MailboxSession::AccountConnection> MailboxSession::chooseConnection() {
    AccountConnection account;
    account.quick = std::exchange(quickConnectMode_, false);
    if (account.quick)
        view_.showQuickConnectionUsed();
    else
        account = connectWithAccount();
    if (!account.promptCancelled)
        return account;
    log_.append(lang::sessionTexts(language_).canceled);
    disconnectSteps();
    return std::nullopt;
}

bool MailboxSession::plainTextAllowed(const AccountConnection& account) {
    // No host: the connection fails before anything travels.
    if (connection_.security != platform::Security::None || connection_.plainTextConfirmed ||
        connection_.host.empty() || platform::isThisMachine(connection_.host))
        return true;
    const lang::SecurityTexts& texts = lang::securityTexts(language_);
    const QString question = fromBytes(texts.plainTextQuestion) + fromBytes(connection_.host) +
                             ".\n" + fromBytes(texts.plainTextConfirm);
    if (!platform::prompts::askYesNo(controls_.window(), question)) {
        log_.append(lang::sessionTexts(language_).canceled);
        disconnectSteps();
        return false;
    }
    if (!account.quick) {
        try {
            accounts_.confirmPlainText(account.name);
        } catch (const platform::SettingsError&) {
            // Not stored: the question comes again at the next connection.
        }
    }
    return true;
}

bool MailboxSession::openConnection() {
    const lang::SessionTexts& texts = lang::sessionTexts(language_);
    pop_.Host = connection_.host;
    pop_.UserId = connection_.user;
    pop_.UserPasswd = connection_.password;
    pop_.Security = connection_.security;
    SetUiState(ui_state::Busy);
    log_.append(fromBytes(texts.connectingTo) + fromBytes(connection_.host) + ",");
    log_.append(texts.pleaseWait);
    view_.setAnimationRunning(true);

    // The client's own port setting stays for connections that name none.
    const std::string ownPort = pop_.Port;
    if (connection_.port != 0)
        pop_.Port = std::to_string(connection_.port);
    securityFailure_.reset();
    pop_.Connect();
    pop_.Port = ownPort;
    if (!pop_.Failed())
        return true;
    logSecurityFailure();
    for (std::string_view line : texts.connectFailedLines())
        log_.append(line);
    view_.setAnimationRunning(false);
    platform::prompts::message(controls_.window(), fromBytes(texts.connectFailedMessage));
    disconnectSteps();
    SetUiState(ui_state::Idle);
    return false;
}

bool MailboxSession::logIn(const AccountConnection& account) {
    const lang::SessionTexts& texts = lang::sessionTexts(language_);
    if (!pop_.Login()) {
        view_.setAnimationRunning(false);
        log_.append(texts.connectionTerminated);
        platform::prompts::message(controls_.window(), fromBytes(texts.connectionTerminated));
        disconnectSteps();
        // A refusal that says the mailbox is locked or the server busy is no verdict on the
        // password: the stored one is kept then.
        if (!account.quick && account.passwordFromStore &&
            !accounts::isTemporaryRefusal(pop_.ReplyText()))
            changeStoredPassword(texts.passwordNotForgotten,
                                 [&] { accounts_.ForgetPassword(account.name); });
        SetUiState(ui_state::Idle);
        return false;
    }
    loggedIn_ = true;
    popDisconnectAttached_ = true;
    if (!account.quick && !account.passwordFromStore && account.savePassword)
        changeStoredPassword(texts.passwordNotSaved, [&] {
            accounts_.RememberPassword(account.name, connection_.password);
        });
    // A password still kept in the account's record goes to the vault once it has worked.
    if (!account.quick && account.passwordFromStore)
        changeStoredPassword(texts.passwordNotSaved,
                             [&] { accounts_.movePasswordToVault(account.name); });
    return true;
}

bool MailboxSession::serverTakesPipelining() {
    return pop3::HasCapability(pop_.GetCapabilities(), "PIPELINING");
}

std::optional<std::uint32_t> MailboxSession::readMailbox() {
    SetUiState(ui_state::Connected);
    pop_.GetStat();
    if (connectionLost())
        return std::nullopt; // refused or lost: popError said why, popDisconnect ended it
    // Counted in full: a mailbox of more than 65535 messages must not wrap to a small number.
    const std::uint32_t count = pop_.MsgCount();
    const std::string size = count == 0 ? std::string("0") : pop_.MailboxSize();
    view_.setAnimationRunning(false);
    status_.setText(1, QString::number(count) + " Mails");
    status_.setText(2, fromBytes(message::HeaderField("ASize", size)));
    ShowProgress(0);
    if (count >= 1)
        return count;
    log_.append(lang::kNoNeedToDelete);
    log_.append(lang::kTerminatedInEnglish);
    disconnectSteps();
    return std::nullopt;
}

// For the length of a loop over the messages: rows and log lines are held back and handed over in
// bulk, and the lists and the log repaint at most every 100 ms.
class MailboxSession::BulkUpdate {
public:
    explicit BulkUpdate(MailboxSession& session)
        : session_(session),
          throttle_({session.lists_.mailView(), session.lists_.deletedView(),
                     session.controls_.get<QWidget>(lang::main_window::kMemoLog)},
                    std::chrono::milliseconds(100)) {
        session_.log_.hold(true);
        throttle_.setBeforePaint([this] { handOver(); });
        // What has arrived shows even while a command waits on a slow server.
        QObject::connect(&whileWaiting_, &QTimer::timeout, [this] { throttle_.step(); });
        whileWaiting_.start(100);
    }
    ~BulkUpdate() {
        handOver();
        session_.log_.hold(false);
    }
    BulkUpdate(const BulkUpdate&) = delete;
    BulkUpdate& operator=(const BulkUpdate&) = delete;

    void step() { throttle_.step(); }

private:
    void handOver() {
        session_.lists_.flushPendingRows();
        session_.log_.flush();
    }

    MailboxSession& session_;
    RepaintThrottle throttle_;
    QTimer whileWaiting_;
};

void MailboxSession::countOnly(std::uint32_t count) {
    log_.append(lang::kOnlyNumberShown);
    {
        BulkUpdate bulk(*this);
        for (std::uint32_t n = 1; n <= count; ++n) {
            bulk.step();
            lists_.addMailRow({std::to_string(n), "-", "-", "-", "-", " "});
            ShowProgress(double(n) / count * 100.0);
        }
    }
    ShowProgress(0);
    lists_.selectFirstRow();
    SetUiState(ui_state::Connected);
}

void MailboxSession::fetchHeaders(std::uint32_t count) {
    SetUiState(ui_state::Fetching);
    lists_.mails().reserve(int(std::min<std::uint32_t>(count, INT_MAX)));
    lists_.attachMailHandlers(true);
    bool anyFiltered = false;
    if (pipelined_)
        pop_.BeginHeaderPipeline(1, count);
    const FetchEnd end = fetchEachHeader(count, anyFiltered);
    if (end != FetchEnd::ConnectionLost)
        pop_.EndPipeline(); // after Cancel, the replies already asked for are read and dropped
    switch (end) {
    case FetchEnd::Completed:
        finishFetch();
        if (anyFiltered)
            view_.enableRestore();
        break;
    case FetchEnd::Cancelled:
        lists_.selectFirstRow();
        SetUiState(ui_state::Connected);
        lists_.attachOpenHandlers(true);
        break;
    case FetchEnd::ConnectionLost:
        break; // popDisconnect has ended the connection, popError logged why
    }
}

MailboxSession::FetchEnd MailboxSession::fetchEachHeader(std::uint32_t count, bool& anyFiltered) {
    const lang::SessionTexts& texts = lang::sessionTexts(language_);
    filters::ConnectionFilter filter;
    BulkUpdate bulk(*this);
    // Sent ahead, a rule's DELE is not waited for: the next headers are read meanwhile, and what
    // they show waits until the DELE's reply is judged, or the connection ends (showWhatArrived).
    HeldOutput output;
    heldOutput_ = &output;
    const auto forgetOutput = qScopeGuard([this] { heldOutput_ = nullptr; });
    for (std::uint32_t number = 1; number <= count; ++number) {
        bulk.step();
        if (!judgeDeletesAhead(output, false))
            return FetchEnd::ConnectionLost;
        if (cancelRequested_) {
            // Nothing more is asked for; the DELEs already sent are judged like those before.
            pop_.StopSendingAhead();
            return judgeDeletesAhead(output, true) ? FetchEnd::Cancelled : FetchEnd::ConnectionLost;
        }
        output.show([this, &texts, number] { log_.append(texts.retrievingHeader, number); });
        std::string header = pop_.GetMsgHeader(number);
        if (connectionLost())
            return FetchEnd::ConnectionLost;
        output.show([this, &texts] { log_.append(texts.readingHeader); });
        const std::string size = pop_.GetMsgSize(number);
        if (connectionLost())
            return FetchEnd::ConnectionLost;

        HeaderSummary row{std::to_string(number), message::HeaderField("ASize", size), {}, {}, {},
                          std::move(header)};
        // The header's lines, split once for the row and the rules alike.
        const message::HeaderFields fields(row.header);
        row.date = fields.get("ADate");
        row.sender = message::DecodeHeaderWords(fields.get("ASender"));
        row.subject = message::DecodeHeaderWords(fields.get("ASubject"));
        filters::ConnectionFilter::Verdict verdict =
            filter.test(filters_.FilterRules(), fields, language_);
        if (!verdict.logLines.empty())
            output.show([this, lines = std::move(verdict.logLines)] {
                for (const std::string& line : lines)
                    log_.append(line);
            });
        if (verdict.filtered) {
            anyFiltered = true;
            // Listed first, so that a DELE the connection does not survive puts it back too.
            output.show([this, row = std::move(row)]() mutable {
                view_.offerDeletedList();
                lists_.addDeletedRow(std::move(row));
            });
            if (pipelined_) {
                output.holdUntilJudged({number, pop_.SendDeleteAhead(number)});
            } else {
                pop_.DeleteMsg(number);
                if (connectionLost())
                    return FetchEnd::ConnectionLost;
            }
            output.show([this, &texts, number] { log_.append(texts.filteringMail, number); });
        } else {
            output.show(
                [this, row = std::move(row)]() mutable { lists_.addMailRow(std::move(row)); });
        }
        output.show([this, percent = double(number) / count * 100.0] { ShowProgress(percent); });
    }
    return judgeDeletesAhead(output, true) ? FetchEnd::Completed : FetchEnd::ConnectionLost;
}

bool MailboxSession::judgeDeletesAhead(HeldOutput& output, bool all) {
    while (const std::optional<HeldOutput::Gate> gate = output.firstGate()) {
        if (!all && !pop_.ReplyRead(gate->ticket))
            return true;
        pop_.DeleteMsg(gate->message);
        if (connectionLost())
            return false;
        output.release();
    }
    return true;
}

void MailboxSession::showWhatArrived() {
    if (!heldOutput_)
        return;
    // One command at a time, a DELE's answer came before the next header was asked for. So a DELE
    // sent ahead whose answer the fault kept from coming counts as taken (nothing is deleted
    // without QUIT either way), and the headers read after it show. One the server refused, or
    // the one at which it stopped answering, ends what is shown, as it would have ended the fetch.
    using Progress = pop3::Pop3Client::AheadProgress;
    while (const std::optional<HeldOutput::Gate> gate = heldOutput_->firstGate()) {
        if (pop_.DeleteRefused(gate->message) ||
            pop_.DeleteAheadProgress(gate->ticket) == Progress::StoppedHere)
            return;
        heldOutput_->release();
    }
}

void MailboxSession::finishFetch() {
    ShowProgress(0);
    lists_.selectFirstRow();
    if (lists_.mails().size() > 0)
        headerPane_.setHeader(lists_.mails().row(0).header);
    if (options().showHeader)
        headerPane_.showMemo();
    else
        headerPane_.showLogo();
    SetUiState(ui_state::Connected);
    lists_.attachOpenHandlers(true);
}

void MailboxSession::Disconnect() {
    runServerOperation([this] { disconnectSteps(); });
}

void MailboxSession::disconnectSteps() {
    popDisconnectAttached_ = false;
    loggedIn_ = false;
    if (pop_.Connected())
        pop_.Disconnect();
    headerPane_.showLogo();
    view_.allowChoosingAccount(true);
    lists_.attachMailHandlers(false);
    lists_.attachOpenHandlers(false);
    lists_.attachDeletedClick(false);
    lists_.showDeletedList(false);
    view_.hideListItems();
    currentMsg_.reset();
    SetUiState(ui_state::Idle);
    view_.setAnimationRunning(false);
}

void MailboxSession::logSecurityFailure() {
    if (!securityFailure_)
        return;
    log_.append(*securityFailureLine(*securityFailure_, lang::securityTexts(language_)));
}

void MailboxSession::popError(int error, const std::string& message) {
    if (securityFailureLine(error, lang::securityTexts(language_)))
        securityFailure_ = error;
    // The server's text may be in any 8-bit charset.
    log_.append(fromBytes(lang::kPopErrorPrefix) + message::toDisplayText(message));
}

void MailboxSession::popDisconnect() {
    showWhatArrived();
    headerPane_.showLogo();
    // The account tree is the way to the next connection; no Disconnect is needed first.
    view_.allowChoosingAccount(true);
    lists_.attachMailHandlers(false);
    lists_.attachOpenHandlers(false);
    connectionEndedWithoutQuit();
    currentMsg_.reset();
    SetUiState(ui_state::Idle);
    view_.setAnimationRunning(false);
}

void MailboxSession::connectionEndedWithoutQuit() {
    if (!loggedIn_)
        return;
    loggedIn_ = false;
    lists_.putDeletedBack();
    lists_.attachDeletedClick(false);
    lists_.showDeletedList(false);
    view_.hideListItems();
    if (busy_)
        keptLinePending_ = true;
    else
        log_.append(lang::sessionTexts(language_).serverKeptEverything);
}

void MailboxSession::changeStoredPassword(std::string_view failureText,
                                          const std::function<void()>& change) {
    try {
        change();
    } catch (const std::exception& error) {
        const QString text = fromBytes(failureText) + QString::fromUtf8(error.what());
        log_.append(text);
        platform::prompts::message(controls_.window(), text);
    }
}

void MailboxSession::popRetrieveProgress(int percent) {
    ShowProgress(percent);
}

void MailboxSession::Cancel() {
    cancelRequested_ = true;
    // The fetch stops before the next header; a server that does not answer the command under
    // way is not waited for beyond the grace.
    if (uiState_ == ui_state::Fetching && !cancelTimer_.isActive())
        cancelTimer_.start();
}

void MailboxSession::cutOffAfterCancel() {
    if (!busy_ || uiState_ != ui_state::Fetching || !pop_.Connected())
        return;
    showWhatArrived();
    log_.append(lang::sessionTexts(language_).canceled);
    // The waiting command ends with TransportError(Interrupted); popDisconnect puts the lists
    // back and says that the server kept everything.
    pop_.Abort();
}

void MailboxSession::MarkAll() {
    lists_.selectAll();
}

void MailboxSession::DeleteMarked() {
    runServerOperation([this] { deleteMarkedSteps(); });
}

void MailboxSession::deleteMarkedSteps() {
    const lang::SessionTexts& texts = lang::sessionTexts(language_);
    SetUiState(ui_state::Busy);

    // Numbers, read before the first command: the user may sort the list while a DELE waits.
    const std::vector<std::string> marked = lists_.markedNumbersLastRowFirst();
    std::vector<std::uint32_t> numbers;
    for (const std::string& numberText : marked)
        numbers.push_back(static_cast<std::uint32_t>(std::stoul(numberText)));
    if (pipelined_)
        pop_.BeginDeletePipeline(numbers);
    std::vector<std::string> deleted;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const std::uint32_t number = numbers[i];
        const std::string& numberText = marked[i];
        currentMsg_ = number;
        pop_.DeleteMsg(number);
        if (connectionLost())
            return; // refused or lost: the server keeps everything, popDisconnect said so
        log_.append(texts.deletingMail, number);
        status_.setText(4, fromBytes(texts.deletingMail) + QString::number(number));
        view_.offerDeletedList();
        deleted.push_back(numberText);
    }
    pop_.EndPipeline();
    lists_.moveToDeleted(deleted);
    log_.append(texts.markedMailsDeleted);
    if (options().disconnectAfterDeleting) {
        log_.append(texts.connectionTerminated);
        disconnectSteps();
    } else {
        SetUiState(ui_state::Connected);
        view_.enableRestore();
    }
    if (lists_.mails().size() == 0)
        view_.mailListEmptied();
}

void MailboxSession::Restore() {
    runServerOperation([this] {
        pop_.Reset();
        disconnectSteps();
    });
}

void MailboxSession::OpenMessage() {
    if (busy_ || !messageViewer_ || !loggedIn_)
        return;
    const int row = lists_.rememberedMailRow();
    if (row < 0 || row >= lists_.mails().size())
        return;
    const auto number = static_cast<std::uint32_t>(std::stoul(lists_.mails().row(row).number));
    message::MailMessage message;
    bool downloaded = false;
    runServerOperation([&] { downloaded = downloadMessage(number, message); });
    // A download the server refused (or lost) shows no empty viewer: the session is in the
    // state the refusal left, idle.
    if (downloaded)
        messageViewer_(message);
    view_.enableMailLists(true);
    if (loggedIn_)
        backToConnected();
}

bool MailboxSession::downloadMessage(std::uint32_t number, message::MailMessage& message) {
    const lang::SessionTexts& texts = lang::sessionTexts(language_);
    ShowProgress(0);
    SetUiState(ui_state::Downloading);
    currentMsg_ = number;
    view_.enableMailLists(false);
    log_.append(texts.downloadingMail, number);
    if (!pop_.RetrieveMsg(number, message) || connectionLost())
        return false;
    ShowProgress(0);
    log_.append(texts.showingMail, number);
    return true;
}

void MailboxSession::DeleteShownMessage() {
    runServerOperation([this] { deleteShownSteps(); });
}

void MailboxSession::deleteShownSteps() {
    // A connection that has ended meanwhile (the server closed it while the viewer was open)
    // has nothing to delete from; the log already says how it ended.
    if (!currentMsg_ || connectionLost())
        return;
    const std::uint32_t number = *currentMsg_;
    pop_.DeleteMsg(number);
    if (connectionLost())
        return; // refused or lost: the server keeps everything, popDisconnect said so
    // Into the deleted list, like any other deletion of this connection: Restore takes it back,
    // and a connection that ends without QUIT puts it back in the mailbox list.
    lists_.moveToDeleted({std::to_string(number)});
    view_.offerDeletedList();
    status_.setText(2, fromBytes(lang::kViewerDeletingMail) + QString::number(number));
    log_.append(lang::kMailDeletedSuccessfully);
    if (options().disconnectAfterDeleting || lists_.mails().size() == 0) {
        log_.append(lang::kTerminatedInEnglish);
        disconnectSteps();
    } else {
        backToConnected();
    }
}

void MailboxSession::backToConnected() {
    SetUiState(ui_state::Connected);
    if (lists_.deleted().size() > 0)
        view_.enableRestore();
}

void MailboxSession::showDeletedList() {
    lists_.showDeletedList(true);
}

void MailboxSession::showMailList() {
    lists_.showDeletedList(false);
}

void MailboxSession::whenIdle(std::function<void()> action) {
    if (!busy_) {
        action();
        return;
    }
    whenIdle_ = std::move(action);
    Cancel();
}

void MailboxSession::closeConnection() {
    popDisconnectAttached_ = false;
    loggedIn_ = false;
    if (pop_.Connected())
        pop_.Disconnect();
}

} // namespace pv::session
