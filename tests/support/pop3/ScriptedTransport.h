#pragma once

#include "platform/Transport.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pv::test {

// An in-memory transport for protocol tests: no socket, no port, no thread. The test queues what
// the server says, one receive per chunk exactly, and reads back what the client sent.
//
//   auto transport = std::make_unique<ScriptedTransport>();
//   transport->deliver("+OK ready\r\n");
//   transport->deliver("+OK 2 3");           // a status line in two receives
//   transport->deliver("20\r\n");
//   ... client.GetStat(); EXPECT_EQ(transport->sent(), "STAT\r\nLAST\r\n");
//
// When the queue runs dry, a receive fails as a stalled server would: TimedOut.
class ScriptedTransport final : public platform::Transport {
public:
    // The next receive returns these bytes (cut at the receive's limit; the rest comes next).
    void deliver(std::string chunk);
    // The next receive fails with this error.
    void failReceive(platform::TransportErrorCode code, std::string text);
    // Runs while the next receive waits, as the user interface does; then the receive goes on
    // with the following step, or ends as interrupted when the action closed the connection.
    void whileWaiting(std::function<void()> action);
    // open() fails with this error.
    void refuseOpen(platform::TransportErrorCode code, std::string text);
    // startEncryption() fails with this error (a refused certificate, a failed handshake).
    void refuseEncryption(platform::TransportErrorCode code, std::string text);
    // Cuts every delivered chunk into pieces of at most this many bytes (0: no cutting).
    void setPieceSize(std::size_t bytes) { pieceSize_ = bytes; }

    const std::string& sent() const { return sent_; }
    // "open <host>:<port> (address|name)", "encrypt", "close", in order.
    const std::vector<std::string>& calls() const { return calls_; }
    bool scriptDone() const { return steps_.empty(); }

    void open(const std::string& host, bool isAddress, std::uint16_t port,
              std::chrono::milliseconds timeout) override;
    void send(const std::string& bytes, std::chrono::milliseconds timeout) override;
    std::string receive(std::size_t maxBytes, std::chrono::milliseconds timeout) override;
    void close() override;
    bool isOpen() const override { return open_; }
    // Encryption is only noted: what follows is read and written as scripted.
    void startEncryption(std::chrono::milliseconds timeout) override;
    bool isEncrypted() const override { return open_ && encrypted_; }

private:
    struct Failure {
        platform::TransportErrorCode code;
        std::string text;
    };
    using Step = std::variant<std::string, Failure, std::function<void()>>;

    std::deque<Step> steps_;
    std::optional<Failure> openFailure_;
    std::optional<Failure> encryptionFailure_;
    std::size_t pieceSize_ = 0;
    std::string sent_;
    std::vector<std::string> calls_;
    bool open_ = false;
    bool encrypted_ = false;
};

} // namespace pv::test
