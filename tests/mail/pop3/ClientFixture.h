/*
 * Test scaffolding for Pop3Client. EventLog records each client callback as short text, and
 * outcomeOf turns a call's result or exception into a comparable string. ScriptedClientTest builds
 * a client over a ScriptedTransport and points TMPDIR at a directory of its own before the client
 * exists, so temporary files made through TMPDIR land there and tempDirEmpty can inspect them.
 * TearDown destroys the client before restoring TMPDIR and deleting the directory.
 */
#pragma once

#include "mail/pop3/Pop3Client.h"
#include "pop3/ScriptedTransport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace pv::pop3 {

// One line per event of a client, in the order raised; the traffic events go to their own lists
// so that the event lists stay short.
struct EventLog {
    // Every event except traffic, one string each, such as "Delete(3)" or "Connect(client)".
    std::vector<std::string> events;
    // Each line the client reports sending, as passed to OnSendTextToSocket.
    std::vector<std::string> sentLines;
    // Received chunks concatenated, so a test can compare the stream however the transport split
    // it.
    std::string received;

    void attach(Pop3Client& client) {
        // Any Sender other than Sender::Client prints as socket.
        const auto who = [](Sender sender) {
            return sender == Sender::Client ? std::string("client") : std::string("socket");
        };
        // The callbacks capture this, so the log must outlive the client's use of them; see
        // TearDown.
        client.OnLookup = [this](Sender) { events.push_back("Lookup"); };
        client.OnConnecting = [this](Sender) { events.push_back("Connecting"); };
        client.OnConnect = [this, who](Sender s) { events.push_back("Connect(" + who(s) + ")"); };
        client.OnDisconnect = [this, who](Sender s) {
            events.push_back("Disconnect(" + who(s) + ")");
        };
        client.OnError = [this, who](Sender s, int code, const std::string& msg) {
            events.push_back("Error(" + who(s) + "," + std::to_string(code) + "," + msg + ")");
        };
        client.OnBeforeRetrieve = [this](Sender, std::uint32_t n) {
            events.push_back("BeforeRetrieve(" + std::to_string(n) + ")");
        };
        client.OnAfterRetrieve = [this](Sender) { events.push_back("AfterRetrieve"); };
        client.OnRetrieveProgress = [this](Sender, std::int64_t percent) {
            events.push_back("Progress(" + std::to_string(percent) + ")");
        };
        client.OnDelete = [this](Sender, std::uint32_t n) {
            events.push_back("Delete(" + std::to_string(n) + ")");
        };
        client.OnSendTextToSocket = [this](Sender, const std::string& line) {
            sentLines.push_back(line);
        };
        client.OnReceiveTextFromSocket = [this](Sender, const std::string& chunk) {
            received += chunk;
        };
    }
};

// What an operation ended with, as text: its result, or the exception it threw.
template <class Run> std::string outcomeOf(Run run) {
    // Run must return std::string. A TransportError is reported by its numeric code, while
    // NotConnectedError and any other std::exception are reported by their message.
    // NotConnectedError is caught before std::exception so that it keeps its own label.
    try {
        return run();
    } catch (const platform::TransportError& e) {
        return "TransportError " + std::to_string(static_cast<int>(e.code()));
    } catch (const NotConnectedError& e) {
        return std::string("NotConnectedError: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}

// A client over a scripted transport, with its temporary files in a directory of the test's own.
class ScriptedClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps parallel test processes apart; tests within one process
        // reuse the directory, which TearDown empties each time.
        tempDir_ =
            std::filesystem::temp_directory_path() / ("pop3-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(tempDir_);
        // Saved so TearDown can restore it; an empty saved value makes TearDown unset TMPDIR.
        if (const char* old = std::getenv("TMPDIR"))
            oldTmpDir_ = old;
        ::setenv("TMPDIR", tempDir_.c_str(), 1);
        auto transport = std::make_unique<test::ScriptedTransport>();
        // A raw observer of the transport that client_ now owns, valid only while client_ lives.
        transport_ = transport.get();
        client_ = std::make_unique<Pop3Client>(std::move(transport));
        client_->Host = "10.0.0.1";
        client_->UserId = "bob";
        client_->UserPasswd = "pw";
        log_.attach(*client_);
    }

    void TearDown() override {
        // Reset first: members die in reverse declaration order, so log_ would go before client_
        // and the callbacks would point at a dead log. Afterwards transport_ dangles.
        client_.reset();
        if (oldTmpDir_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", oldTmpDir_.c_str(), 1);
        std::filesystem::remove_all(tempDir_);
    }

    // Connects with a friendly greeting and forgets what that sent and raised.
    void connect() {
        // The greeting is queued before Connect so the client finds it when it reads the reply.
        transport_->deliver("+OK ready\r\n");
        client_->Connect();
        ASSERT_TRUE(client_->Connected());
        // Marks how much connecting sent. For example, if 20 bytes went out, sentSinceConnect
        // returns substr(20) and shows only later traffic.
        sentBefore_ = transport_->sent().size();
        log_.events.clear();
    }

    std::string sentSinceConnect() const { return transport_->sent().substr(sentBefore_); }

    bool tempDirEmpty() const { return std::filesystem::is_empty(tempDir_); }

    test::ScriptedTransport* transport_ = nullptr;
    std::unique_ptr<Pop3Client> client_;
    EventLog log_;
    std::filesystem::path tempDir_;

private:
    std::string oldTmpDir_;
    std::size_t sentBefore_ = 0;
};

} // namespace pv::pop3
