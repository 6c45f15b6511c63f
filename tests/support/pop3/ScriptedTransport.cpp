/*
 * Plays back a queue of scripted steps in place of a network connection. deliver, failReceive and
 * whileWaiting append to steps_, and each receive takes steps from the front until one yields
 * bytes or an error. open, startEncryption and close record themselves in calls_ and fire the
 * connection events, while send only appends to sent_. Refusals set with refuseOpen or
 * refuseEncryption hold for every later open or startEncryption, since nothing clears them.
 */
#include "pop3/ScriptedTransport.h"

#include <algorithm>

namespace pv::test {

using platform::TransportErrorCode;

void ScriptedTransport::deliver(std::string chunk) {
    steps_.emplace_back(std::move(chunk));
}

void ScriptedTransport::failReceive(TransportErrorCode code, std::string text) {
    steps_.emplace_back(Failure{code, std::move(text)});
}

void ScriptedTransport::whileWaiting(std::function<void()> action) {
    steps_.emplace_back(std::move(action));
}

void ScriptedTransport::refuseOpen(TransportErrorCode code, std::string text) {
    openFailure_ = Failure{code, std::move(text)};
}

void ScriptedTransport::refuseEncryption(TransportErrorCode code, std::string text) {
    encryptionFailure_ = Failure{code, std::move(text)};
}

void ScriptedTransport::startEncryption(std::chrono::milliseconds) {
    if (!open_)
        fail(TransportErrorCode::NotOpen, "The connection is not open.");
    calls_.push_back("encrypt");
    if (encryptionFailure_)
        fail(encryptionFailure_->code, encryptionFailure_->text);
    encrypted_ = true;
}

void ScriptedTransport::open(const std::string& host, bool isAddress, std::uint16_t port,
                             std::chrono::milliseconds) {
    // Closing first means a second open logs "close" and fires the disconnected event before its
    // own "open" entry.
    close();
    calls_.push_back("open " + host + ":" + std::to_string(port) +
                     (isAddress ? " (address)" : " (name)"));
    // The flag is copied before any callback runs, so each check after notify sees whether that
    // callback cleared it.
    const auto alive = alive_;
    // Only a host name gets the lookup event; an address goes straight to connecting.
    if (!isAddress) {
        notify(events_.lookup);
        if (!*alive)
            interrupted();
    }
    notify(events_.connecting);
    if (!*alive)
        interrupted();
    if (openFailure_)
        fail(openFailure_->code, openFailure_->text);
    open_ = true;
    encrypted_ = false;
    notify(events_.connected);
}

void ScriptedTransport::send(const std::string& bytes, std::chrono::milliseconds) {
    if (!open_)
        fail(TransportErrorCode::NotOpen, "The connection is not open.");
    sent_ += bytes;
}

std::string ScriptedTransport::receive(std::size_t maxBytes, std::chrono::milliseconds) {
    if (!open_)
        fail(TransportErrorCode::NotOpen, "The connection is not open.");
    const auto alive = alive_;
    while (!steps_.empty()) {
        auto step = std::move(steps_.front());
        steps_.pop_front();
        if (auto* chunk = std::get_if<std::string>(&step)) {
            // A limit of 0 is raised to 1 so that each receive still hands out at least one byte.
            // With maxBytes 512, piece size 3 and the chunk "+OK 2", the limit is 3: "+OK" is
            // returned and " 2" goes back to the front for the next receive.
            auto limit = std::max<std::size_t>(maxBytes, 1);
            if (pieceSize_ > 0)
                limit = std::min(limit, pieceSize_);
            if (chunk->size() > limit) {
                steps_.emplace_front(chunk->substr(limit));
                chunk->resize(limit);
            }
            return *chunk;
        }
        if (auto* failure = std::get_if<Failure>(&step))
            fail(failure->code, failure->text);
        // A step that is neither bytes nor a failure is an action. If it clears the alive flag or
        // closes the connection, the receive ends as interrupted; otherwise the loop goes on with
        // the next step.
        std::get<std::function<void()>>(step)();
        if (!*alive || !open_)
            interrupted();
    }
    fail(TransportErrorCode::TimedOut, "The server did not answer within 60 seconds.");
}

void ScriptedTransport::close() {
    // Closing a transport that is not open records nothing and fires no event.
    if (!open_)
        return;
    open_ = false;
    calls_.push_back("close");
    notify(events_.disconnected);
}

} // namespace pv::test
