#pragma once

#include "mail/smtp/OutgoingMessage.h"
#include "mail/smtp/SmtpCapabilities.h"
#include "mail/smtp/SmtpErrors.h"
#include "mail/smtp/SmtpReply.h"
#include "platform/Transport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pv::smtp {

// An SMTP (RFC 5321) client that sends one plain-text message at a time over one connection.
// Connect opens the connection, reads the greeting and says HELO, then raises OnConnect, from
// which the caller runs SendMail: RSET, MAIL FROM, RCPT TO for every recipient (a refused one is
// skipped), DATA, the message and ".". OnSuccess is its last step. Disconnect says QUIT.
//
// Extended (or any encryption) greets with EHLO instead, and uses what the server offers:
// STARTTLS (then EHLO again), AUTH PLAIN or LOGIN with UserID and the password from
// OnPasswordRequired, 8BITMIME for text beyond ASCII, SIZE. A server that refuses EHLO with a
// 5xx code gets HELO and is used without extensions. AUTH never goes over an unencrypted
// connection to another machine: Connect fails with SmtpStopped before the password is asked for.
//
// Failures are thrown: SocketError (or SocketAbortError for a time-out or a cancel) when the
// server cannot be reached or the connection breaks, SmtpError when the server refuses or the
// send cannot start. A failed Connect or SendMail leaves no connection behind, so the next send
// starts afresh. Every wait for the server processes the application's events and ends after
// TimeOut.
//
// While one operation waits, Connect and SendMail called from the events return at once;
// Disconnect then closes the connection, and the waiting operation fails with SocketAbortError.
// A handler may destroy the client; the operation then ends with SocketAbortError without
// touching it (OnConnect and OnSuccess, the last steps, end it quietly).
class SmtpClient {
public:
    SmtpClient(); // over TCP
    explicit SmtpClient(std::unique_ptr<platform::Transport> transport);
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    std::string Host; // a host name or an address
    std::uint16_t Port = 25;
    std::chrono::milliseconds TimeOut{
        std::chrono::seconds(30)}; // each lookup, connect, line, write
    // Without extensions the argument of HELO; with them the user name of AUTH (empty: no AUTH).
    std::string UserID;
    // STARTTLS (RFC 3207) is required when chosen: a server that does not offer it gets no
    // message. SSL/TLS is RFC 8314's implicit TLS.
    platform::Security SecurityMode = platform::Security::None;
    bool Extended = false;
    std::string ClientName = "localhost"; // the argument of EHLO (and of its HELO fallback)
    OutgoingMessage PostMessage;
    bool ClearParams = true; // a sent message takes its recipient lists with it

    // The host name was not found. Setting `handled` (after changing Host, say) looks it up once
    // more; otherwise Connect fails with SocketError "Null Remote Address".
    std::function<void(bool& handled)> OnInvalidHost;
    // The server greeted and took HELO. Runs inside Connect.
    std::function<void()> OnConnect;
    // The server refused HELO (EHLO with a code that is not 5xx), or refused the password with
    // 534, 535 or 538. Setting `handled` (after changing UserID, say) says HELO, or asks for the
    // password and tries AUTH, once more; otherwise Connect fails with SmtpError "Authentication
    // failed".
    std::function<void(bool& handled)> OnAuthenticationFailed;
    // The password for UserID, asked only when AUTH is about to be sent; nothing ends the
    // conversation with SmtpStopped (PasswordCancelled).
    std::function<std::optional<std::string>()> OnPasswordRequired;
    // The server refused the message after its final "."; SendMail then fails with the reply.
    std::function<void()> OnFailure;
    // The server took the message. Runs inside SendMail, which returns after it.
    std::function<void()> OnSuccess;

    void Connect();
    void SendMail();
    // Says QUIT and closes the connection whatever the answer; fails with SmtpError when the
    // server refused QUIT. Does nothing without a connection.
    void Disconnect();

    // How certificates are verified for SSL/TLS and STARTTLS.
    void setTlsPolicy(platform::TlsPolicy policy) { transport_->setTlsPolicy(std::move(policy)); }

    bool Connected() const { return transport_->isOpen(); }
    bool Busy() const { return busy_; }

private:
    class Operation;
    struct Reply {
        long code = 0;
        std::string first; // without the line end
        std::string last;
        std::vector<std::string> lines; // all of them, without their line ends
    };
    enum class Phase { Lookup, Connecting };

    void open();
    void greet();
    void sayHelo();
    void sayEhlo();
    void startTls();
    void authenticate();
    Reply sendCredentials(bool plain, const std::string& password);
    std::optional<std::string> askPassword();
    void transact(const OutgoingMessage& message);
    Reply command(const std::string& line);
    Reply readReply();
    std::string readLine();
    void write(const std::string& bytes);
    template <class Call> auto throughTransport(Call call, const char* abortText);
    template <class Event> bool offeredAgain(const Event& event, bool& asked);
    template <class Run> void endingOnFailure(Run run);
    template <class Attempt> void refusedOnceMore(Attempt attempt);
    void endConnection(bool sayQuit);
    void closeNow();
    [[noreturn]] void transportFailed(const platform::TransportError& error, const char* abortText);
    [[noreturn]] static void gone();

    // Raises an event in the middle of an operation and ends the operation if the handler
    // destroyed the client.
    template <class Event, class... Args> void raise(const Event& event, Args&&... args) {
        const auto alive = alive_;
        if (auto handler = event) // a copy: the handler may destroy the client
            handler(std::forward<Args>(args)...);
        if (!*alive)
            gone();
    }

    std::unique_ptr<platform::Transport> transport_;
    LineBuffer received_;
    SmtpCapabilities offered_; // by the last EHLO of this connection
    Phase phase_ = Phase::Lookup;
    bool busy_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pv::smtp
