/*
 * Runs TcpTransport's TLS against a QSslSocket-based server in the same thread, using
 * TestCertificates to issue server certificates from a test authority. Each test sets a TlsPolicy
 * of authority files plus a judge callback; policy() builds one that records every
 * CertificateProblem and answers with a fixed yes or no. Connections are opened with openEncrypted
 * for implicit TLS, or with open and then startEncryption after an STLS exchange. echoesEncrypted
 * proves the link with a round trip. Refusals are checked by the TransportError code, the reason
 * text and the problem handed to the judge.
 */
#include "platform/TcpTransport.h"
#include "tls/TestCertificates.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The TCP transport's TLS against a server in the same thread, with certificates from a test
// authority that only these transports trust.
namespace pv::platform {
namespace {

using namespace std::chrono_literals;
using test::TestCertificates;

// The same 30-second deadline for every wait expected to succeed.
constexpr auto kGenerous = std::chrono::milliseconds(30s);

// Encrypts every connection at once (implicit TLS), or greets it in plain text and encrypts after
// "STLS" (upgrade); then echoes whatever arrives.
class TlsServer : public QTcpServer {
public:
    enum class Mode { Implicit, Upgrade };
    // Loads the PEM certificate and the EC private key from the files TestCertificates wrote, then
    // listens on a free loopback port.
    TlsServer(const TestCertificates::Files& files, Mode mode) : mode_(mode) {
        QFile certificate(QString::fromStdString(files.certificate));
        QFile key(QString::fromStdString(files.key));
        certificate.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        certificate_ = QSslCertificate(&certificate, QSsl::Pem);
        key_ = QSslKey(&key, QSsl::Ec, QSsl::Pem);
        listen(QHostAddress::LocalHost, 0);
    }

protected:
    // Overriding incomingConnection wraps the raw descriptor in a QSslSocket instead of the
    // default QTcpSocket; the socket is a child of this server.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(certificate_);
        socket->setPrivateKey(key_);
        // Before encryption only a complete "STLS\r\n" line starts the handshake; any other
        // complete line is consumed and ignored, and a partial line waits for more data. Once
        // encrypted, everything received is echoed back.
        QObject::connect(socket, &QSslSocket::readyRead, socket, [socket] {
            if (!socket->isEncrypted()) {
                if (socket->canReadLine() && socket->readLine() == "STLS\r\n") {
                    socket->write("+OK go ahead\r\n");
                    // The go-ahead is written in plain text before the handshake starts, so the
                    // client can read it before starting its own side.
                    socket->startServerEncryption();
                }
                return;
            }
            socket->write(socket->readAll());
        });
        // In Implicit mode the handshake starts at once and no plain greeting is sent.
        if (mode_ == Mode::Implicit)
            socket->startServerEncryption();
        else
            socket->write("+OK plain greeting\r\n");
    }

private:
    Mode mode_;
    QSslCertificate certificate_;
    QSslKey key_;
};

// Loops because receive may return only part of the data; the result holds at least size bytes and
// may hold more.
std::string receiveAtLeast(Transport& transport, std::size_t size) {
    std::string text;
    while (text.size() < size)
        text += transport.receive(1024, kGenerous);
    return text;
}

// Keeps the whole error, so code and message can be inspected; nullopt means no TransportError was
// thrown.
std::optional<TransportError> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const TransportError& e) {
        return e;
    }
    return std::nullopt;
}

class TlsTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips rather than fails when test certificates cannot be made on this machine;
        // certificates_ then stays null, but no test body runs.
        if (const auto reason = TestCertificates::unavailableReason(); !reason.empty())
            GTEST_SKIP() << reason;
        certificates_ = std::make_unique<TestCertificates>();
    }

    // Trusts the test authority and records every certificate it is asked about.
    TlsPolicy policy(bool accept) {
        // The first member lists the trusted authority files; the judge is only asked when
        // verification finds a problem, as the empty asked_ after a good certificate shows.
        return {{certificates_->authorityFile()}, [this, accept](const CertificateProblem& p) {
                    asked_.push_back(p);
                    return accept;
                }};
    }

    // The server only echoes once encrypted, so getting the 6 bytes of "ping\r\n" back proves the
    // encrypted path works in both directions.
    void echoesEncrypted() {
        EXPECT_TRUE(transport_.isEncrypted());
        transport_.send("ping\r\n", kGenerous);
        EXPECT_EQ(receiveAtLeast(transport_, 6), "ping\r\n");
    }

    std::unique_ptr<TestCertificates> certificates_;
    TcpTransport transport_;
    std::vector<CertificateProblem> asked_;
};

TEST_F(TlsTransportTest, ImplicitTlsWithATrustedCertificateAsksNobody) {
    TlsServer server(certificates_->issue("good", {"DNS:localhost", "IP:127.0.0.1"}),
                     TlsServer::Mode::Implicit);
    transport_.setTlsPolicy(policy(false));
    transport_.openEncrypted("localhost", false, server.serverPort(), kGenerous);
    echoesEncrypted();
    EXPECT_TRUE(asked_.empty());
}

TEST_F(TlsTransportTest, AnAddressIsVerifiedAgainstTheCertificatesAddresses) {
    TlsServer server(certificates_->issue("good", {"DNS:localhost", "IP:127.0.0.1"}),
                     TlsServer::Mode::Implicit);
    transport_.setTlsPolicy(policy(false));
    // With a literal address the match must come from the certificate's IP entry rather than a DNS
    // name.
    transport_.openEncrypted("127.0.0.1", true, server.serverPort(), kGenerous);
    echoesEncrypted();
}

TEST_F(TlsTransportTest, UpgradesAPlainConnectionInPlace) {
    TlsServer server(certificates_->issue("good", {"DNS:localhost"}), TlsServer::Mode::Upgrade);
    transport_.setTlsPolicy(policy(false));
    transport_.open("localhost", false, server.serverPort(), kGenerous);
    // The 20-byte plain greeting arrives before any encryption.
    EXPECT_EQ(receiveAtLeast(transport_, 20), "+OK plain greeting\r\n");
    EXPECT_FALSE(transport_.isEncrypted());
    transport_.send("STLS\r\n", kGenerous);
    EXPECT_EQ(receiveAtLeast(transport_, 14), "+OK go ahead\r\n");
    // Called only after the 14-byte go-ahead was read in plain text; by then the server has begun
    // its side of the handshake.
    transport_.startEncryption(kGenerous);
    echoesEncrypted();
}

struct BadCertificateCase {
    const char* name;
    // make builds the faulty certificate; fault must appear among the problem's faults; reasonPart
    // must appear in the error text.
    std::function<TestCertificates::Files(TestCertificates&)> make;
    CertificateFault fault;
    const char* reasonPart; // from the TLS library's own words
};

class BadCertificateTest : public TlsTransportTest,
                           public ::testing::WithParamInterface<BadCertificateCase> {};

TEST_P(BadCertificateTest, IsRefusedWithItsReasonUnlessAccepted) {
    const auto files = GetParam().make(*certificates_);
    TlsServer server(files, TlsServer::Mode::Implicit);

    transport_.setTlsPolicy(policy(false));
    // First attempt with a refusing judge: open must throw CertificateRefused with the library's
    // reason in its text. The judge must have been asked exactly once, with the host, the port,
    // the expected fault and the certificate's SHA-256 fingerprint.
    const auto refused = failureOf(
        [&] { transport_.openEncrypted("localhost", false, server.serverPort(), kGenerous); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->code(), TransportErrorCode::CertificateRefused);
    EXPECT_NE(std::string(refused->what()).find(GetParam().reasonPart), std::string::npos)
        << refused->what();
    EXPECT_FALSE(transport_.isOpen());
    ASSERT_EQ(asked_.size(), 1u);
    const CertificateProblem& problem = asked_.front();
    EXPECT_EQ(problem.host, "localhost");
    EXPECT_EQ(problem.port, server.serverPort());
    EXPECT_NE(std::find(problem.faults.begin(), problem.faults.end(), GetParam().fault),
              problem.faults.end());
    EXPECT_EQ(problem.sha256, TestCertificates::fingerprint(files.certificate));

    // A second open on the same transport, now with an accepting judge, must succeed with the same
    // certificate, so a refusal leaves the transport usable.
    transport_.setTlsPolicy(policy(true));
    transport_.openEncrypted("localhost", false, server.serverPort(), kGenerous);
    echoesEncrypted();
}

const BadCertificateCase kBadCertificates[] = {
    {"WrongHostName",
     [](TestCertificates& c) { return c.issue("elsewhere", {"DNS:mail.example.org"}); },
     CertificateFault::HostNameMismatch, "host name"},
    {"Expired",
     [](TestCertificates& c) {
         return c.issue("old", {"DNS:localhost"}, TestCertificates::Validity::Expired);
     },
     CertificateFault::Expired, "expired"},
    {"SelfSigned", [](TestCertificates& c) { return c.selfSigned("alone", {"DNS:localhost"}); },
     CertificateFault::SelfSigned, "self-signed"},
};

// Names each instance by its case, e.g.
// Tls/BadCertificateTest.IsRefusedWithItsReasonUnlessAccepted/Expired.
INSTANTIATE_TEST_SUITE_P(Tls, BadCertificateTest, ::testing::ValuesIn(kBadCertificates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TlsTransportTest, OnlyTheGivenAuthoritiesAreTrusted) {
    TlsServer server(certificates_->issue("good", {"DNS:localhost"}), TlsServer::Mode::Implicit);
    // Another authority's file: the test authority is unknown now, as to any system store.
    TestCertificates other;
    // Trusting only another TestCertificates authority leaves the server's issuer unknown, so the
    // problem must list UntrustedIssuer.
    transport_.setTlsPolicy({{other.authorityFile()}, [this](const CertificateProblem& p) {
                                 asked_.push_back(p);
                                 return false;
                             }});
    const auto refused = failureOf(
        [&] { transport_.openEncrypted("localhost", false, server.serverPort(), kGenerous); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->code(), TransportErrorCode::CertificateRefused);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_NE(std::find(asked_[0].faults.begin(), asked_[0].faults.end(),
                        CertificateFault::UntrustedIssuer),
              asked_[0].faults.end());
}

TEST_F(TlsTransportTest, WithoutAJudgeABadCertificateIsRefused) {
    TlsServer server(certificates_->selfSigned("alone", {"DNS:localhost"}),
                     TlsServer::Mode::Implicit);
    // With an empty judge a self-signed certificate must still be refused with CertificateRefused.
    transport_.setTlsPolicy({{certificates_->authorityFile()}, {}});
    const auto refused = failureOf(
        [&] { transport_.openEncrypted("localhost", false, server.serverPort(), kGenerous); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->code(), TransportErrorCode::CertificateRefused);
}

TEST_F(TlsTransportTest, AServerThatSpeaksNoTlsFailsTheUpgradeAsSuch) {
    QTcpServer plain;
    plain.listen(QHostAddress::LocalHost, 0);
    // Any bytes, including the client's TLS hello, are answered with a plain error line and a
    // disconnect, so no handshake can complete.
    QObject::connect(&plain, &QTcpServer::newConnection, [&plain] {
        while (QTcpSocket* socket = plain.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("-ERR what?\r\n");
                socket->disconnectFromHost();
            });
    });
    transport_.setTlsPolicy(policy(false));
    const auto failed = failureOf(
        [&] { transport_.openEncrypted("localhost", false, plain.serverPort(), kGenerous); });
    ASSERT_TRUE(failed.has_value());
    // This is EncryptionFailed, not a certificate refusal; the judge is never asked, since no
    // certificate arrived.
    EXPECT_EQ(failed->code(), TransportErrorCode::EncryptionFailed);
    EXPECT_FALSE(transport_.isOpen());
    EXPECT_TRUE(asked_.empty());
}

} // namespace
} // namespace pv::platform
