/*
 * Checks how Connect opens the transport and reads the greeting, and what later calls on the same
 * client see. A table of rows gives each case a host, a port, the greeting chunks or a refused
 * open, and what should follow: the transport's first call, the exact event sequence and the
 * Connected and Failed flags. The greeting and any refusal are scripted on the transport before
 * Connect runs, because Connect reads the replies as it goes. The tests after the table check
 * reconnecting, connecting while connected, rejecting line breaks in arguments, and the lines and
 * chunks reported by the traffic events.
 */
#include "ClientFixture.h"
#include "support/CaseName.h"

#include <optional>

namespace pv::pop3 {
namespace {

using platform::TransportErrorCode;

// One scripted Connect; the name field also names the generated test.
struct ConnectCase {
    const char* name;
    std::string host;
    std::string port;
    std::vector<std::string> greeting; // one receive each; none: a silent server
    // When set, the transport refuses the open with this code, so no greeting is delivered and
    // greeting stays empty.
    std::optional<TransportErrorCode> refused;
    std::string opened; // the transport's open call
    // The exact order of events the log must hold once Connect returns.
    std::vector<std::string> events;
    // Connected and failed are separate: a "-ERR" greeting leaves both true.
    bool connected;
    bool failed;
};

const ConnectCase kConnectCases[] = {
    {"an address is used without a lookup",
     "10.0.0.1",
     "110",
     {"+OK ready\r\n"},
     std::nullopt,
     "open 10.0.0.1:110 (address)",
     {"Connecting", "Connect(socket)"},
     true,
     false},
    {"a host name is looked up",
     "pop.example.org",
     "110",
     {"+OK ready\r\n"},
     std::nullopt,
     "open pop.example.org:110 (name)",
     {"Lookup", "Connecting", "Connect(socket)"},
     true,
     false},
    {"10.0.0.256 is looked up as a name",
     "10.0.0.256",
     "110",
     {"+OK\r\n"},
     std::nullopt,
     "open 10.0.0.256:110 (name)",
     {"Lookup", "Connecting", "Connect(socket)"},
     true,
     false},
    {"an address with leading zeros is written plainly",
     "010.000.0.1",
     "110",
     {"+OK\r\n"},
     std::nullopt,
     "open 10.0.0.1:110 (address)",
     {"Connecting", "Connect(socket)"},
     true,
     false},
    {"a port that is not a number means 110",
     "10.0.0.1",
     "pop",
     {"+OK\r\n"},
     std::nullopt,
     "open 10.0.0.1:110 (address)",
     {"Connecting", "Connect(socket)"},
     true,
     false},
    {"a port beyond 65535 means 110",
     "10.0.0.1",
     "70000",
     {"+OK\r\n"},
     std::nullopt,
     "open 10.0.0.1:110 (address)",
     {"Connecting", "Connect(socket)"},
     true,
     false},
    {"a port number is used",
     "10.0.0.1",
     "1110",
     {"+OK\r\n"},
     std::nullopt,
     "open 10.0.0.1:1110 (address)",
     {"Connecting", "Connect(socket)"},
     true,
     false},
    {"a greeting in pieces is read whole",
     "10.0.0.1",
     "110",
     {"+", "OK rea", "dy\r\n"},
     std::nullopt,
     "open 10.0.0.1:110 (address)",
     {"Connecting", "Connect(socket)"},
     true,
     false},
    {"a refusing greeting leaves the connection open and raises no error",
     "10.0.0.1",
     "110",
     {"-ERR too busy\r\n"},
     std::nullopt,
     "open 10.0.0.1:110 (address)",
     {"Connecting", "Connect(socket)"},
     true,
     true},
    {"a refused connection fails through OnError without an exception",
     "10.0.0.1",
     "110",
     {},
     TransportErrorCode::ConnectionRefused,
     "open 10.0.0.1:110 (address)",
     {"Connecting", "Error(socket,1002,Connection refused)"},
     false,
     true},
    {"a server that never greets times out",
     "10.0.0.1",
     "110",
     {},
     std::nullopt,
     "open 10.0.0.1:110 (address)",
     {"Connecting", "Connect(socket)", "Disconnect(socket)",
      "Error(socket,1003,The server did not answer within 60 seconds.)"},
     false,
     true},
};

class ConnectTranscript : public ScriptedClientTest,
                          public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectTranscript, OpensAndReadsTheGreeting) {
    const auto& row = GetParam();
    client_->Host = row.host;
    client_->Port = row.port;
    for (const auto& chunk : row.greeting)
        transport_->deliver(chunk);
    if (row.refused)
        transport_->refuseOpen(*row.refused, "Connection refused");
    // Even a refused open must not throw; the failure only shows in the Error event and in
    // Failed().
    EXPECT_NO_THROW(client_->Connect());
    ASSERT_FALSE(transport_->calls().empty());
    EXPECT_EQ(transport_->calls().front(), row.opened);
    EXPECT_EQ(log_.events, row.events);
    EXPECT_EQ(client_->Connected(), row.connected);
    EXPECT_EQ(client_->Failed(), row.failed);
    // Connect only reads the greeting and sends no command.
    EXPECT_EQ(transport_->sent(), "");
    EXPECT_EQ(client_->MsgCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pop3, ConnectTranscript, ::testing::ValuesIn(kConnectCases),
                         pv::test::NameFromRow());

// The second reply answers the further command that GetStat sends after STAT.
TEST_F(ScriptedClientTest, ConnectAgainStartsFromZeroAndForgetsTheOldReply) {
    connect();
    transport_->deliver("+OK 5 500\r\n");
    transport_->deliver("+OK 0\r\n");
    client_->GetStat();
    client_->Disconnect();
    // The count of 5 outlives Disconnect, so the zero checked later comes from Connect resetting
    // it.
    ASSERT_EQ(client_->MsgCount(), 5u);
    transport_->refuseOpen(TransportErrorCode::ConnectionRefused, "Connection refused");
    log_.events.clear();
    client_->Connect();
    EXPECT_EQ(client_->MsgCount(), 0u);
    EXPECT_TRUE(client_->Failed());
    // The failure is reported with the connection's own reason, never with the text of the
    // previous connection ("5 500"...).
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"Connecting", "Error(socket,1002,Connection refused)"}));
}

// Connect on an open connection disconnects first, then opens again and reads the new greeting.
TEST_F(ScriptedClientTest, ConnectWhileConnectedReplacesTheConnection) {
    connect();
    transport_->deliver("+OK again\r\n");
    client_->Connect();
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"Disconnect(socket)", "Connecting", "Connect(socket)"}));
    EXPECT_TRUE(client_->Connected());
    EXPECT_FALSE(client_->Failed());
}

// A CR LF in the user id would smuggle a second command (DELE 1) onto the wire, so Login throws
// before it writes anything.
TEST_F(ScriptedClientTest, ALineBreakInAnArgumentIsRefusedBeforeAnythingIsSent) {
    connect();
    client_->UserId = "bob\r\nDELE 1";
    EXPECT_THROW(client_->Login(), std::invalid_argument);
    EXPECT_EQ(sentSinceConnect(), "");
    EXPECT_TRUE(client_->Connected());
}

// With 4-byte pieces each reply arrives in several receives, yet sentLines holds whole command
// lines and received holds the four replies joined in order.
TEST_F(ScriptedClientTest, TrafficEventsCarryTheLinesAndChunks) {
    connect();
    transport_->setPieceSize(4);
    for (const char* reply : {"+OK\r\n", "+OK welcome\r\n", "+OK 1 2\r\n", "+OK 0\r\n"})
        transport_->deliver(reply);
    log_.sentLines.clear();
    log_.received.clear();
    client_->Login();
    EXPECT_EQ(log_.sentLines, (std::vector<std::string>{"USER bob\r\n", "PASS pw\r\n"}));
    client_->GetStat();
    EXPECT_EQ(log_.received, "+OK\r\n+OK welcome\r\n+OK 1 2\r\n+OK 0\r\n");
}

} // namespace
} // namespace pv::pop3
