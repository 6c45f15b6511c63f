#pragma once

#include "net/LoopbackServer.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pv::test {

// What the fake server does with one command instead of its normal answer.
struct Pop3Action {
    enum class Kind { Reply, Split, Drop, Stall, Delay };

    // Sends these bytes as the whole answer.
    static Pop3Action reply(std::string bytes);
    // Answers "-ERR " + text.
    static Pop3Action refuse(std::string text = "Scripted refusal.");
    // Sends the normal answer in pieces of these sizes (the last size repeats), each flushed on
    // its own after a short pause. TCP may still join pieces; the client must not care.
    static Pop3Action split(std::vector<std::size_t> pieces);
    // Sends only the first `bytes` bytes of the normal answer, then closes the connection.
    static Pop3Action drop(std::size_t bytes = 0);
    // Never answers again on this connection (it stays open until the client closes it).
    static Pop3Action stall();
    // Sends the normal answer after this pause: a slow server.
    static Pop3Action delay(std::chrono::milliseconds pause);

    Kind kind = Kind::Reply;
    std::string bytes;
    std::vector<std::size_t> pieces;
    std::size_t keep = 0;
    std::chrono::milliseconds pause{0};
};

// A small POP3 server on 127.0.0.1 with a port of its own, in a thread of its own, for tests of
// the real socket path and of the windows above it. It serves a mailbox the test fills (one
// connection at a time), answers like a plain RFC 1939 server (LAST is unknown, as in Dovecot),
// and lets the test replace the answer to chosen commands:
//
//   FakePop3Server server;
//   server.addMessage("Subject: hi\r\n\r\nbody\r\n");
//   server.on("DELE", Pop3Action::refuse("locked"));
//   client.Host = server.host(); client.Port = server.portText(); ...
//   EXPECT_EQ(server.commands(), (std::vector<std::string>{"USER user", ...}));
class FakePop3Server {
public:
    FakePop3Server();
    ~FakePop3Server();
    FakePop3Server(const FakePop3Server&) = delete;
    FakePop3Server& operator=(const FakePop3Server&) = delete;

    static std::string host() { return "127.0.0.1"; }
    std::uint16_t port() const { return server_.port(); }
    std::string portText() const { return std::to_string(port()); }

    void setLogin(std::string user, std::string password); // default "user" / "secret"
    void setGreeting(std::string line);                    // default "+OK Fake POP3 ready."
    void setLastSupported(bool supported);                 // "+OK <highest read>" when true
    // What CAPA lists (RFC 2449); by default, like Dovecot, TOP, UIDL, USER and PIPELINING.
    void setCapabilities(std::vector<std::string> capabilities);
    // Adds a message (CR LF line ends) and returns its number.
    std::uint32_t addMessage(std::string text);

    // Replaces the answer to the next `times` commands with this verb (case does not matter;
    // "GREETING" stands for the greeting); times 0: to every one. The first `skip` of them are
    // answered normally first, so skip 2 hits the third.
    void on(std::string verb, Pop3Action action, int times = 0, int skip = 0);
    // Empties the mailbox and forgets the scripted answers and what QUIT removed, so the next
    // connection meets a mailbox the test fills anew. The command record and counters stay.
    void clear();

    // Every command line received, without its CR LF, over all connections.
    std::vector<std::string> commands() const;
    // Blocks until `count` commands with this verb have been dealt with (answered, refused or
    // dropped; a stalled one never is), over all connections; false after `timeout`. The client
    // does not wait for the answer to QUIT: wait for it here before looking at messages().
    bool waitUntilHandled(const std::string& verb, int count = 1,
                          std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // The mailbox as it stands: what the QUITs so far have left.
    std::vector<std::string> messages() const;
    // The messages that QUITs removed since the start or the last clear(), in removal order.
    std::vector<std::string> removed() const;
    int connectionCount() const { return server_.connectionCount(); }
    // Blocks until `count` connections have ended on the server's side (after QUIT, a drop, or
    // the client closing its end); false after `timeout`. The client does not wait for the QUIT
    // answer: this is the moment the mailbox shows that connection's outcome.
    bool waitUntilEnded(int count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30)) const {
        return server_.waitUntilEnded(count, timeout);
    }

private:
    struct Session;
    struct Stored {
        std::string uid;
        std::string text;
    };
    struct Rule {
        Pop3Action action;
        int timesLeft;
        int skipLeft;
    };

    void serve(ServerConnection& connection);
    std::string answer(Session& session, const std::string& line);
    bool scripted(const std::string& verb, Pop3Action& action);
    void markHandled(const std::string& verb);
    // Sends an answer the way a rule says; false when the connection must end.
    bool deliver(ServerConnection& connection, Session& session, const std::string& verb,
                 std::string normal);

    mutable std::mutex mutex_;
    std::string user_ = "user";
    std::string password_ = "secret";
    std::string greeting_ = "+OK Fake POP3 ready.";
    bool lastSupported_ = false;
    std::vector<std::string> capabilities_ = {"TOP", "UIDL", "USER", "PIPELINING"};
    std::vector<Stored> mailbox_;
    int nextUid_ = 1;
    std::map<std::string, std::vector<Rule>> rules_;
    std::vector<std::string> commands_;
    std::map<std::string, int> handled_; // by verb
    std::vector<std::string> removed_;
    // Told of every handled command.
    mutable std::condition_variable changed_;
    LoopbackServer server_{[this](ServerConnection& connection) { serve(connection); }};
};

} // namespace pv::test
