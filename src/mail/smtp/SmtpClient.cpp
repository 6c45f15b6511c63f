#include "mail/smtp/SmtpClient.h"

#include "mail/smtp/MailComposition.h"
#include "mail/smtp/MailDate.h"
#include "mail/smtp/OutgoingText.h"
#include "platform/TcpTransport.h"

#include <algorithm>

namespace pv::smtp {
namespace {

using platform::TransportErrorCode;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kWriteChunk = 64 * 1024;

// A reply that lets the conversation go on: 2xx, or below `limit` (3xx where the next step is
// the message itself). A code of 0 (no digits, a garbled line) is a refusal like any other.
bool accepted(long code, long limit) {
    return code >= 200 && code < limit;
}

std::string openFailureText(TransportErrorCode code, bool lookingUp) {
    switch (code) {
    case TransportErrorCode::TimedOut:
        return lookingUp ? "Host Lookup Timed Out" : "Connection Timed out";
    case TransportErrorCode::Interrupted:
        return lookingUp ? "Host Lookup Canceled" : "Connection Canceled";
    default:
        return "Connection Failed";
    }
}

} // namespace

// Marks Connect, SendMail or Disconnect as running, so that events processed while it waits
// cannot start another one that would read its replies.
class SmtpClient::Operation {
public:
    explicit Operation(SmtpClient& client) : client_(client), alive_(client.alive_) {
        client.busy_ = true;
    }
    ~Operation() { finish(); }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Ends the busy state before the operation's last event, from which the next one may start.
    void finish() {
        if (*alive_ && !finished_)
            client_.busy_ = false;
        finished_ = true;
    }

private:
    SmtpClient& client_;
    std::shared_ptr<bool> alive_;
    bool finished_ = false;
};

SmtpClient::SmtpClient() : SmtpClient(std::make_unique<platform::TcpTransport>()) {}

SmtpClient::SmtpClient(std::unique_ptr<platform::Transport> transport)
    : transport_(std::move(transport)) {
    // Tells a lookup that timed out from a connection attempt that did.
    platform::TransportEvents events;
    events.lookup = [this] { phase_ = Phase::Lookup; };
    events.connecting = [this] { phase_ = Phase::Connecting; };
    transport_->setEvents(std::move(events));
}

SmtpClient::~SmtpClient() {
    *alive_ = false;
    transport_->setEvents({});
}

void SmtpClient::Connect() {
    if (busy_)
        return;
    Operation operation(*this);
    if (Connected())
        throw SocketError("Already connected");
    open();
    endingOnFailure([this] { greet(); });
    operation.finish();
    if (auto handler = OnConnect)
        handler();
}

void SmtpClient::SendMail() {
    if (busy_)
        return;
    Operation operation(*this);
    if (!Connected())
        throw SmtpError("Not Connected");
    // Taken before the first wait: the events processed while waiting may change PostMessage.
    const OutgoingMessage message = PostMessage;
    endingOnFailure([&] { transact(message); });
    if (ClearParams) {
        PostMessage.ToAddress.clear();
        PostMessage.ToCarbonCopy.clear();
        PostMessage.ToBlindCarbonCopy.clear();
    }
    operation.finish();
    if (auto handler = OnSuccess)
        handler();
}

void SmtpClient::Disconnect() {
    if (!Connected())
        return;
    if (busy_) {
        // An operation waits for a reply: QUIT now would be read as that reply.
        closeNow();
        return;
    }
    Operation operation(*this);
    const auto alive = alive_;
    Reply reply;
    try {
        reply = command("QUIT");
    } catch (...) {
        if (*alive)
            closeNow();
        throw;
    }
    closeNow();
    if (!accepted(reply.code, 340))
        throw SmtpError(reply.first);
}

void SmtpClient::open() {
    bool asked = false;
    for (;;) {
        const auto alive = alive_;
        const std::string host = Host;
        phase_ = Phase::Lookup;
        try {
            transport_->open(host, false, Port, TimeOut);
            if (!*alive)
                gone();
            received_.clear();
            return;
        } catch (const platform::TransportError& error) {
            if (!*alive)
                gone();
            if (error.code() != TransportErrorCode::HostNotFound)
                throw SocketError(openFailureText(error.code(), phase_ == Phase::Lookup));
        }
        if (!offeredAgain(OnInvalidHost, asked))
            throw SocketError("Null Remote Address");
    }
}

void SmtpClient::greet() {
    const Reply greeting = readReply();
    if (!accepted(greeting.code, 400))
        throw SmtpError(greeting.last);
    bool asked = false;
    for (;;) {
        const Reply hello = command("HELO " + SingleLine(UserID));
        if (accepted(hello.code, 300))
            return;
        if (!offeredAgain(OnAuthenticationFailed, asked))
            throw SmtpError("Authentication failed");
    }
}

void SmtpClient::transact(const OutgoingMessage& message) {
    const auto refuseUnless = [](const Reply& reply, long limit) {
        if (!accepted(reply.code, limit))
            throw SmtpError(reply.first);
    };
    if (message.FromAddress.empty() || (message.ToAddress.empty() && message.ToCarbonCopy.empty() &&
                                        message.ToBlindCarbonCopy.empty()))
        throw SmtpError("Incomplete Header");
    const ComposedMail mail =
        ComposeMail(message, CurrentMailDate(), NewMessageId(message.FromAddress));
    refuseUnless(command("RSET"), 400);
    refuseUnless(command("MAIL FROM:<" + mail.sender + ">"), 400);
    // A refused recipient does not stop the others; with none left the server refuses DATA.
    for (const std::string& recipient : mail.recipients)
        command("RCPT TO:<" + recipient + ">");
    refuseUnless(command("DATA"), 400);
    write(mail.data);
    const Reply stored = command(".");
    if (!accepted(stored.code, 400)) {
        endConnection(true);
        raise(OnFailure);
        throw SmtpError(stored.first);
    }
}

// Offers a failure to its handler, the first time only; true when the handler wants another try.
template <class Event> bool SmtpClient::offeredAgain(const Event& event, bool& asked) {
    bool handled = false;
    if (!asked) {
        asked = true;
        raise(event, handled);
    }
    return handled;
}

// Runs one part of an operation; when it fails, the connection ends before the failure goes
// on: after a refusal with QUIT, after a broken connection without.
template <class Run> void SmtpClient::endingOnFailure(Run run) {
    const auto alive = alive_;
    try {
        run();
    } catch (const SmtpError&) {
        if (*alive)
            endConnection(true);
        throw;
    } catch (...) {
        if (*alive)
            endConnection(false);
        throw;
    }
}

// Runs a call of the transport: its failures become ours, and a client destroyed by the events
// processed meanwhile is not touched again.
template <class Call> auto SmtpClient::throughTransport(Call call, const char* abortText) {
    const auto alive = alive_;
    try {
        auto result = call();
        if (!*alive)
            gone();
        return result;
    } catch (const platform::TransportError& error) {
        if (!*alive)
            gone();
        transportFailed(error, abortText);
    }
}

SmtpClient::Reply SmtpClient::command(const std::string& line) {
    write(line + "\r\n");
    return readReply();
}

SmtpClient::Reply SmtpClient::readReply() {
    // Every line of the reply is read, so that none is taken for the answer to the next command.
    std::string line = readLine();
    Reply reply;
    reply.code = ReplyCode(line);
    reply.first = WithoutLineEnd(line);
    while (IsContinuation(line))
        line = readLine();
    reply.last = WithoutLineEnd(line);
    return reply;
}

std::string SmtpClient::readLine() {
    const auto deadline = Clock::now() + TimeOut;
    for (;;) {
        if (auto line = received_.takeLine())
            return std::move(*line);
        if (received_.room() == 0) {
            closeNow();
            throw SocketError("The server sent a reply line longer than 64 KiB.");
        }
        const auto left =
            std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
                     std::chrono::milliseconds(0));
        const std::string bytes = throughTransport(
            [&] { return transport_->receive(received_.room(), left); }, "Socket readln aborted");
        received_.add(bytes);
    }
}

void SmtpClient::write(const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size(); done += kWriteChunk) {
        throughTransport(
            [&] {
                transport_->send(bytes.substr(done, kWriteChunk), TimeOut);
                return true;
            },
            "Socket send aborted");
    }
}

void SmtpClient::endConnection(bool sayQuit) {
    if (sayQuit && Connected()) {
        const auto alive = alive_;
        try {
            command("QUIT");
        } catch (const std::runtime_error&) {
            // The connection ends either way; the failure that brought us here is what counts.
        }
        if (!*alive)
            return;
    }
    closeNow();
}

void SmtpClient::closeNow() {
    received_.clear();
    transport_->close();
}

void SmtpClient::transportFailed(const platform::TransportError& error, const char* abortText) {
    // The transport has closed the connection already.
    received_.clear();
    if (error.code() == TransportErrorCode::TimedOut ||
        error.code() == TransportErrorCode::Interrupted)
        throw SocketAbortError(abortText);
    throw SocketError(std::to_string(static_cast<int>(error.code())) + ":" + error.what());
}

void SmtpClient::gone() {
    throw SocketAbortError("The SMTP client was closed while it waited for the server.");
}

} // namespace pv::smtp
