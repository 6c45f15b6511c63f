#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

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
};

class TransportError : public std::runtime_error {
public:
    TransportError(TransportErrorCode code, const std::string& text)
        : std::runtime_error(text), code_(code) {}
    TransportErrorCode code() const { return code_; }

private:
    TransportErrorCode code_;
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
// way throws TransportError(Interrupted) without touching the destroyed object. A TLS transport
// can later implement the same interface.
class Transport {
public:
    Transport() = default;
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;
    virtual ~Transport() { *alive_ = false; }

    void setEvents(TransportEvents events) { events_ = std::move(events); }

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
    // Shared with running waits so that they notice the object's destruction.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pv::platform
