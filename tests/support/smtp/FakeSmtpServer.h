#pragma once

#include "net/LoopbackServer.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pv::test {

// What the fake server does at one step instead of its normal answer.
struct SmtpAction {
    enum class Kind { Reply, Close, Stall };

    // Sends these bytes (whole reply lines with their CR LF) as the answer.
    static SmtpAction reply(std::string bytes);
    // Closes the connection instead of answering.
    static SmtpAction close();
    // Never answers again on this connection; it takes in what comes until the client closes.
    static SmtpAction stall();

    Kind kind = Kind::Reply;
    std::string bytes;
};

// A scripted SMTP server on 127.0.0.1 with a port of its own, in a thread of its own (one
// connection at a time). It answers like a plain RFC 5321 server and lets the test replace the
// answer at chosen steps: "GREETING", a command verb ("HELO", "RSET", "MAIL", "RCPT", "DATA",
// "QUIT") or "." for the end of a message.
//
//   FakeSmtpServer server;
//   server.on("RCPT", SmtpAction::reply("550 No such user\r\n"));
//   client.Host = server.host(); client.Port = server.port(); ...
//   EXPECT_EQ(server.commands(), (std::vector<std::string>{"HELO pv", "RSET", ...}));
class FakeSmtpServer {
public:
    FakeSmtpServer() = default;
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    static std::string host() { return "127.0.0.1"; }
    std::uint16_t port() const { return server_.port(); }

    // Replaces the answer at the next `times` such steps; times 0: at every one.
    void on(std::string step, SmtpAction action, int times = 0);

    // Every command line received, without its CR LF, and "." where a message ended; over all
    // connections.
    std::vector<std::string> commands() const;
    // The bytes of every message between DATA and its final "." as they came (still
    // dot-stuffed), in order.
    std::vector<std::string> messages() const;
    int connectionCount() const { return server_.connectionCount(); }
    // Blocks until `count` connections have ended on the server's side; false after `timeout`.
    bool waitUntilEnded(int count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30)) const {
        return server_.waitUntilEnded(count, timeout);
    }

private:
    enum class Next { Go, End, Stall };
    struct Rule {
        SmtpAction action;
        int timesLeft;
    };

    void serve(ServerConnection& connection);
    // Answers one step as the rules say; `answer` is the normal answer and becomes what was
    // sent.
    Next respond(ServerConnection& connection, const std::string& step, std::string& answer);
    void record(const std::string& line);

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Rule>> rules_;
    std::vector<std::string> commands_;
    std::vector<std::string> messages_;
    LoopbackServer server_{[this](ServerConnection& connection) { serve(connection); }};
};

} // namespace pv::test
