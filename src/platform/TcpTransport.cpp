#include "platform/TcpTransport.h"

#include "platform/CertificateDescription.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace pv::platform {

namespace {

using Clock = std::chrono::steady_clock;

TransportErrorCode codeOf(QAbstractSocket::SocketError error, TransportErrorCode fallback) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return TransportErrorCode::ConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError:
        return TransportErrorCode::ClosedByPeer;
    case QAbstractSocket::HostNotFoundError:
        return TransportErrorCode::HostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return TransportErrorCode::TimedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return TransportErrorCode::EncryptionFailed;
    case QAbstractSocket::UnknownSocketError:
        return fallback;
    default:
        return TransportErrorCode::NetworkError;
    }
}

std::string timeOutText(std::chrono::milliseconds timeout) {
    const auto ms = timeout.count();
    const auto span = ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds"
                                     : std::to_string(ms) + " milliseconds";
    return "The server did not answer within " + span + ".";
}

} // namespace

TcpTransport::TcpTransport() : context_(std::make_unique<QObject>()) {}

TcpTransport::~TcpTransport() {
    // Waits further down the stack return once the event that destroys us is handled; they find
    // alive_ false and leave without touching members.
    *alive_ = false;
    dropSocket();
}

template <class Ready>
TcpTransport::WaitEnd TcpTransport::waitUntil(Ready ready, Clock::time_point deadline) {
    // A large reply is read in thousands of receives that find their bytes already buffered; they
    // need neither the alarm nor a pass through the event loop.
    if (ready())
        return WaitEnd::Ready;
    const auto alive = alive_;
    const auto generation = generation_;
    // Wakes the wait at the deadline when nothing else happens.
    QTimer alarm;
    alarm.setSingleShot(true);
    ++waiting_;
    WaitEnd end;
    for (;;) {
        if (ready()) {
            end = WaitEnd::Ready;
            break;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            end = WaitEnd::TimedOut;
            break;
        }
        alarm.start(left);
        // Not a nested QEventLoop: once the application has been told to quit, those return at
        // once, and a wait must still see its answer arrive.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!*alive)
            return WaitEnd::Interrupted;
        if (generation != generation_) {
            end = WaitEnd::Interrupted;
            break;
        }
    }
    --waiting_;
    return end;
}

void TcpTransport::open(const std::string& host, bool isAddress, std::uint16_t port,
                        std::chrono::milliseconds timeout) {
    close();
    const auto alive = alive_;
    const auto deadline = Clock::now() + timeout;
    peerName_ = host;
    port_ = port;
    std::vector<QHostAddress> addresses;
    if (isAddress) {
        QHostAddress address;
        if (!address.setAddress(QString::fromStdString(host)))
            fail(TransportErrorCode::HostNotFound, "\"" + host + "\" is not an address.");
        addresses.push_back(address);
    } else {
        notify(events_.lookup);
        if (!*alive)
            interrupted();
        addresses = lookUp(host, deadline);
    }
    notify(events_.connecting);
    if (!*alive)
        interrupted();
    if (!connectTo(addresses, port, deadline))
        fail(TransportErrorCode::TimedOut, timeOutText(timeout));
    notify(events_.connected);
}

std::vector<QHostAddress> TcpTransport::lookUp(const std::string& host,
                                               Clock::time_point deadline) {
    // Shared with the callback, which may outlive this frame when the lookup is abandoned.
    auto result = std::make_shared<std::optional<QHostInfo>>();
    const int id = QHostInfo::lookupHost(QString::fromStdString(host), context_.get(),
                                         [result](const QHostInfo& info) { *result = info; });
    const auto end = waitUntil([&] { return result->has_value(); }, deadline);
    if (end != WaitEnd::Ready)
        QHostInfo::abortHostLookup(id);
    if (end == WaitEnd::Interrupted)
        interrupted();
    if (end == WaitEnd::TimedOut)
        fail(TransportErrorCode::TimedOut, "The host name \"" + host + "\" was not found in time.");
    const auto& info = **result;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        fail(TransportErrorCode::HostNotFound,
             "The host name \"" + host + "\" was not found: " + info.errorString().toStdString());
    const auto found = info.addresses();
    return {found.begin(), found.end()};
}

// False when the time ran out.
bool TcpTransport::connectTo(const std::vector<QHostAddress>& addresses, std::uint16_t port,
                             Clock::time_point deadline) {
    // A name may resolve to several addresses (::1 and 127.0.0.1); the first that answers wins.
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        dropSocket();
        socket_ = std::make_unique<QSslSocket>();
        watchSocket();
        socket_->connectToHost(addresses[i], port);
        const auto end = waitUntil(
            [this] {
                const auto state = socket_->state();
                return state == QAbstractSocket::ConnectedState ||
                       state == QAbstractSocket::UnconnectedState;
            },
            deadline);
        if (end == WaitEnd::Interrupted)
            interrupted();
        if (end == WaitEnd::TimedOut) {
            dropSocket();
            return false;
        }
        if (socket_->state() == QAbstractSocket::ConnectedState) {
            // Commands are small and each waits for its answer: Nagle's delay would only hurt.
            socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            open_ = true;
            return true;
        }
        if (i + 1 == addresses.size())
            failFromSocket(TransportErrorCode::ConnectionRefused);
    }
    return false;
}

void TcpTransport::send(const std::string& bytes, std::chrono::milliseconds timeout) {
    if (!open_)
        fail(TransportErrorCode::NotOpen, "The connection is not open.");
    if (socket_->state() != QAbstractSocket::ConnectedState)
        failFromSocket(TransportErrorCode::ClosedByPeer);
    if (socket_->write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        failFromSocket(TransportErrorCode::NetworkError);
    socket_->flush();
    const auto end = waitUntil(
        [this] {
            return socket_->bytesToWrite() == 0 ||
                   socket_->state() != QAbstractSocket::ConnectedState;
        },
        Clock::now() + timeout);
    if (end == WaitEnd::Interrupted)
        interrupted();
    if (end == WaitEnd::TimedOut)
        fail(TransportErrorCode::TimedOut, timeOutText(timeout));
    if (socket_->bytesToWrite() > 0)
        failFromSocket(TransportErrorCode::ClosedByPeer);
}

std::string TcpTransport::receive(std::size_t maxBytes, std::chrono::milliseconds timeout) {
    if (!open_)
        fail(TransportErrorCode::NotOpen, "The connection is not open.");
    const auto end = waitUntil(
        [this] {
            return socket_->bytesAvailable() > 0 ||
                   socket_->state() != QAbstractSocket::ConnectedState;
        },
        Clock::now() + timeout);
    if (end == WaitEnd::Interrupted)
        interrupted();
    if (const auto available = socket_->bytesAvailable(); available > 0) {
        std::string data(
            std::min(static_cast<std::size_t>(available), std::max<std::size_t>(maxBytes, 1)),
            '\0');
        const auto got = socket_->read(data.data(), static_cast<qint64>(data.size()));
        data.resize(static_cast<std::size_t>(std::max<qint64>(got, 0)));
        // The server may have closed right after its answer, while we were still waiting.
        if (socket_->state() != QAbstractSocket::ConnectedState)
            noticeCloseLater();
        if (!data.empty())
            return data;
    }
    if (end == WaitEnd::TimedOut)
        fail(TransportErrorCode::TimedOut, timeOutText(timeout));
    failFromSocket(TransportErrorCode::ClosedByPeer);
}

void TcpTransport::startEncryption(std::chrono::milliseconds timeout) {
    if (!open_)
        fail(TransportErrorCode::NotOpen, "The connection is not open.");
    if (socket_->isEncrypted())
        return;
    if (!QSslSocket::supportsSsl())
        fail(TransportErrorCode::EncryptionFailed,
             "TLS is not available: the OpenSSL libraries were not found.");
    const auto deadline = Clock::now() + timeout;
    socket_->setSslConfiguration(tlsConfiguration());
    socket_->setPeerVerifyName(QString::fromStdString(peerName_));
    // A certificate that fails verification holds the handshake until the policy has decided,
    // which may take a dialog; the socket's own signal is no place for that.
    socket_->setPauseMode(QAbstractSocket::PauseOnSslErrors);
    pendingErrors_.reset();
    QObject::connect(socket_.get(), &QSslSocket::sslErrors, context_.get(),
                     [this](const QList<QSslError>& errors) {
                         pendingErrors_ =
                             std::make_unique<std::vector<QSslError>>(errors.begin(), errors.end());
                     });
    socket_->startClientEncryption();
    for (;;) {
        const auto end = waitUntil(
            [this] {
                return socket_->isEncrypted() || pendingErrors_ ||
                       socket_->state() != QAbstractSocket::ConnectedState;
            },
            deadline);
        if (end == WaitEnd::Interrupted)
            interrupted();
        if (socket_->isEncrypted())
            return;
        if (pendingErrors_) {
            judgeCertificate();
            continue;
        }
        if (end == WaitEnd::TimedOut)
            fail(TransportErrorCode::EncryptionFailed,
                 "The encryption was not set up in time: " + timeOutText(timeout));
        // Whatever ended the handshake (the server hung up, no common protocol), the upgrade
        // failed: said as such, so that nobody takes it for an ordinary dropped line.
        const auto text = socket_->errorString().toStdString();
        fail(TransportErrorCode::EncryptionFailed,
             "The connection could not be encrypted: " + text);
    }
}

bool TcpTransport::isEncrypted() const {
    return open_ && socket_ && socket_->isEncrypted();
}

QSslConfiguration TcpTransport::tlsConfiguration() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    config.setProtocol(QSsl::SecureProtocols);
    if (!tls_.authorityFiles.empty()) {
        // Replaces the system's authorities, which are then not loaded at all.
        QList<QSslCertificate> authorities;
        for (const std::string& file : tls_.authorityFiles)
            authorities += QSslCertificate::fromPath(QString::fromStdString(file), QSsl::Pem,
                                                     QSslCertificate::PatternSyntax::FixedString);
        config.setCaCertificates(authorities);
    }
    return config;
}

void TcpTransport::judgeCertificate() {
    const std::vector<QSslError> errors = std::move(*pendingErrors_);
    pendingErrors_.reset();
    const CertificateProblem problem =
        describeCertificate(socket_->peerCertificate(), errors, peerName_, port_);
    const auto alive = alive_;
    const auto generation = generation_;
    bool accepted = false;
    if (auto accept = tls_.acceptAnyway)
        accepted = accept(problem);
    if (!*alive || generation != generation_)
        interrupted();
    if (!accepted)
        fail(TransportErrorCode::CertificateRefused,
             "The certificate of " + peerName_ + " was not accepted: " + problem.reason);
    socket_->ignoreSslErrors();
    socket_->resume();
}

void TcpTransport::close() {
    // Also cancels an open() in progress.
    ++generation_;
    const bool wasOpen = open_;
    open_ = false;
    dropSocket();
    if (wasOpen)
        notify(events_.disconnected);
}

void TcpTransport::watchSocket() {
    // Nobody waits: tell the owner from the event loop, never from inside the socket's signal,
    // because the owner may destroy us in its handler.
    QObject::connect(socket_.get(), &QAbstractSocket::disconnected, context_.get(), [this] {
        if (waiting_ == 0)
            noticeCloseLater();
    });
}

void TcpTransport::noticeCloseLater(std::chrono::milliseconds delay) {
    QTimer::singleShot(delay, context_.get(), [this, delay, generation = generation_] {
        // A wait in progress sees the closed socket itself and reports it as a failure.
        if (generation != generation_ || !open_ || waiting_ > 0)
            return;
        // Bytes still unread may be the rest of an answer that an operation is about to take;
        // left alone for a second, they are a farewell nobody asked for.
        if (socket_->bytesAvailable() > 0 && delay == std::chrono::milliseconds(0))
            noticeCloseLater(std::chrono::seconds(1));
        else
            close();
    });
}

void TcpTransport::failFromSocket(TransportErrorCode fallback) {
    const auto error = socket_ ? socket_->error() : QAbstractSocket::UnknownSocketError;
    const auto code = codeOf(error, fallback);
    std::string text = error == QAbstractSocket::UnknownSocketError
                           ? std::string("The server closed the connection.")
                           : socket_->errorString().toStdString();
    if (!open_)
        dropSocket();
    fail(code, text);
}

void TcpTransport::dropSocket() {
    if (!socket_)
        return;
    QObject::disconnect(socket_.get(), nullptr, context_.get(), nullptr);
    socket_->abort();
    socket_.reset();
    pendingErrors_.reset();
}

} // namespace pv::platform
