#include "mail/smtp/SmtpClient.h"

#include "mail/message/Base64.h"
#include "mail/smtp/MailComposition.h"
#include "mail/smtp/MailDate.h"
#include "mail/smtp/OutgoingText.h"
#include "platform/TcpTransport.h"
#include "platform/ThisMachine.h"

#include <algorithm>
#include <utility>

namespace pv::smtp {
namespace {

using platform::Security;
using platform::TransportErrorCode;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kWriteChunk = 64 * 1024;

// A reply that lets the conversation go on: 2xx, or below `limit` (3xx where the next step is
// the message itself). A code of 0 (no digits, a garbled line) is a refusal like any other.
bool accepted(long code, long limit) {
    return code >= 200 && code < limit;
}

// A transport failure that says TLS could not be had, as the reason the client stops for.
std::optional<SmtpStopped::Reason> encryptionFailure(TransportErrorCode code) {
    if (code == TransportErrorCode::CertificateRefused)
        return SmtpStopped::Reason::CertificateRefused;
    if (code == TransportErrorCode::EncryptionFailed)
        return SmtpStopped::Reason::EncryptionFailed;
    return std::nullopt;
}

// The AUTH refusals that are about the credentials (RFC 4954 6): wrong ones (535), a mechanism
// too weak for them (534), or one that needs encryption first (538).
bool credentialsRefused(long code) {
    return code == 534 || code == 535 || code == 538;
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
            if (SecurityMode == Security::ImplicitTls)
                transport_->openEncrypted(host, false, Port, TimeOut);
            else
                transport_->open(host, false, Port, TimeOut);
            if (!*alive)
                gone();
            received_.clear();
            offered_ = {};
            return;
        } catch (const platform::TransportError& error) {
            if (!*alive)
                gone();
            if (const auto reason = encryptionFailure(error.code()))
                throw SmtpStopped(*reason, error.what());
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
    if (!Extended && SecurityMode == Security::None) {
        sayHelo();
        return;
    }
    sayEhlo();
    if (SecurityMode == Security::StartTls) {
        startTls();
        // RFC 3207 4.2: what the server offered before counts no more; it is asked again.
        sayEhlo();
    }
    authenticate();
}

void SmtpClient::sayHelo() {
    refusedOnceMore([this] { return accepted(command("HELO " + SingleLine(UserID)).code, 300); });
}

void SmtpClient::sayEhlo() {
    const std::string name = SingleLine(ClientName);
    refusedOnceMore([&] {
        const Reply hello = command("EHLO " + name);
        if (accepted(hello.code, 300)) {
            offered_ = ParseCapabilities(hello.lines);
            return true;
        }
        offered_ = {};
        // A server that knows no EHLO (RFC 5321 3.2) is spoken to as before, without extensions.
        return hello.code >= 500 && hello.code < 600 && accepted(command("HELO " + name).code, 300);
    });
}

void SmtpClient::startTls() {
    if (!offered_.startTls)
        throw SmtpStopped(SmtpStopped::Reason::StartTlsNotOffered, "");
    const Reply reply = command("STARTTLS");
    if (reply.code != 220)
        throw SmtpStopped(SmtpStopped::Reason::StartTlsRefused, reply.first);
    // Bytes that came with the answer were sent before encryption: a man in the middle may have
    // put them there to be read as the first encrypted replies (CVE-2011-0411).
    if (!received_.empty()) {
        closeNow();
        throw SmtpStopped(SmtpStopped::Reason::EncryptionFailed,
                          "The server sent more than its answer to STARTTLS.");
    }
    const auto alive = alive_;
    try {
        transport_->startEncryption(TimeOut);
        if (!*alive)
            gone();
    } catch (const platform::TransportError& error) {
        if (!*alive)
            gone();
        received_.clear();
        if (const auto reason = encryptionFailure(error.code()))
            throw SmtpStopped(*reason, error.what());
        transportFailed(error, "Socket readln aborted");
    }
}

void SmtpClient::authenticate() {
    if (UserID.empty() || offered_.authMechanisms.empty())
        return;
    const bool plain = offered_.offersAuth("PLAIN");
    if (!plain && !offered_.offersAuth("LOGIN")) {
        std::string others;
        for (const std::string& mechanism : offered_.authMechanisms)
            others += (others.empty() ? "" : " ") + mechanism;
        throw SmtpStopped(SmtpStopped::Reason::NoKnownMechanism, others);
    }
    if (!transport_->isEncrypted() && !platform::isThisMachine(Host))
        throw SmtpStopped(SmtpStopped::Reason::PasswordUnencrypted, Host);
    refusedOnceMore([&] {
        const std::optional<std::string> password = askPassword();
        if (!password)
            throw SmtpStopped(SmtpStopped::Reason::PasswordCancelled, "");
        const Reply reply = sendCredentials(plain, *password);
        if (reply.code != 235 && !credentialsRefused(reply.code))
            throw SmtpError(reply.first);
        return reply.code == 235;
    });
}

// RFC 4954 4 with RFC 4616 (PLAIN, the credentials in the command itself) or the LOGIN exchange
// (user name and password each as the answer to a 334 challenge).
SmtpClient::Reply SmtpClient::sendCredentials(bool plain, const std::string& password) {
    if (plain)
        return command("AUTH PLAIN " + message::encodeBase64(std::string(1, '\0') + UserID +
                                                             std::string(1, '\0') + password));
    Reply reply = command("AUTH LOGIN");
    for (const std::string* answer : {&std::as_const(UserID), &password}) {
        if (reply.code != 334)
            return reply;
        reply = command(message::encodeBase64(*answer));
    }
    return reply;
}

std::optional<std::string> SmtpClient::askPassword() {
    const auto alive = alive_;
    std::optional<std::string> password;
    if (auto handler = OnPasswordRequired) // a copy: the handler may destroy the client
        password = handler();
    if (!*alive)
        gone();
    return password;
}

void SmtpClient::transact(const OutgoingMessage& message) {
    const auto refuseUnless = [](const Reply& reply, long limit) {
        if (!accepted(reply.code, limit))
            throw SmtpError(reply.first);
    };
    if (message.FromAddress.empty() || (message.ToAddress.empty() && message.ToCarbonCopy.empty() &&
                                        message.ToBlindCarbonCopy.empty()))
        throw SmtpError("Incomplete Header");
    const ComposedMail mail = ComposeMail(message, CurrentMailDate(),
                                          NewMessageId(message.FromAddress), offered_.eightBitMime);
    std::string mailFrom = "MAIL FROM:<" + mail.sender + ">";
    if (mail.eightBit)
        mailFrom += " BODY=8BITMIME";
    // RFC 1870 6: a server that takes no message this large says so before the data goes out.
    if (offered_.size)
        mailFrom += " SIZE=" + std::to_string(mail.data.size());
    refuseUnless(command("RSET"), 400);
    refuseUnless(command(mailFrom), 400);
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

// Runs an attempt (HELO, EHLO, AUTH) until the server takes it. A refusal is offered to
// OnAuthenticationFailed, the first time only; unless its handler wants another try, Connect
// fails.
template <class Attempt> void SmtpClient::refusedOnceMore(Attempt attempt) {
    bool asked = false;
    while (!attempt()) {
        if (!offeredAgain(OnAuthenticationFailed, asked))
            throw SmtpError("Authentication failed");
    }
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
    reply.lines.push_back(reply.first);
    while (IsContinuation(line)) {
        line = readLine();
        reply.lines.emplace_back(WithoutLineEnd(line));
    }
    reply.last = reply.lines.back();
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
