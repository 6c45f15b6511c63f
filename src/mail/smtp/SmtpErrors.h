#pragma once

#include <stdexcept>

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

// A read or write that ran out of time or was cancelled.
class SocketAbortError : public SocketError {
public:
    using SocketError::SocketError;
};

} // namespace pv::smtp
