/*
 * Replays scripted POP3 conversations against a connected Pop3Client. It checks the bytes sent,
 * the value or exception each operation ends with, the events raised and whether the client stays
 * connected or failed. Every conversation runs three times, with the server's bytes delivered
 * whole, one at a time and three at a time, so reply reassembly is exercised everywhere. A second
 * table calls each operation on a client that never connected and checks that nothing is sent. A
 * last test checks that an endless status line is cut off.
 */
#include "ClientFixture.h"
#include "mail/message/MailMessage.h"
#include "support/CaseName.h"

#include <cctype>
#include <functional>
#include <tuple>

namespace pv::pop3 {
namespace {

using platform::TransportErrorCode;

// "<drop>" in a conversation stands for the server closing the connection at that point; when the
// conversation runs out, the server has stalled and the receive times out.
constexpr const char* kDrop = "<drop>";

// One conversation: the server chunks queued before the run, the operation under test turned into
// printable text, and the expected sent bytes, outcome, events and final state.
struct Transcript {
    const char* name;
    std::vector<std::string> server; // one receive each
    std::function<std::string(Pop3Client&)> run;
    std::string sent;
    // Either the operation's return value or the text outcomeOf makes of an exception it threw.
    std::string outcome;
    std::vector<std::string> events;
    bool connected;
    bool failed;
};

// Formats MsgCount|MailboxSize|NewMsgCount. NewMsgCount is MsgCount minus the number in the LAST
// reply, so 2 messages with LAST 1 give 1 and 70000 with 69999 give 1. It stays 0 when LAST is
// refused.
std::string stat(Pop3Client& c) {
    c.GetStat();
    return std::to_string(c.MsgCount()) + "|" + c.MailboxSize() + "|" +
           std::to_string(c.NewMsgCount());
}

// A refused command closes the connection before its error event, which carries the server's text
// after the client code. Refused LAST is the one refusal here that keeps the connection, setting
// only Failed.
const Transcript kConnectedTranscripts[] = {
    {"Login sends USER then PASS",
     {"+OK\r\n", "+OK Logged in.\r\n"},
     [](Pop3Client& c) { return std::string(c.Login() ? "true" : "false"); },
     "USER bob\r\nPASS pw\r\n",
     "true",
     {},
     true,
     false},
    {"refused USER ends the connection with 2001",
     {"-ERR no such user\r\n"},
     [](Pop3Client& c) { return std::string(c.Login() ? "true" : "false"); },
     "USER bob\r\n",
     "false",
     {"Disconnect(socket)", "Error(client,2001,no such user)"},
     false,
     true},
    {"refused PASS ends the connection with 2001",
     {"+OK\r\n", "-ERR [AUTH] Authentication failed.\r\n"},
     [](Pop3Client& c) { return std::string(c.Login() ? "true" : "false"); },
     "USER bob\r\nPASS pw\r\n",
     "false",
     {"Disconnect(socket)", "Error(client,2001,[AUTH] Authentication failed.)"},
     false,
     true},
    {"STAT and LAST give the counts",
     {"+OK 2 320\r\n", "+OK 1\r\n"},
     stat,
     "STAT\r\nLAST\r\n",
     "2|320|1",
     {},
     true,
     false},
    {"refused LAST keeps the connection and leaves NewMsgCount 0",
     {"+OK 3 900\r\n", "-ERR Unknown command: LAST\r\n"},
     stat,
     "STAT\r\nLAST\r\n",
     "3|900|0",
     {},
     true,
     true},
    {"STAT of an empty mailbox",
     {"+OK 0 0\r\n", "-ERR Unknown command: LAST\r\n"},
     stat,
     "STAT\r\nLAST\r\n",
     "0|0|0",
     {},
     true,
     true},
    {"counts above 65535 do not wrap",
     {"+OK 70000 123456789\r\n", "+OK 69999\r\n"},
     stat,
     "STAT\r\nLAST\r\n",
     "70000|123456789|1",
     {},
     true,
     false},
    {"refused STAT ends the connection with 2006",
     {"-ERR locked\r\n"},
     stat,
     "STAT\r\n",
     "0||0",
     {"Disconnect(socket)", "Error(client,2006,locked)"},
     false,
     true},
    {"a STAT count that is no number throws and keeps the connection",
     {"+OK many 320\r\n"},
     stat,
     "STAT\r\n",
     "exception: 'many' is not a valid message count",
     {},
     true,
     false},
    {"a status line in two pieces is judged whole",
     {"+O", "K 2 320\r\n", "+OK 0\r\n"},
     stat,
     "STAT\r\nLAST\r\n",
     "2|320|2",
     {},
     true,
     false},
    {"list asks the size in lower case",
     {"+OK 3 1200\r\n"},
     [](Pop3Client& c) { return c.GetMsgSize(3); },
     "list 3\r\n",
     "1200",
     {},
     true,
     false},
    {"refused list gives empty text and 2006",
     {"-ERR There's no message 9.\r\n"},
     [](Pop3Client& c) { return c.GetMsgSize(9); },
     "list 9\r\n",
     "",
     {"Disconnect(socket)", "Error(client,2006,There's no message 9.)"},
     false,
     true},
    {"TOP returns the header, the blank line and the terminator",
     {"+OK\r\nSubject: a\r\n\r\n.\r\n"},
     [](Pop3Client& c) { return c.GetMsgHeader(1); },
     "TOP 1 0\r\n",
     "Subject: a\r\n\r\n.\r\n",
     {},
     true,
     false},
    {"TOP ends at a terminator split across two receives",
     {"+OK\r\nSubject: a\r\n\r\n.", "\r\n"},
     [](Pop3Client& c) { return c.GetMsgHeader(1); },
     "TOP 1 0\r\n",
     "Subject: a\r\n\r\n.\r\n",
     {},
     true,
     false},
    {"TOP of an empty header is complete at once",
     {"+OK\r\n.\r\n"},
     [](Pop3Client& c) { return c.GetMsgHeader(7); },
     "TOP 7 0\r\n",
     ".\r\n",
     {},
     true,
     false},
    {"TOP leaves stuffed lines as they are",
     {"+OK 9 octets\r\n..x\r\n\r\n.\r\n"},
     [](Pop3Client& c) { return c.GetMsgHeader(1); },
     "TOP 1 0\r\n",
     "..x\r\n\r\n.\r\n",
     {},
     true,
     false},
    {"data that looks like a refusal does not count as one",
     {"+OK\r\n", "-ERR: not a status\r\n\r\n.\r\n"},
     [](Pop3Client& c) { return c.GetMsgHeader(1) + (c.Failed() ? "failed" : "ok"); },
     "TOP 1 0\r\n",
     "-ERR: not a status\r\n\r\n.\r\nok",
     {},
     true,
     false},
    {"refused TOP gives empty text and 2005",
     {"-ERR There's no message 4.\r\n"},
     [](Pop3Client& c) { return c.GetMsgHeader(4); },
     "TOP 4 0\r\n",
     "",
     {"Disconnect(socket)", "Error(client,2005,There's no message 4.)"},
     false,
     true},
    {"DELE counts down and raises OnDelete",
     {"+OK 2 320\r\n", "+OK 0\r\n", "+OK Marked to be deleted.\r\n"},
     [](Pop3Client& c) {
         c.GetStat();
         // MsgCount drops only on a +OK to DELE, so the refused row below keeps 2.
         c.DeleteMsg(2);
         return std::to_string(c.MsgCount());
     },
     "STAT\r\nLAST\r\nDELE 2\r\n",
     "1",
     {"Delete(2)"},
     true,
     false},
    {"refused DELE closes the connection and keeps the count",
     {"+OK 2 320\r\n", "+OK 0\r\n", "-ERR locked\r\n"},
     [](Pop3Client& c) {
         c.GetStat();
         // Here the -ERR closes the connection and the count is left as STAT set it.
         c.DeleteMsg(2);
         return std::to_string(c.MsgCount());
     },
     "STAT\r\nLAST\r\nDELE 2\r\n",
     "2",
     {"Disconnect(socket)", "Error(client,2003,locked)"},
     false,
     true},
    {"a refusal in two pieces is still a refusal",
     {"-E", "RR locked\r\n"},
     [](Pop3Client& c) {
         // No STAT first: DELE only needs the connection, and the split -E and RR pieces must
         // still be read as one refusal.
         c.DeleteMsg(1);
         return std::string();
     },
     "DELE 1\r\n",
     "",
     {"Disconnect(socket)", "Error(client,2003,locked)"},
     false,
     true},
    {"RSET is sent with a blank before CR LF",
     {"+OK\r\n"},
     [](Pop3Client& c) {
         // The expected bytes keep the blank before CR LF exactly, so any change to the RSET line
         // fails this row.
         c.Reset();
         return std::string();
     },
     "RSET \r\n",
     "",
     {},
     true,
     false},
    {"refused RSET closes the connection with 2003",
     {"-ERR no\r\n"},
     [](Pop3Client& c) {
         c.Reset();
         return std::string();
     },
     "RSET \r\n",
     "",
     {"Disconnect(socket)", "Error(client,2003,no)"},
     false,
     true},
    {"UIDL returns the unique id",
     {"+OK 4 abc123\r\n"},
     [](Pop3Client& c) { return c.GetUIDL(4); },
     "UIDL 4\r\n",
     "abc123",
     {},
     true,
     false},
    {"refused UIDL gives empty text and 2006",
     {"-ERR no\r\n"},
     [](Pop3Client& c) { return c.GetUIDL(4); },
     "UIDL 4\r\n",
     "",
     {"Disconnect(socket)", "Error(client,2006,no)"},
     false,
     true},
    {"Disconnect sends QUIT and closes without waiting for the answer",
     {},
     [](Pop3Client& c) {
         // Disconnect writes QUIT and closes without reading, which is why this row queues no
         // server reply at all.
         c.Disconnect();
         return std::string();
     },
     "QUIT\r\n",
     "",
     {"Disconnect(socket)"},
     false,
     false},
    {"a connection dropped in the middle of a reply",
     {"+OK\r\nSubject: a\r\n", kDrop},
     [](Pop3Client& c) { return c.GetMsgHeader(1); },
     "TOP 1 0\r\n",
     "TransportError 1004",
     {"Disconnect(socket)", "Error(socket,1004,The remote host closed the connection)"},
     false,
     true},
    {"a stalled server times out and is reported with the connection's reason",
     {},
     stat,
     "STAT\r\n",
     "TransportError 1003",
     {"Disconnect(socket)", "Error(socket,1003,The server did not answer within 60 seconds.)"},
     false,
     true},
};

// Parameterised over a conversation and a piece size of 0, 1 or 3 bytes.
class ConnectedTranscript : public ScriptedClientTest,
                            public ::testing::WithParamInterface<std::tuple<Transcript, int>> {};

TEST_P(ConnectedTranscript, SendsRaisesAndEndsAsExpected) {
    const auto& row = std::get<0>(GetParam());
    const int pieceSize = std::get<1>(GetParam());
    // Each row starts from a connected client, and the sent text is compared only from that point
    // on.
    connect();
    // The piece size cuts every queued chunk further; 0 leaves the chunks as they are.
    transport_->setPieceSize(static_cast<std::size_t>(pieceSize));
    for (const auto& chunk : row.server) {
        // The marker makes that receive fail as a closed connection instead of delivering bytes.
        if (chunk == kDrop)
            transport_->failReceive(TransportErrorCode::ClosedByPeer,
                                    "The remote host closed the connection");
        else
            transport_->deliver(chunk);
    }
    // outcomeOf turns both a returned string and a thrown exception into text, so rows can expect
    // either one.
    const auto outcome = outcomeOf([&] { return row.run(*client_); });
    EXPECT_EQ(outcome, row.outcome);
    EXPECT_EQ(sentSinceConnect(), row.sent);
    EXPECT_EQ(log_.events, row.events);
    EXPECT_EQ(client_->Connected(), row.connected);
    EXPECT_EQ(client_->Failed(), row.failed);
    EXPECT_TRUE(transport_->scriptDone());
    // The transport's own open state must match what the client reports, so a failed operation has
    // really closed the socket.
    EXPECT_EQ(transport_->isOpen(), row.connected);
}

// Names rows from their description and adds _in_pieces_of_N for nonzero sizes, so the whole-chunk
// run keeps the plain name.
std::string transcriptName(const ::testing::TestParamInfo<std::tuple<Transcript, int>>& info) {
    const std::string name = pv::test::caseName(std::get<0>(info.param).name);
    const int piece = std::get<1>(info.param);
    return name + (piece ? "_in_pieces_of_" + std::to_string(piece) : "");
}

// Every conversation must end the same whether the server's bytes come whole, one by one or
// three at a time.
INSTANTIATE_TEST_SUITE_P(Pop3, ConnectedTranscript,
                         ::testing::Combine(::testing::ValuesIn(kConnectedTranscripts),
                                            ::testing::Values(0, 1, 3)),
                         transcriptName);

// An operation called without Connect, with the outcome text and events it must produce.
struct Unconnected {
    const char* name;
    std::function<std::string(Pop3Client&)> run;
    std::string outcome;
    std::vector<std::string> events;
};

// Most operations are stopped by the client with NotConnectedError before writing anything.
// Login's message differs, Disconnect is a silent no-op, and GetStat reaches the transport, which
// reports and logs its own error.
const Unconnected kUnconnected[] = {
    {"Login",
     [](Pop3Client& c) { return std::to_string(c.Login()); },
     "NotConnectedError: Invalid Op. Not connected.",
     {}},
    {"GetMsgHeader",
     [](Pop3Client& c) { return c.GetMsgHeader(1); },
     "NotConnectedError: Not connected.",
     {}},
    {"DeleteMsg",
     [](Pop3Client& c) {
         c.DeleteMsg(1);
         return std::string();
     },
     "NotConnectedError: Not connected.",
     {}},
    {"Reset",
     [](Pop3Client& c) {
         c.Reset();
         return std::string();
     },
     "NotConnectedError: Not connected.",
     {}},
    {"RetrieveMsg",
     [](Pop3Client& c) {
         message::MailMessage msg;
         return std::to_string(c.RetrieveMsg(1, msg));
     },
     "NotConnectedError: Not connected.",
     {}},
    {"Disconnect",
     [](Pop3Client& c) {
         c.Disconnect();
         return std::string();
     },
     "",
     {}},
    // Not guarded by the client: the connection itself refuses.
    {"GetStat",
     [](Pop3Client& c) { return stat(c); },
     "TransportError 1005",
     {"Error(socket,1005,The connection is not open.)"}},
};

class UnconnectedOperation : public ScriptedClientTest,
                             public ::testing::WithParamInterface<Unconnected> {};

// Whatever the outcome, nothing may reach the transport and the client stays disconnected.
TEST_P(UnconnectedOperation, SendsNothing) {
    const auto& row = GetParam();
    EXPECT_EQ(outcomeOf([&] { return row.run(*client_); }), row.outcome);
    EXPECT_EQ(transport_->sent(), "");
    EXPECT_EQ(log_.events, row.events);
    EXPECT_FALSE(client_->Connected());
}

// Each row name is a single word, so it serves as the test name unchanged.
INSTANTIATE_TEST_SUITE_P(Pop3, UnconnectedOperation, ::testing::ValuesIn(kUnconnected),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pv::pop3

namespace pv::pop3 {
namespace {

// A hostile server must not fill the memory with a status line that never ends: past any sane
// size the client gives up on the connection as on a failed socket.
TEST_F(ScriptedClientTest, AStatusLineWithoutEndIsCutOffLikeAFailedSocket) {
    connect();
    // The status line starts like +OK but never ends: 80 more chunks of 1000 bytes follow without
    // CR LF.
    transport_->deliver("+OK ");
    for (int i = 0; i < 80; ++i)
        transport_->deliver(std::string(1000, 'y'));
    // GetStat must throw once the line grows past the client's limit, so the text returned never
    // appears.
    EXPECT_EQ(outcomeOf([&] {
                  client_->GetStat();
                  return std::string("returned");
              }),
              "TransportError 1007");
    EXPECT_FALSE(client_->Connected());
    EXPECT_TRUE(client_->Failed());
    // The connection is closed before the error is logged, and the event carries the client's own
    // text about the overlong reply.
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{
                  "Disconnect(socket)",
                  "Error(socket,2010,The POP3 server sent a reply longer than any POP3 reply.)"}));
}

} // namespace
} // namespace pv::pop3
