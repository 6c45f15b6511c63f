#pragma once

#include <stdexcept>
#include <string>

namespace pv::smtp {

// The three kinds of failure a caller tells apart. A SocketError means the server could not be
// reached or the connection broke; anything else the client reports is an SmtpError: the server
// refused, or the send could not start.
class SmtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The client ended the conversation itself, before any password or message went out, because it
// could not be kept as safe as the caller asked; the caller explains the reason to the user.
class SmtpStopped : public SmtpError {
public:
    enum class Reason {
        StartTlsNotOffered,  // STARTTLS was asked for; the server's EHLO does not offer it
        StartTlsRefused,     // the server refused STARTTLS (the detail is its reply)
        CertificateRefused,  // the server's certificate failed verification (the detail says why)
        EncryptionFailed,    // TLS could not be set up (the detail says why)
        PasswordUnencrypted, // AUTH would send the password in plain text to another machine
        NoKnownMechanism,  // AUTH is offered, but neither PLAIN nor LOGIN (the detail: the others)
        PasswordCancelled, // nobody gave the password
    };
    SmtpStopped(Reason reason, const std::string& detail) : SmtpError(detail), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// A read or write that ran out of time or was cancelled.
class SocketAbortError : public SocketError {
public:
    using SocketError::SocketError;
};

} // namespace pv::smtp
