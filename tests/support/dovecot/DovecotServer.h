#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pv::test {

// A throwaway Dovecot POP3 server on 127.0.0.1 for integration tests: a private configuration
// in a fresh directory, passwd-file users with plain passwords, one maildir per user, a free
// port. It starts in the constructor and stops (and leaves nothing behind) in the destructor.
//
//   PV_SKIP_WITHOUT_DOVECOT();
//   DovecotServer server({{"alice", "secret"}});
//   server.addMessage("alice", "Subject: hi\r\n\r\nbody\r\n");
//   client.Host = server.host(); client.Port = server.portText(); ...
//   EXPECT_EQ(server.messageFiles("alice").size(), 1u);
//
// Dovecot numbers the messages in the order they were added. LAST is unknown to it.
//
// With a certificate it requires TLS (ssl = required): port() offers STLS and refuses a login
// before it, tlsPort() is encrypted from the first byte (POP3S). A certificate that is not
// required leaves plain logins on port() possible.
class DovecotServer {
public:
    struct User {
        std::string name;
        std::string password;
    };
    struct Certificate {
        std::string certificate; // PEM files
        std::string key;
        // False: TLS offered, plain logins still taken on port() (for side-by-side benchmarks).
        bool required = true;
    };

    // Why the server cannot run here (no dovecot, not root), or empty when it can.
    static std::string unavailableReason();

    explicit DovecotServer(std::vector<User> users = {{"alice", "secret"}},
                           std::optional<Certificate> tls = std::nullopt);
    ~DovecotServer();
    DovecotServer(const DovecotServer&) = delete;
    DovecotServer& operator=(const DovecotServer&) = delete;

    static std::string host() { return "127.0.0.1"; }
    std::uint16_t port() const { return port_; }
    std::string portText() const { return std::to_string(port_); }
    std::uint16_t tlsPort() const { return tlsPort_; }

    // Restarts the server on the same ports with another certificate.
    void useCertificate(const Certificate& tls);

    // Delivers a message (CR LF line ends) into the user's maildir; returns the file.
    std::filesystem::path addMessage(const std::string& user, const std::string& text);
    // The user's message files (new and cur), in the order the server numbers them.
    std::vector<std::filesystem::path> messageFiles(const std::string& user) const;
    std::filesystem::path maildir(const std::string& user) const;
    // The client does not wait for the answer to QUIT; this waits (up to 30 s) until the server
    // has carried the deletions out and `count` message files are left. False if it never does.
    bool waitForMessageCount(const std::string& user, std::size_t count) const;
    // Dovecot's log, for failure messages.
    std::string log() const;
    // Stops the server now; the destructor does it otherwise.
    void stop();

private:
    void writeUsers(const std::vector<User>& users);
    void writeConfiguration();
    void start();
    void kill();
    void waitUntilListening();

    std::filesystem::path directory_;
    std::uint16_t port_ = 0;
    std::uint16_t tlsPort_ = 0;
    std::optional<Certificate> tls_;
    pid_t pid_ = -1;
    unsigned sequence_ = 0;
};

} // namespace pv::test

// Skips the current test, with the reason, where Dovecot cannot run.
#define PV_SKIP_WITHOUT_DOVECOT()                                                                  \
    do {                                                                                           \
        if (const auto reason = ::pv::test::DovecotServer::unavailableReason(); !reason.empty())   \
            GTEST_SKIP() << reason;                                                                \
    } while (false)
