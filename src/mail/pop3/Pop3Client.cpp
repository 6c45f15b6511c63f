#include "mail/pop3/Pop3Client.h"

#include "mail/message/LinedText.h"
#include "mail/message/MailMessage.h"
#include "mail/pop3/Pop3Pipeline.h"
#include "mail/pop3/Pop3Text.h"
#include "mail/pop3/ReplyScan.h"
#include "platform/EventPump.h"
#include "platform/TcpTransport.h"
#include "platform/TempFile.h"

#include <algorithm>

namespace pv::pop3 {

namespace {

constexpr std::size_t kChunkSize = 1024;
// Replies to commands sent ahead come back to back; they are read in larger pieces.
constexpr std::size_t kPipelinedChunkSize = 64 * 1024;
// RFC 1939 allows 512 octets for a status line; a header of a few megabytes is already rare.
constexpr std::size_t kMaxStatusLine = 64 * 1024;
constexpr std::size_t kMaxHeader = 64 * 1024 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

} // namespace

// Marks one public operation as running. Waits process user events, and a second operation
// started from there would read the first one's reply as its own.
class Pop3Client::Operation {
public:
    explicit Operation(Pop3Client& client) : client_(client), alive_(client.alive_) {
        if (client.busy_)
            throw std::logic_error("Another POP3 operation is still waiting for the server.");
        client.busy_ = true;
    }
    ~Operation() {
        if (*alive_)
            client_.busy_ = false;
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    Pop3Client& client_;
    std::shared_ptr<bool> alive_;
};

Pop3Client::Pop3Client() : Pop3Client(std::make_unique<platform::TcpTransport>()) {}

Pop3Client::Pop3Client(std::unique_ptr<platform::Transport> transport)
    : transport_(std::move(transport)) {
    // These run inside transport calls (or from the event loop, for a connection that the server
    // closed while nobody waited), so they never throw for a destroyed client: the operation that
    // made the transport call notices that afterwards.
    transport_->setEvents({
        .lookup = [this] { call(OnLookup, Sender::Socket); },
        .connecting = [this] { call(OnConnecting, Sender::Socket); },
        .connected =
            [this] {
                connected_ = true;
                call(OnConnect, Sender::Socket);
            },
        .disconnected =
            [this] {
                connected_ = false;
                call(OnDisconnect, Sender::Socket);
            },
        .error = [this](int code, const std::string& text) { socketFailed(code, text); },
    });
}

Pop3Client::~Pop3Client() {
    *alive_ = false;
    // Keep the transport's last notifications (a close while destroying) away from this object.
    transport_->setEvents({});
}

void Pop3Client::Connect() {
    Operation operation(*this);
    const auto alive = alive_;
    pipeline_.reset();
    refusedDeletes_.clear();
    endedPipelineReplies_ = 0;
    endedOverReply_ = false;
    msgCount_ = 0;
    // A failure of this connection must not be reported with the text of an older one.
    replyStatus_.clear();
    replyText_.clear();
    const auto port = PortNumber(Port);
    const auto address = ParseIPAddress(Host);
    failed_ = false;
    try {
        try {
            if (Security == platform::Security::ImplicitTls)
                transport_->openEncrypted(address.value_or(Host), address.has_value(), port,
                                          Timeout);
            else
                transport_->open(address.value_or(Host), address.has_value(), port, Timeout);
        } catch (const platform::TransportError&) {
            transportFailed(alive);
            throw;
        }
        if (!*alive)
            gone();
        if (connected_)
            readReply();
        if (connected_ && !failed_ && Security == platform::Security::StartTls)
            startTls();
    } catch (const platform::TransportError&) {
        if (!*alive)
            throw;
        failed_ = true;
    }
}

bool Pop3Client::Login() {
    Operation operation(*this);
    requireConnected("Invalid Op. Not connected.");
    for (const auto& command : {"USER " + UserId, "PASS " + UserPasswd}) {
        sendText(command);
        readReply();
        if (failed_) {
            reportError(LoginRefused);
            return false;
        }
    }
    return true;
}

void Pop3Client::GetStat() {
    Operation operation(*this);
    sendText("STAT");
    readReply();
    if (failed_) {
        reportError(CommandRefused);
        return;
    }
    const auto blank = replyText_.find(' ');
    msgCount_ = ParseCount(replyText_.substr(0, blank));
    mailboxSize_ = SizeAfterNumber(replyText_);
    newMsgCount_ = 0;
    // Many servers no longer know LAST; a refusal keeps the connection.
    sendText("LAST");
    readReply();
    if (!failed_)
        newMsgCount_ = static_cast<std::int64_t>(msgCount_) - ExtractNumber(replyText_, 1, 0);
}

std::string Pop3Client::GetMsgSize(std::uint32_t msgNum) {
    Operation operation(*this);
    const std::string command = "list " + std::to_string(msgNum);
    if (pipeline_) {
        judge(pipelinedReply(command, false));
    } else {
        sendText(command);
        readReply();
    }
    if (failed_) {
        reportError(CommandRefused);
        return {};
    }
    return SizeAfterNumber(replyText_);
}

std::string Pop3Client::GetMsgHeader(std::uint32_t msgNum) {
    Operation operation(*this);
    requireConnected("Not connected.");
    const std::string command = "TOP " + std::to_string(msgNum) + " 0";
    if (pipeline_) {
        const std::string reply = pipelinedReply(command, true);
        judge(reply);
        if (failed_) {
            reportError(TopRefused);
            return {};
        }
        return reply.substr(reply.find(kLineEnd) + kLineEnd.size());
    }
    sendText(command);
    const auto first = readReply();
    if (failed_) {
        reportError(TopRefused);
        return {};
    }
    return readMultiLine(first, kMaxHeader).substr(kLineEnd.size());
}

std::string Pop3Client::readMultiLine(const std::string& first, std::size_t limit) {
    // Collected from the status line's CR LF on, so that an empty reply is complete at once.
    std::string text = first.substr(first.find(kLineEnd));
    const auto alive = alive_;
    try {
        std::size_t searchFrom = 0;
        while (text.find(kReplyTerminator, searchFrom) == std::string::npos) {
            searchFrom = text.size() - std::min<std::size_t>(text.size(), 4);
            text += receiveChunk(kChunkSize);
            if (text.size() > limit)
                replyTooLong();
        }
    } catch (...) {
        abandonReply(alive);
        throw;
    }
    return text;
}

std::vector<std::string> Pop3Client::GetCapabilities() {
    Operation operation(*this);
    requireConnected("Not connected.");
    return capabilities();
}

std::vector<std::string> Pop3Client::capabilities() {
    sendText("CAPA");
    const auto first = readReply();
    if (failed_)
        return {};
    // The cutter drops the status line and the terminator and takes the dot-stuffing off.
    const std::string reply = "+OK" + readMultiLine(first, kMaxStatusLine);
    MessageLineCutter cutter;
    cutter.feed(reply);
    std::vector<std::string> capabilities;
    for (const std::string_view line : cutter.lines(reply))
        capabilities.emplace_back(line);
    return capabilities;
}

void Pop3Client::startTls() {
    // RFC 2595: STLS only where CAPA lists it. Without it the connection ends here, never going on
    // in plain text.
    if (!HasCapability(capabilities(), "STLS")) {
        reportError(StlsNotOffered, "The server does not offer STLS.");
        return;
    }
    sendText("STLS");
    readReply();
    if (failed_) {
        reportError(StlsRefused);
        return;
    }
    const auto alive = alive_;
    try {
        transport_->startEncryption(Timeout);
    } catch (const platform::TransportError&) {
        transportFailed(alive);
        throw;
    }
    if (!*alive)
        gone();
}

void Pop3Client::DeleteMsg(std::uint32_t msgNum) {
    Operation operation(*this);
    requireConnected("Not connected.");
    const std::string command = "DELE " + std::to_string(msgNum);
    if (pipeline_) {
        judge(pipelinedReply(command, false));
    } else {
        sendText(command);
        readReply();
    }
    if (failed_) {
        refusedDeletes_.push_back(msgNum);
        reportError(DeleteOrResetRefused);
        return;
    }
    if (msgCount_ > 0)
        --msgCount_;
    raise(OnDelete, Sender::Client, msgNum);
}

void Pop3Client::Reset() {
    Operation operation(*this);
    requireConnected("Not connected.");
    sendText("RSET ");
    readReply();
    if (failed_)
        reportError(DeleteOrResetRefused);
}

bool Pop3Client::RetrieveMsg(std::uint32_t msgNum, message::MailMessage& msg) {
    Operation operation(*this);
    requireConnected("Not connected.");
    raise(OnBeforeRetrieve, Sender::Client, msgNum);
    std::shared_ptr<const message::LinedText> raw;
    std::int32_t listedSize = 0;
    {
        // The message goes to disk as it arrives; the file goes away whatever happens.
        platform::TempFile spool("pv_msg.$$$");
        const auto number = std::to_string(msgNum);
        sendText("LIST " + number);
        readReply();
        listedSize = ExtractNumber(replyText_, 2, 100);
        sendText("RETR " + number);
        const std::string first = readReply();
        if (failed_) {
            reportError(RetrieveRefused);
            return false;
        }
        std::int64_t lastPercent = 0;
        std::int64_t threshold = RetrieveProgressStep;
        // Cut while the chunks arrive, mostly in time spent waiting for the server anyway.
        MessageLineCutter cutter;
        const auto alive = alive_;
        try {
            spool.append(first);
            TerminatorScan scan;
            bool complete = scan.feed(first);
            cutter.feed(first);
            // A message of megabytes comes in thousands of chunks; pump() hands the window its
            // events every few milliseconds (and a receive that waits does), not per chunk.
            while (!complete) {
                const auto chunk = receiveChunk(kChunkSize);
                complete = scan.feed(chunk);
                cutter.feed(chunk);
                spool.append(chunk);
                if (listedSize > 0) {
                    lastPercent = RoundedPercent(spool.size(), listedSize);
                    if (lastPercent >= threshold) {
                        raise(OnRetrieveProgress, Sender::Client, lastPercent);
                        threshold += RetrieveProgressStep;
                    }
                }
            }
        } catch (...) {
            abandonReply(alive);
            throw;
        }
        if (lastPercent < 100)
            raise(OnRetrieveProgress, Sender::Client, std::int64_t{100});
        // The file goes at the end of this block; what was mapped stays readable.
        const auto bytes = std::make_shared<const platform::MappedFile>(spool.map());
        raw = std::make_shared<const message::LinedText>(
            bytes, bytes->view(), [&cutter](std::string_view text) { return cutter.lines(text); });
    }
    msg.SetRawLines(std::move(raw));
    msg.Size = listedSize;
    if (GetUIDLsOnRetrieve)
        msg.UIDL = uidl(msgNum);
    raise(OnAfterRetrieve, Sender::Client);
    return true;
}

std::string Pop3Client::GetUIDL(std::uint32_t msgNum) {
    Operation operation(*this);
    return uidl(msgNum);
}

std::string Pop3Client::uidl(std::uint32_t msgNum) {
    sendText("UIDL " + std::to_string(msgNum));
    readReply();
    if (failed_) {
        reportError(CommandRefused);
        return {};
    }
    return AfterFirstBlank(replyText_);
}

void Pop3Client::Disconnect() {
    if (!connected_)
        return;
    const auto alive = alive_;
    dropPipeline();
    // QUIT makes the server carry out the deletions; its answer is not awaited.
    sendText("QUIT", false);
    transport_->close();
    if (!*alive)
        return;
    connected_ = false;
    platform::processPendingEvents();
}

void Pop3Client::Abort() {
    const auto alive = alive_;
    dropPipeline();
    transport_->close();
    if (*alive)
        connected_ = false;
}

void Pop3Client::BeginHeaderPipeline(std::uint32_t first, std::uint32_t last) {
    requireConnected("Not connected.");
    pipeline_ = std::make_unique<Pop3Pipeline>(headerCommands(first, last), Pop3Pipeline::Limits{});
}

void Pop3Client::BeginDeletePipeline(std::vector<std::uint32_t> numbers) {
    requireConnected("Not connected.");
    pipeline_ =
        std::make_unique<Pop3Pipeline>(deleteCommands(std::move(numbers)), Pop3Pipeline::Limits{});
}

void Pop3Client::EndPipeline() {
    if (!pipeline_)
        return;
    Operation operation(*this);
    const auto alive = alive_;
    try {
        while (pipeline_->anyOnTheWay()) {
            readAhead();
            pipeline_->dropAnswered();
        }
    } catch (...) {
        abandonReply(alive);
        throw;
    }
    dropPipeline();
}

std::size_t Pop3Client::SendDeleteAhead(std::uint32_t msgNum) {
    Operation operation(*this);
    requireConnected("Not connected.");
    if (!pipeline_)
        throw std::logic_error("A DELE is sent ahead only while pipelining.");
    const std::size_t ticket = pipeline_->addUnplanned({"DELE " + std::to_string(msgNum), false});
    const auto alive = alive_;
    try {
        sendAhead();
    } catch (...) {
        abandonReply(alive);
        throw;
    }
    return ticket;
}

void Pop3Client::StopSendingAhead() {
    if (pipeline_)
        pipeline_->endPlan();
}

bool Pop3Client::ReplyRead(std::size_t ticket) const {
    return !pipeline_ || pipeline_->replyRead(ticket);
}

bool Pop3Client::DeleteRefused(std::uint32_t msgNum) const {
    return std::find(refusedDeletes_.begin(), refusedDeletes_.end(), msgNum) !=
           refusedDeletes_.end();
}

Pop3Client::AheadProgress Pop3Client::DeleteAheadProgress(std::size_t ticket) const {
    const std::size_t read = pipeline_ ? pipeline_->repliesRead() : endedPipelineReplies_;
    if (read > ticket)
        return AheadProgress::Answered;
    return read == ticket && !endedOverReply_ ? AheadProgress::StoppedHere
                                              : AheadProgress::StoppedElsewhere;
}

void Pop3Client::dropPipeline() {
    if (!pipeline_)
        return;
    for (const std::uint32_t msgNum : pipeline_->refusedDeletes())
        refusedDeletes_.push_back(msgNum);
    endedPipelineReplies_ = pipeline_->repliesRead();
    pipeline_.reset();
}

std::string Pop3Client::pipelinedReply(const std::string& command, bool multiLine) {
    if (!pipeline_->expects(command))
        pipeline_->addUnplanned({command, multiLine});
    const auto alive = alive_;
    try {
        bool awaited = false;
        for (;;) {
            sendAhead();
            stillPipelining();
            if (!std::exchange(awaited, true)) {
                raise(OnAwaitingReply, Sender::Client, command + std::string(kLineEnd));
                stillPipelining();
            }
            if (std::optional<std::string> reply = pipeline_->take(command))
                return std::move(*reply);
            readAhead();
        }
    } catch (...) {
        abandonReply(alive);
        throw;
    }
}

void Pop3Client::stillPipelining() const {
    // The handlers and the events processed in waits may end the connection, and the pipeline
    // with it.
    if (!pipeline_)
        gone();
}

void Pop3Client::readAhead() {
    const std::string chunk = receiveChunk(kPipelinedChunkSize);
    stillPipelining();
    pipeline_->received(chunk);
    if (pipeline_->incompleteBytes() > kMaxHeader)
        replyTooLong();
}

void Pop3Client::sendAhead() {
    const std::string lines = pipeline_->linesToSend();
    if (lines.empty())
        return;
    sendBytes(lines);
    // One notification a command, as when they go one by one.
    for (std::size_t start = 0; start < lines.size();) {
        const std::size_t end = lines.find(kLineEnd, start) + kLineEnd.size();
        raise(OnSendTextToSocket, Sender::Client, lines.substr(start, end - start));
        start = end;
    }
}

void Pop3Client::sendBytes(const std::string& bytes) {
    const auto alive = alive_;
    try {
        transport_->send(bytes, Timeout);
    } catch (const platform::TransportError&) {
        transportFailed(alive);
        throw;
    }
    if (!*alive)
        gone();
}

void Pop3Client::pump() {
    // Commands and replies follow each other faster than a person can click, most of all when
    // sent ahead; a receive that has to wait lets the window handle its events anyway.
    if (!eventPacer_.due())
        return;
    const auto alive = alive_;
    platform::processPendingEvents();
    if (!*alive)
        gone();
}

void Pop3Client::sendText(const std::string& command, bool awaitReply) {
    // A line break inside an argument (a user name, say) would smuggle in a second command.
    if (command.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("A POP3 command must not contain a line break.");
    pump();
    const auto line = command + std::string(kLineEnd);
    sendBytes(line);
    raise(OnSendTextToSocket, Sender::Client, line);
    if (awaitReply)
        raise(OnAwaitingReply, Sender::Client, line);
}

std::string Pop3Client::receiveChunk(std::size_t maxBytes) {
    pump();
    const auto alive = alive_;
    std::string chunk;
    try {
        chunk = transport_->receive(maxBytes, Timeout);
    } catch (const platform::TransportError&) {
        transportFailed(alive);
        throw;
    }
    if (!*alive)
        gone();
    raise(OnReceiveTextFromSocket, Sender::Client, chunk);
    return chunk;
}

std::string Pop3Client::readReply() {
    // TCP may split a status line anywhere; it is judged once it is whole.
    std::string chunk = receiveChunk(kChunkSize);
    std::size_t searchFrom = 0;
    while (chunk.find(kLineEnd, searchFrom) == std::string::npos) {
        searchFrom = chunk.size() - 1;
        chunk += receiveChunk(kChunkSize);
        if (chunk.size() > kMaxStatusLine)
            replyTooLong();
    }
    judge(chunk);
    return chunk;
}

void Pop3Client::judge(const std::string& chunk) {
    replyStatus_ = Trimmed(chunk.substr(0, 4));
    const auto lineEnd = chunk.find(kLineEnd);
    replyText_ = lineEnd == std::string::npos || lineEnd <= 4
                     ? std::string()
                     : Trimmed(chunk.substr(4, lineEnd - 4));
    failed_ = replyStatus_ == "-ERR";
}

void Pop3Client::requireConnected(const char* text) const {
    if (!connected_)
        throw NotConnectedError(text);
}

void Pop3Client::reportError(int code, const std::string& text) {
    failed_ = true;
    endedOverReply_ = true;
    dropPipeline();
    const auto alive = alive_;
    // A copy: the text may be the reply text, and the handlers run after the close.
    const std::string message = text;
    transport_->close();
    if (!*alive)
        gone();
    connected_ = false;
    raise(OnError, Sender::Client, code, message);
}

void Pop3Client::socketFailed(int code, const std::string& text) {
    failed_ = true;
    const auto alive = alive_;
    dropPipeline();
    transport_->close();
    if (!*alive)
        return;
    connected_ = false;
    // The connection's own reason: the last reply would read as the server's answer to a command
    // that never got one.
    call(OnError, Sender::Socket, code, text);
}

void Pop3Client::replyTooLong() {
    const auto alive = alive_;
    const std::string text = "The POP3 server sent a reply longer than any POP3 reply.";
    socketFailed(ReplyTooLong, text);
    if (!*alive)
        gone();
    throw platform::TransportError(platform::TransportErrorCode::NetworkError, text);
}

void Pop3Client::transportFailed(const std::shared_ptr<bool>& alive) {
    if (!*alive)
        return;
    failed_ = true;
    connected_ = false;
    dropPipeline();
}

void Pop3Client::abandonReply(const std::shared_ptr<bool>& alive) {
    // The rest of the reply would be taken for the answer to the next command.
    if (!*alive)
        return;
    dropPipeline();
    if (!transport_->isOpen())
        return;
    failed_ = true;
    transport_->close();
    if (*alive)
        connected_ = false;
}

void Pop3Client::gone() {
    throw platform::TransportError(platform::TransportErrorCode::Interrupted,
                                   "The POP3 client was closed while it waited for the server.");
}

} // namespace pv::pop3
