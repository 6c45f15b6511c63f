#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pv::platform {

// Failures that a transport reports. The numbers are our own; they stay clear of the protocol
// codes of the mail clients (2001 and up).
enum class TransportErrorCode : int {
    HostNotFound = 1001,
    ConnectionRefused = 1002,
    TimedOut = 1003,
    ClosedByPeer = 1004,
    NotOpen = 1005,
    // A wait was cut short because the connection was closed (or the transport destroyed) from
    // inside the events processed while waiting. The closer knows; no error notification follows.
    Interrupted = 1006,
    NetworkError = 1007,
    // The server's certificate failed verification and nobody accepted it; the text says why.
    CertificateRefused = 1008,
    // Encryption could not be set up for another reason (the handshake failed, or the transport
    // cannot encrypt at all).
    EncryptionFailed = 1009,
};

class TransportError : public std::runtime_error {
public:
    TransportError(TransportErrorCode code, const std::string& text)
        : std::runtime_error(text), code_(code) {}
    TransportErrorCode code() const { return code_; }

private:
    TransportErrorCode code_;
};

// How a mail connection is secured: TLS from its first byte (POP3 on 995), TLS after the
// protocol's upgrade command (POP3 STLS, SMTP STARTTLS; required: never a fall back to plain
// text), or not at all.
enum class Security { ImplicitTls, StartTls, None };

// What the verification of a server's certificate found wrong, named so that the one who decides
// about it can explain it in the user's language.
enum class CertificateFault {
    HostNameMismatch,
    Expired,
    NotYetValid,
    SelfSigned,
    UntrustedIssuer,
    Other
};

// A certificate that failed verification, as the one who decides whether to accept it anyway
// sees it.
struct CertificateProblem {
    std::string host; // as given to open: the name (or address) the certificate must be for
    std::uint16_t port = 0;
    std::vector<CertificateFault> faults;
    std::string reason; // every verification error in the TLS library's words, one per line
    std::string subject;
    std::string issuer;
    std::string validFrom;  // ISO 8601, UTC
    std::string validUntil; // ISO 8601, UTC
    std::string sha256;     // of the certificate (DER), upper-case hex pairs joined by ":"
};

// How a transport verifies the servers it encrypts to: against certificate authorities and the
// host name given to open. Nothing here turns verification off; a certificate that fails it is
// used only when `acceptAnyway` says so for that one connection.
struct TlsPolicy {
    // PEM files of the authorities to trust instead of the system's (tests bring their own);
    // empty: the system's authorities.
    std::vector<std::string> authorityFiles;
    // Asked, outside any socket signal, about a certificate that failed verification; true uses
    // it for this connection. Unset: such a certificate is refused.
    std::function<bool(const CertificateProblem&)> acceptAnyway;
};

// What a transport tells its owner. Unset members are skipped.
struct TransportEvents {
    std::function<void()> lookup;       // a host name is being resolved (never for an address)
    std::function<void()> connecting;   // the connection attempt begins
    std::function<void()> connected;    // open() succeeded
    std::function<void()> disconnected; // once per successful open, when the connection ends
    // Called before the failing operation throws TransportError with the same code and text.
    std::function<void(int code, const std::string& text)> error;
};

// A byte stream to a server, as the mail clients use it. Every wait processes the application's
// events (so the user interface stays alive) and has a time-out. The owner may close or destroy
// the transport from inside those events or from inside any notification: a wait cut short that
// way throws TransportError(Interrupted) without touching the destroyed object.
//
// TLS: openEncrypted encrypts before the first byte (POP3 on 995, SMTP on 465); startEncryption
// encrypts an open connection in place once the server agreed (POP3 STLS, SMTP STARTTLS). Both
// verify the certificate under the TLS policy; a refused certificate fails with
// CertificateRefused, any other failure with EncryptionFailed, and the connection is closed.
class Transport {
public:
    Transport() = default;
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;
    virtual ~Transport() { *alive_ = false; }

    void setEvents(TransportEvents events) { events_ = std::move(events); }
    void setTlsPolicy(TlsPolicy policy) { tls_ = std::move(policy); }

    // Connects to `host` (a host name, or a dotted IPv4 address when `isAddress`). Closes an open
    // connection first. Notifies lookup (names only), connecting and connected.
    virtual void open(const std::string& host, bool isAddress, std::uint16_t port,
                      std::chrono::milliseconds timeout) = 0;
    virtual void send(const std::string& bytes, std::chrono::milliseconds timeout) = 0;
    // Returns between 1 and maxBytes bytes, or fails.
    virtual std::string receive(std::size_t maxBytes, std::chrono::milliseconds timeout) = 0;
    // Notifies disconnected when a connection was open; does nothing otherwise.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // open() followed by startEncryption(), within one time-out.
    void openEncrypted(const std::string& host, bool isAddress, std::uint16_t port,
                       std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        const auto alive = alive_;
        open(host, isAddress, port, timeout);
        if (!*alive)
            interrupted();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        startEncryption(std::max(left, std::chrono::milliseconds(1)));
    }
    // Encrypts the open connection; what was sent before stays plain, everything after is
    // encrypted. A transport that cannot encrypt fails with EncryptionFailed.
    virtual void startEncryption(std::chrono::milliseconds /*timeout*/) {
        fail(TransportErrorCode::EncryptionFailed, "This connection cannot be encrypted.");
    }
    virtual bool isEncrypted() const { return false; }

protected:
    // Copies the handler first: it may destroy this object, and with it the stored function.
    static void notify(std::function<void()> handler) {
        if (handler)
            handler();
    }

    // Reports a failure to the owner, closes what is still open, then throws.
    [[noreturn]] void fail(TransportErrorCode code, const std::string& text) {
        const auto alive = alive_;
        if (auto handler = events_.error)
            handler(static_cast<int>(code), text);
        if (*alive && isOpen())
            close();
        throw TransportError(code, text);
    }

    [[noreturn]] static void interrupted() {
        throw TransportError(TransportErrorCode::Interrupted,
                             "The connection was closed while waiting for the server.");
    }

    TransportEvents events_;
    TlsPolicy tls_;
    // Shared with running waits so that they notice the object's destruction.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pv::platform
