/*
 * Drives TcpTransport against a QTcpServer in the same thread and checks what it returns or
 * throws, and the order of the notifications it reports through TransportEvents. Each test builds
 * a fresh transport whose events feed a Notifications recorder, then opens it to a LocalServer on
 * a system-chosen loopback port. It then sends, receives or closes while helpers pump the Qt event
 * loop, so the server side can accept, write and disconnect in between. Failures are compared by
 * the numeric code of the thrown TransportError, which codeOf extracts, with 0 meaning the call
 * returned normally.
 */
#include "platform/TcpTransport.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The TCP transport against a server in the same thread: the transport's waits run the event
// loop, so the server answers while the transport waits, as the user interface would repaint.
namespace pv::platform {
namespace {

using namespace std::chrono_literals;

// One deadline of 30 seconds serves every wait that is expected to succeed, so a slow machine does
// not fail a test; only the timeout tests pass short values.
constexpr auto kGenerous = std::chrono::milliseconds(30s);

// A server that greets every connection with `greeting` and keeps the accepted sockets.
class LocalServer {
public:
    // Port 0 lets the system choose a free port, read back through port(). The greeting is
    // captured by value, so it outlives the constructor argument and is written to each socket as
    // soon as it is accepted.
    explicit LocalServer(QByteArray greeting = {}) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, greeting] {
            // Drains every pending connection, because one newConnection signal can stand for
            // several queued connections.
            while (auto* socket = server_.nextPendingConnection()) {
                socket->write(greeting);
                // nextPendingConnection hands out sockets whose Qt parent is server_, so these raw
                // pointers stay valid for the server's lifetime and need no delete here.
                peers_.push_back(socket);
            }
        });
    }
    std::uint16_t port() const { return server_.serverPort(); }
    // Gives the most recently accepted socket, or null before any connection has been accepted;
    // most tests wait for non-null before touching it.
    QTcpSocket* peer() const { return peers_.empty() ? nullptr : peers_.back(); }

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> peers_;
};

// Records the notifications in order.
struct Notifications {
    std::vector<std::string> seen;
    // Each callback captures this, so the recorder must outlive the transport holding the
    // callbacks; in the fixture notes_ is declared first and therefore destroyed after transport_.
    TransportEvents events() {
        return {
            .lookup = [this] { seen.push_back("lookup"); },
            .connecting = [this] { seen.push_back("connecting"); },
            .connected = [this] { seen.push_back("connected"); },
            .disconnected = [this] { seen.push_back("disconnected"); },
            .error =
                [this](int code, const std::string&) {
                    // Keeps only the numeric code, e.g. "error 1003", so expected sequences are
                    // plain strings; the message text is ignored.
                    seen.push_back("error " + std::to_string(code));
                },
        };
    }
};

// Pumps the Qt event loop until done() holds or kGenerous has passed, and returns the final done()
// so callers can assert on it.
template <class Done> bool processEventsUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // WaitForMoreEvents would block as long as nothing arrives; a fresh 20 ms timer guarantees
        // an event, so the loop wakes to recheck done() and the deadline.
        QTimer wakeUp;
        wakeUp.start(20);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Checked once more after the loop, so a condition that became true right at the deadline
    // still counts.
    return done();
}

// Runs call and maps its outcome to an int: the TransportError's code if one is thrown, otherwise
// 0; any other exception type propagates to the test.
int codeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const TransportError& e) {
        return static_cast<int>(e.code());
    }
    return 0;
}

class TcpTransportTest : public ::testing::Test {
protected:
    // Installs the recorder before any step, so the notifications of the first open are captured.
    TcpTransportTest() { transport_->setEvents(notes_.events()); }

    Notifications notes_;
    // Held by unique_ptr so tests can destroy the transport in the middle of a wait and then check
    // that it is gone.
    std::unique_ptr<TcpTransport> transport_ = std::make_unique<TcpTransport>();
};

TEST_F(TcpTransportTest, OpensAnAddressSendsAndReceives) {
    LocalServer server("+OK hello\r\n");
    // Passed with true, the expected notifications start without "lookup"; with false, as in
    // LooksUpAHostName, they begin with one.
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    EXPECT_TRUE(transport_->isOpen());
    std::string greeting;
    // receive may return fewer bytes than the server sent, so the loop accumulates until all 11
    // bytes of the greeting are in.
    while (greeting.size() < 11)
        greeting += transport_->receive(1024, kGenerous);
    EXPECT_EQ(greeting, "+OK hello\r\n");
    transport_->send("STAT\r\n", kGenerous);
    // The server's socket is only filled while the event loop runs, so the loop is pumped until
    // the 6 bytes of "STAT\r\n" have arrived.
    ASSERT_TRUE(processEventsUntil([&] { return server.peer()->bytesAvailable() >= 6; }));
    EXPECT_EQ(server.peer()->readAll(), "STAT\r\n");
    transport_->close();
    EXPECT_FALSE(transport_->isOpen());
    // A normal close reports "disconnected" once and no error.
    EXPECT_EQ(notes_.seen, (std::vector<std::string>{"connecting", "connected", "disconnected"}));
}

TEST_F(TcpTransportTest, LooksUpAHostName) {
    LocalServer server;
    transport_->open("localhost", false, server.port(), kGenerous);
    EXPECT_EQ(notes_.seen, (std::vector<std::string>{"lookup", "connecting", "connected"}));
}

TEST_F(TcpTransportTest, ReceivesNoMoreThanAskedAndKeepsTheRest) {
    LocalServer server("0123456789");
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    // Waits for the accept, so the 10-byte greeting has been written before the first receive
    // starts.
    ASSERT_TRUE(processEventsUntil([&] { return server.peer() != nullptr; }));
    std::string all;
    while (all.size() < 10) {
        // Asking for 3 must yield 1 to 3 bytes and keep the rest for later calls; for example,
        // calls returning 3, 3, 3 and 1 rebuild all 10 bytes in order.
        const auto chunk = transport_->receive(3, kGenerous);
        EXPECT_GE(chunk.size(), 1u);
        EXPECT_LE(chunk.size(), 3u);
        all += chunk;
    }
    EXPECT_EQ(all, "0123456789");
}

TEST_F(TcpTransportTest, ARefusedConnectionIsReportedThenThrown) {
    // A bound socket that does not listen refuses connections.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding loopback port 0 reserves a free port without listening on it, so a connection to it
    // is refused at once rather than left waiting.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    // getsockname fills in the port the system picked; length serves as both input and output
    // size.
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const auto port = ntohs(address.sin_port);
    EXPECT_EQ(codeOf([&] { transport_->open("127.0.0.1", true, port, kGenerous); }),
              static_cast<int>(TransportErrorCode::ConnectionRefused));
    ::close(fd);
    // The error notification comes after "connecting", and neither "connected" nor "disconnected"
    // appears, since no connection was ever made.
    EXPECT_EQ(notes_.seen, (std::vector<std::string>{"connecting", "error 1002"}));
    EXPECT_FALSE(transport_->isOpen());
}

TEST_F(TcpTransportTest, TextThatIsNoAddressIsRefusedAsSuch) {
    // The text is passed as an address (true); since it is not one, open must fail with
    // HostNotFound.
    EXPECT_EQ(codeOf([&] { transport_->open("not.an.address", true, 110, kGenerous); }),
              static_cast<int>(TransportErrorCode::HostNotFound));
}

TEST_F(TcpTransportTest, ASilentServerTimesOutAndTheConnectionIsClosed) {
    LocalServer server;
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    // The server never writes, so a 200 ms receive ends with TimedOut; the notifications show the
    // timeout also closes the connection, with the error before "disconnected".
    EXPECT_EQ(codeOf([&] { transport_->receive(1024, 200ms); }),
              static_cast<int>(TransportErrorCode::TimedOut));
    EXPECT_FALSE(transport_->isOpen());
    EXPECT_EQ(notes_.seen,
              (std::vector<std::string>{"connecting", "connected", "error 1003", "disconnected"}));
}

TEST_F(TcpTransportTest, AServerClosingDuringAReceiveIsAFailure) {
    LocalServer server;
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    ASSERT_TRUE(processEventsUntil([&] { return server.peer() != nullptr; }));
    // A zero-delay single shot only runs once receive is pumping the event loop, so the peer
    // closes during the wait, not before it.
    QTimer::singleShot(0, [&] { server.peer()->close(); });
    EXPECT_EQ(codeOf([&] { transport_->receive(1024, kGenerous); }),
              static_cast<int>(TransportErrorCode::ClosedByPeer));
    EXPECT_EQ(notes_.seen,
              (std::vector<std::string>{"connecting", "connected", "error 1004", "disconnected"}));
}

TEST_F(TcpTransportTest, AServerClosingWhileNobodyWaitsIsNoticed) {
    LocalServer server;
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    ASSERT_TRUE(processEventsUntil([&] { return server.peer() != nullptr; }));
    // Dovecot says goodbye like this after a long idle time; nobody reads it.
    server.peer()->write("-ERR Disconnected for inactivity.\r\n");
    // The goodbye line stays unread; isOpen must still turn false while no receive call is
    // running, with "disconnected" and no error.
    server.peer()->disconnectFromHost();
    EXPECT_TRUE(processEventsUntil([&] { return !transport_->isOpen(); }));
    EXPECT_EQ(notes_.seen, (std::vector<std::string>{"connecting", "connected", "disconnected"}));
}

TEST_F(TcpTransportTest, TheLastWordsOfAClosingServerCanStillBeRead) {
    LocalServer server;
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    ASSERT_TRUE(processEventsUntil([&] { return server.peer() != nullptr; }));
    server.peer()->write("+OK Logging out.\r\n");
    server.peer()->disconnectFromHost();
    std::string reply;
    // Data received before the peer disconnected stays readable: the 18 bytes come back in 4-byte
    // pieces over five calls, and only then is the transport checked for having closed, again
    // without an error.
    while (reply.size() < 18)
        reply += transport_->receive(4, kGenerous);
    EXPECT_EQ(reply, "+OK Logging out.\r\n");
    EXPECT_TRUE(processEventsUntil([&] { return !transport_->isOpen(); }));
    EXPECT_EQ(notes_.seen, (std::vector<std::string>{"connecting", "connected", "disconnected"}));
}

TEST_F(TcpTransportTest, CloseFromTheEventLoopInterruptsAWait) {
    LocalServer server;
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    // The close runs inside the event loop that receive itself is pumping; receive must then end
    // with Interrupted, while close reports "disconnected" and no error.
    QTimer::singleShot(0, [&] { transport_->close(); });
    EXPECT_EQ(codeOf([&] { transport_->receive(1024, kGenerous); }),
              static_cast<int>(TransportErrorCode::Interrupted));
    EXPECT_EQ(notes_.seen, (std::vector<std::string>{"connecting", "connected", "disconnected"}));
}

TEST_F(TcpTransportTest, DestroyingTheTransportFromTheEventLoopInterruptsAWait) {
    LocalServer server;
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    // The raw pointer is taken before the reset because transport_ is null once the timer has
    // fired during the wait; the pending receive is expected to end with Interrupted after its own
    // object was destroyed.
    auto* transport = transport_.get();
    QTimer::singleShot(0, [&] { transport_.reset(); });
    EXPECT_EQ(codeOf([&] { transport->receive(1024, kGenerous); }),
              static_cast<int>(TransportErrorCode::Interrupted));
    EXPECT_EQ(transport_, nullptr);
}

TEST_F(TcpTransportTest, DestroyingTheTransportInItsOwnNotificationIsSafe) {
    LocalServer server;
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    TransportEvents events;
    // Replaces the recorder with a handler that destroys the transport from inside its own
    // "disconnected" notification, which the 100 ms timeout below triggers.
    events.disconnected = [&] { transport_.reset(); };
    transport_->setEvents(std::move(events));
    auto* transport = transport_.get();
    EXPECT_EQ(codeOf([&] { transport->receive(1024, 100ms); }),
              static_cast<int>(TransportErrorCode::TimedOut));
    EXPECT_EQ(transport_, nullptr);
}

TEST_F(TcpTransportTest, TheApplicationQuittingDoesNotEndAWait) {
    LocalServer server;
    transport_->open("127.0.0.1", true, server.port(), kGenerous);
    ASSERT_TRUE(processEventsUntil([&] { return server.peer() != nullptr; }));
    // exit(0) is queued ahead of the server's reply at 50 ms, so the receive must keep waiting
    // after the application was asked to quit and still return "+OK\r\n".
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(50, [&] { server.peer()->write("+OK\r\n"); });
    std::string reply;
    while (reply.size() < 5)
        reply += transport_->receive(1024, kGenerous);
    EXPECT_EQ(reply, "+OK\r\n");
    // exit() leaves every later event loop returning at once until exec() has run.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // A second exit is queued so this exec returns at once, which consumes the pending quit and
    // leaves later tests with normally working event loops.
    QCoreApplication::exec();
}

TEST_F(TcpTransportTest, UsingAClosedTransportIsReported) {
    // Without an open, send and receive each throw NotOpen and each reports an error; the close
    // afterwards adds nothing, not even "disconnected".
    EXPECT_EQ(codeOf([&] { transport_->send("x", kGenerous); }),
              static_cast<int>(TransportErrorCode::NotOpen));
    EXPECT_EQ(codeOf([&] { transport_->receive(1, kGenerous); }),
              static_cast<int>(TransportErrorCode::NotOpen));
    transport_->close();
    EXPECT_EQ(notes_.seen, (std::vector<std::string>{"error 1005", "error 1005"}));
}

} // namespace
} // namespace pv::platform
