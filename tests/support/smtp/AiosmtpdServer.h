#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pv::test {

// A real SMTP server for integration tests: aiosmtpd under /usr/bin/python3, on 127.0.0.1 (or
// another address of this machine) with a port of its own choosing, storing every message it
// accepts into a fresh folder. Without TLS it takes 7-bit data only. It starts in the constructor
// and stops (and leaves nothing behind) in the destructor.
//
//   PV_SKIP_WITHOUT_AIOSMTPD();
//   AiosmtpdServer server;
//   client.Host = server.host(); client.Port = server.port(); ... send ...
//   EXPECT_EQ(server.messages().at(0).content, "From: ...");
//
//   AiosmtpdServer secured({.tls = {{certificate, key}}, .login = {{"anna", "secret"}}});
class AiosmtpdServer {
public:
    struct Tls {
        std::string certificate; // PEM files
        std::string key;
        bool implicit = false; // TLS from the first byte; else STARTTLS, required
    };
    struct Login {
        std::string user;
        std::string password;
    };
    struct Options {
        std::string address = "127.0.0.1"; // where it listens
        // With TLS it offers 8BITMIME too.
        std::optional<Tls> tls = std::nullopt;
        // AUTH PLAIN and LOGIN for this one user, offered with and without TLS.
        std::optional<Login> login = std::nullopt;
    };

    struct StoredMail {
        std::string envelope; // "MAIL FROM:<a>\r\nRCPT TO:<b>\r\n..." as the server took it
        std::string content;  // the message as received, dot-stuffing undone
    };

    // Why the server cannot run here (no aiosmtpd for /usr/bin/python3), or empty when it can.
    static std::string unavailableReason();

    AiosmtpdServer();
    explicit AiosmtpdServer(Options options);
    ~AiosmtpdServer();
    AiosmtpdServer(const AiosmtpdServer&) = delete;
    AiosmtpdServer& operator=(const AiosmtpdServer&) = delete;

    static std::string host() { return "127.0.0.1"; }
    std::uint16_t port() const { return port_; }

    // The messages stored so far, in the order accepted. The server stores a message before it
    // answers the final ".", so a send that succeeded is here.
    std::vector<StoredMail> messages() const;
    // Every AUTH attempt, "MECHANISM user accepted|refused" a line.
    std::string authLog() const;
    // What the server wrote to its standard error, for failure messages.
    std::string log() const;

private:
    void start();
    std::uint16_t readPort(int output);
    void stop();

    Options options_;
    std::filesystem::path directory_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

} // namespace pv::test

// Skips the current test, with the reason, where aiosmtpd cannot run.
#define PV_SKIP_WITHOUT_AIOSMTPD()                                                                 \
    do {                                                                                           \
        if (const auto reason = ::pv::test::AiosmtpdServer::unavailableReason(); !reason.empty())  \
            GTEST_SKIP() << reason;                                                                \
    } while (false)
