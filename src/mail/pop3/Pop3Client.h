#pragma once

#include "platform/EventPump.h"
#include "platform/Transport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pv::message {
class MailMessage;
}

namespace pv::pop3 {

// Who raised an event: the client itself, or its connection (for the socket's notifications and
// failures).
enum class Sender { Client, Socket };

// Codes that OnError carries for a refused command. Socket failures carry the transport's code
// (pv::platform::TransportErrorCode).
enum ErrorCode : int {
    LoginRefused = 2001,
    DeleteOrResetRefused = 2003,
    RetrieveRefused = 2004,
    TopRefused = 2005,
    CommandRefused = 2006,
    // Not a refusal: the server sent more than any POP3 reply holds (a status line without end,
    // or a header without end). Handled like a failed socket, so memory never fills up.
    ReplyTooLong = 2010,
    // STARTTLS was asked for, and the server does not list STLS in its CAPA reply, or refuses
    // STLS: the connection ends before anything else is sent.
    StlsNotOffered = 2011,
    StlsRefused = 2012,
};

// An operation that needs a connection was called without one; nothing was sent.
class NotConnectedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A POP3 (RFC 1939) client over one connection. It sends one command, reads one reply and judges
// it by its first word; a refused command ends the connection: the client closes it and raises
// OnError. Before every command and every receive it lets the user interface handle its events
// (while a message arrives, every few milliseconds and whenever a receive waits), and every wait
// for the server ends after `Timeout`.
//
// Security: with ImplicitTls, Connect encrypts before the greeting; with StartTls it reads the
// greeting, asks CAPA and STLS and encrypts (RFC 2595) before Connect returns, and when that is
// not possible it ends the connection (Failed, OnError) so that Login cannot send the password in
// plain text. Certificates are verified under the TLS policy (SetTlsPolicy).
//
// Failures of the connection (time-out, closed by the server, refused) are reported as OnDisconnect
// and OnError (Sender::Socket, with the connection's own reason as its text) and then thrown as
// pv::platform::TransportError; Connect absorbs them and sets Failed. Disconnect (or destroying the
// client) while an operation waits makes that operation throw TransportError(Interrupted) without
// OnError. One operation runs at a time: a second one started from inside the events of a waiting
// one throws std::logic_error (Disconnect is always allowed).
class Pop3Pipeline;

class Pop3Client {
public:
    Pop3Client(); // over TCP
    explicit Pop3Client(std::unique_ptr<platform::Transport> transport);
    ~Pop3Client();
    Pop3Client(const Pop3Client&) = delete;
    Pop3Client& operator=(const Pop3Client&) = delete;

    std::string UserId;
    std::string UserPasswd;
    std::string Port = "110"; // not a number from 1 to 65535: 110
    std::string Host;         // a host name or a dotted IPv4 address
    std::string StrErrorInFormatOfMsg = "Error en el formato del mensaje.";
    int RetrieveProgressStep = 10; // percent between two OnRetrieveProgress events
    bool GetUIDLsOnRetrieve = false;
    std::chrono::milliseconds Timeout{std::chrono::seconds(60)}; // one connect, send or receive
    platform::Security Security = platform::Security::None;

    std::function<void(Sender)> OnConnect;
    std::function<void(Sender)> OnDisconnect;
    std::function<void(Sender, int error, const std::string& msg)> OnError;
    std::function<void(Sender, std::uint32_t msgIndex)> OnBeforeRetrieve;
    std::function<void(Sender)> OnAfterRetrieve;
    std::function<void(Sender, std::int64_t percent)> OnRetrieveProgress;
    std::function<void(Sender, std::uint32_t msgIndex)> OnDelete;
    std::function<void(Sender)> OnLookup;
    std::function<void(Sender)> OnConnecting;
    std::function<void(Sender, const std::string& line)> OnSendTextToSocket;
    // The client turns to the reply of a command (the line as sent): one command at a time, just
    // after sending it; when pipelining, once the caller asks for that reply, which may have been
    // sent long before. Whatever happens until the reply is judged happens while it is awaited.
    std::function<void(Sender, const std::string& line)> OnAwaitingReply;
    std::function<void(Sender, const std::string& chunk)> OnReceiveTextFromSocket;

    void SetTlsPolicy(platform::TlsPolicy policy) { transport_->setTlsPolicy(std::move(policy)); }

    void Connect();
    bool Login();
    // CAPA (RFC 2449): the capability lines as the server lists them ("TOP", "STLS", "SASL PLAIN",
    // "PIPELINING"); empty when the server refuses CAPA, which is optional and keeps the
    // connection (Failed stays true until the next reply).
    std::vector<std::string> GetCapabilities();
    void GetStat();
    std::string GetMsgSize(std::uint32_t msgNum);
    std::string GetMsgHeader(std::uint32_t msgNum);
    void DeleteMsg(std::uint32_t msgNum);
    void Reset();
    bool RetrieveMsg(std::uint32_t msgNum, message::MailMessage& msg);
    std::string GetUIDL(std::uint32_t msgNum);
    void Disconnect();

    // Pipelining (RFC 2449), for a server that lists PIPELINING. BeginHeaderPipeline sends "TOP n
    // 0" and "list n" for n from first to last ahead of their replies, a bounded number at a time;
    // BeginDeletePipeline does the same with "DELE n" for the given numbers. GetMsgHeader,
    // GetMsgSize and DeleteMsg then take their replies, judged exactly as one by one, and must be
    // called in the order of the one-by-one commands; a DELE outside the plan is sent at once.
    // EndPipeline sends nothing more, reads the replies still on their way and drops them (after
    // Cancel, the connection is ready for the next command). A closed connection ends the
    // pipeline too.
    void BeginHeaderPipeline(std::uint32_t first, std::uint32_t last);
    void BeginDeletePipeline(std::vector<std::uint32_t> numbers);
    void EndPipeline();
    bool Pipelining() const { return pipeline_ != nullptr; }
    // While pipelining: sends "DELE n" at once, before any further planned command, and does not
    // wait; a later DeleteMsg(n) takes its reply and judges it. Meanwhile the replies that follow
    // it can be taken. The ticket tells ReplyRead which reply to look for.
    std::size_t SendDeleteAhead(std::uint32_t msgNum);
    // Sends no further command of the plan; the replies on their way can still be taken.
    void StopSendingAhead();
    // True once the reply to the DELE of this ticket has been read, so that DeleteMsg waits no
    // more; true as well when the pipeline has ended.
    bool ReplyRead(std::size_t ticket) const;
    // True when the server refused "DELE n" on this connection, counting a DELE sent ahead whose
    // refusal had come in, not yet taken, when the connection ended.
    bool DeleteRefused(std::uint32_t msgNum) const;
    // How far the server got with a DELE sent ahead (its ticket), in the pipeline running or the
    // one last ended: its reply was read; or the server answered every command before it and
    // stopped there (the connection broke or the server fell silent); or neither: it stopped
    // earlier, or a reply the client refused to go on after (a refusal) ended the connection.
    enum class AheadProgress { Answered, StoppedHere, StoppedElsewhere };
    AheadProgress DeleteAheadProgress(std::size_t ticket) const;

    // Closes the connection without QUIT, so the server carries out none of its deletions. An
    // operation waiting for the server throws TransportError(Interrupted), without OnError.
    void Abort();

    bool Connected() const { return connected_; }
    bool Encrypted() const { return transport_->isEncrypted(); }
    bool Failed() const { return failed_; }
    std::uint32_t MsgCount() const { return msgCount_; }
    const std::string& MailboxSize() const { return mailboxSize_; }
    std::int64_t NewMsgCount() const { return newMsgCount_; }
    const std::string& ReplyStatus() const { return replyStatus_; }
    const std::string& ReplyText() const { return replyText_; }

private:
    class Operation;

    void pump();
    void sendText(const std::string& command, bool awaitReply = true);
    void sendBytes(const std::string& bytes);
    std::string receiveChunk(std::size_t maxBytes); // after the window handled its events
    std::string pipelinedReply(const std::string& command, bool multiLine);
    void sendAhead();
    // One more piece of the replies on their way, cut into replies.
    void readAhead();
    void stillPipelining() const;
    std::string readReply();
    // The rest of a multi-line reply whose first chunk is given, up to its terminator.
    std::string readMultiLine(const std::string& first, std::size_t limit);
    std::vector<std::string> capabilities();
    void startTls();
    void judge(const std::string& chunk);
    std::string uidl(std::uint32_t msgNum);
    void requireConnected(const char* text) const;
    void reportError(int code) { reportError(code, replyText_); }
    void reportError(int code, const std::string& text);
    void socketFailed(int code, const std::string& text);
    [[noreturn]] void replyTooLong();
    void transportFailed(const std::shared_ptr<bool>& alive);
    void abandonReply(const std::shared_ptr<bool>& alive);
    // Ends the pipeline, keeping the DELE refusals that came in with it.
    void dropPipeline();
    [[noreturn]] static void gone();

    // Calls an event handler from a copy: the handler may destroy this client.
    template <class Event, class... Args> static void call(const Event& event, Args&&... args) {
        if (auto handler = event)
            handler(std::forward<Args>(args)...);
    }
    // Raises an event in the middle of an operation and ends the operation if the handler
    // destroyed the client.
    template <class Event, class... Args> void raise(const Event& event, Args&&... args) {
        const auto alive = alive_;
        call(event, std::forward<Args>(args)...);
        if (!*alive)
            gone();
    }

    std::unique_ptr<platform::Transport> transport_;
    bool connected_ = false;
    bool failed_ = false;
    bool busy_ = false;
    std::uint32_t msgCount_ = 0;
    std::string mailboxSize_;
    std::int64_t newMsgCount_ = 0;
    std::string replyStatus_;
    std::string replyText_;
    std::unique_ptr<Pop3Pipeline> pipeline_;
    std::vector<std::uint32_t> refusedDeletes_;
    std::size_t endedPipelineReplies_ = 0; // the replies the last ended pipeline read
    bool endedOverReply_ = false;          // the connection ended over a reply (reportError)
    platform::EventPacer eventPacer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pv::pop3
