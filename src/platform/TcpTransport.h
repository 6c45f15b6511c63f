#pragma once

#include "platform/Transport.h"

#include <QAbstractSocket>
#include <memory>
#include <vector>

class QHostAddress;
class QObject;
class QSslConfiguration;
class QSslError;
class QSslSocket;

namespace pv::platform {

// A TCP connection, encrypted on request (TLS through Qt's QSslSocket). Waits process the
// application's events, so the user interface keeps repainting and handling clicks while a server
// answers. Needs a QCoreApplication. A connection that the server closes while nobody waits is
// noticed from the event loop and reported as disconnected.
class TcpTransport final : public Transport {
public:
    TcpTransport();
    ~TcpTransport() override;

    void open(const std::string& host, bool isAddress, std::uint16_t port,
              std::chrono::milliseconds timeout) override;
    void send(const std::string& bytes, std::chrono::milliseconds timeout) override;
    std::string receive(std::size_t maxBytes, std::chrono::milliseconds timeout) override;
    void close() override;
    bool isOpen() const override { return open_; }
    void startEncryption(std::chrono::milliseconds timeout) override;
    bool isEncrypted() const override;

private:
    enum class WaitEnd { Ready, TimedOut, Interrupted };

    template <class Ready>
    WaitEnd waitUntil(Ready ready, std::chrono::steady_clock::time_point deadline);
    bool connectTo(const std::vector<QHostAddress>& addresses, std::uint16_t port,
                   std::chrono::steady_clock::time_point deadline);
    std::vector<QHostAddress> lookUp(const std::string& host,
                                     std::chrono::steady_clock::time_point deadline);
    void watchSocket();
    void noticeCloseLater(std::chrono::milliseconds delay = {});
    [[noreturn]] void failFromSocket(TransportErrorCode fallback);
    QSslConfiguration tlsConfiguration() const;
    void judgeCertificate();
    void dropSocket();

    // Context of every signal connection, so that they end with this object.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QSslSocket> socket_;
    std::string peerName_; // what the certificate must be for
    std::uint16_t port_ = 0;
    // Set when verification failed and the handshake waits for a decision about the certificate.
    std::unique_ptr<std::vector<QSslError>> pendingErrors_;
    int waiting_ = 0; // waits in progress (they nest when events start another)
    bool open_ = false;
    // Counts connections, so that a wait notices that its connection was replaced.
    std::uint64_t generation_ = 0;
};

} // namespace pv::platform
