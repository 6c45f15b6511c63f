/*
 * Tests RetrieveMsg, which sends LIST n and then RETR n, and with GetUIDLsOnRetrieve also UIDL n.
 * A table of transcripts cuts each RETR answer into chosen receives and checks the lines handed to
 * the message, with dot-stuffing undone, and the BeforeRetrieve, Progress and AfterRetrieve
 * events. msg.Size comes from the LIST reply. The other tests cover one-byte receives, a refused
 * RETR or UIDL, the permissions and contents of the spool file while it exists, a dropped
 * connection, and an exception thrown from a progress handler. Every path must leave the temporary
 * directory empty.
 */
#include "ClientFixture.h"
#include "mail/message/MailMessage.h"
#include "mail/pop3/ReplyScan.h"
#include "platform/TempFile.h"
#include "support/CaseName.h"

#include <sys/stat.h>

namespace pv::pop3 {
namespace {

using platform::TransportErrorCode;

// A RETR answer of exactly `total` bytes: status line, filler lines, terminator.
std::string retrAnswer(std::size_t total) {
    // Worked example for total 100: the loop adds one 64-byte line (0+64+8 ≤ 100, then 64+72 >
    // 100), and the last line gets 100-5-3-64-2 = 26 'y's. total must be at least 10.
    const std::string status = "+OK\r\n";
    const std::string terminator = ".\r\n";
    std::string data;
    while (data.size() + 64 + status.size() + terminator.size() <= total)
        data += std::string(62, 'x') + "\r\n";
    data += std::string(total - status.size() - terminator.size() - data.size() - 2, 'y') + "\r\n";
    return status + data + terminator;
}

// The answer cut at these offsets, one receive per piece.
std::vector<std::string> cutAt(const std::string& text, std::vector<std::size_t> offsets) {
    // The offsets must ascend; text.size() is appended so the last piece runs to the end, e.g.
    // "abcdef" cut at {2, 4} gives "ab", "cd", "ef".
    std::vector<std::string> pieces;
    std::size_t start = 0;
    offsets.push_back(text.size());
    for (const auto end : offsets) {
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

struct RetrieveCase {
    const char* name;
    std::string list;                // answer to LIST n
    std::vector<std::string> answer; // answer to RETR n, one receive each
    std::vector<std::string> lines;  // the raw mail handed to the message; empty: not checked
    std::vector<std::string> events;
    // The listed size from LIST, not the byte count: the stuffed row expects 100 although fewer
    // bytes arrive.
    std::int32_t size;
};

// Progress is the bytes received as a percent of the listed size: cuts at 350 and 400 of 1000 give
// 35 and 40, and 13 of 14 bytes gives 93. A first piece that stops short (5, 1, 30) raises no
// event. With no listed number the base is 100, so 120 bytes report 120.
const RetrieveCase kRetrieveCases[] = {
    {"a reply whole in the first receive gives one progress event of 100",
     "+OK 1 20\r\n",
     {"+OK 20 octets\r\nSubject: a\r\n\r\nbody\r\n.\r\n"},
     {"Subject: a", "", "body"},
     {"BeforeRetrieve(1)", "Progress(100)", "AfterRetrieve"},
     20},
    {"progress at 5, 35, 40 and 100 percent raises 35, 40 and 100",
     "+OK 1 1000\r\n",
     cutAt(retrAnswer(1000), {50, 350, 400}),
     {},
     {"BeforeRetrieve(1)", "Progress(35)", "Progress(40)", "Progress(100)", "AfterRetrieve"},
     1000},
    {"several steps passed in one chunk raise one event",
     "+OK 1 1000\r\n",
     cutAt(retrAnswer(1000), {10, 500}),
     {},
     {"BeforeRetrieve(1)", "Progress(50)", "Progress(100)", "AfterRetrieve"},
     1000},
    {"a terminator split as CR LF dot and CR LF ends the retrieval",
     "+OK 1 14\r\n",
     {"+OK\r\nline\r\n.", "\r\n"},
     {"line"},
     {"BeforeRetrieve(1)", "Progress(100)", "AfterRetrieve"},
     14},
    {"a terminator split after its CR ends the retrieval",
     "+OK 1 14\r\n",
     {"+OK\r\nline\r", "\n.\r", "\n"},
     {"line"},
     {"BeforeRetrieve(1)", "Progress(93)", "Progress(100)", "AfterRetrieve"},
     14},
    {"stuffed lines lose one dot, the last one too",
     "+OK 1 100\r\n",
     {"+OK\r\n..\r\n..x\r\n.a\r\nplain\r\n...\r\n.\r\n"},
     {".", ".x", "a", "plain", ".."},
     {"BeforeRetrieve(1)", "Progress(100)", "AfterRetrieve"},
     100},
    {"a LIST without a number makes the listed size 100",
     "+OK\r\n",
     cutAt(retrAnswer(120), {30, 50}),
     {},
     {"BeforeRetrieve(1)", "Progress(50)", "Progress(120)", "AfterRetrieve"},
     100},
    {"a refused LIST is not judged",
     "-ERR no\r\n",
     {"+OK\r\nx\r\n.\r\n"},
     {"x"},
     {"BeforeRetrieve(1)", "Progress(100)", "AfterRetrieve"},
     100},
    {"lines end at CR LF, CR or LF",
     "+OK 1 30\r\n",
     {"+OK\r\na\rb\nc\r\n\r\nd\r\n.\r\n"},
     {"a", "b", "c", "", "d"},
     {"BeforeRetrieve(1)", "Progress(100)", "AfterRetrieve"},
     30},
};

class RetrieveTranscript : public ScriptedClientTest,
                           public ::testing::WithParamInterface<RetrieveCase> {};

// LIST's reply is queued first because the client sends LIST before RETR.
TEST_P(RetrieveTranscript, SpoolsUnstuffsAndReportsProgress) {
    const auto& row = GetParam();
    connect();
    transport_->deliver(row.list);
    for (const auto& piece : row.answer)
        transport_->deliver(piece);
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    EXPECT_TRUE(client_->RetrieveMsg(1, msg));
    EXPECT_EQ(sentSinceConnect(), "LIST 1\r\nRETR 1\r\n");
    EXPECT_EQ(log_.events, row.events);
    if (!row.lines.empty()) {
        EXPECT_EQ(msg.RawMail, row.lines);
    }
    EXPECT_EQ(msg.Size, row.size);
    EXPECT_TRUE(client_->Connected());
    EXPECT_TRUE(transport_->scriptDone());
    EXPECT_TRUE(tempDirEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pop3, RetrieveTranscript, ::testing::ValuesIn(kRetrieveCases),
                         pv::test::NameFromRow());

// The client's lines must match those a MessageLineCutter cuts from the whole answer at once.
TEST_F(ScriptedClientTest, RetrieveInOneBytePiecesGivesTheSameMessage) {
    connect();
    transport_->setPieceSize(1);
    const auto answer = retrAnswer(300);
    transport_->deliver("+OK 1 300\r\n");
    transport_->deliver(answer);
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    ASSERT_TRUE(client_->RetrieveMsg(1, msg));
    MessageLineCutter cutter;
    cutter.feed(answer);
    const auto lines = cutter.lines(answer);
    EXPECT_EQ(msg.RawMail, std::vector<std::string>(lines.begin(), lines.end()));
    EXPECT_EQ(log_.events.back(), "AfterRetrieve");
}

// A refused RETR disconnects, reports the server text without the "-ERR", returns false and still
// removes the spool.
TEST_F(ScriptedClientTest, RefusedRetrReportsAndRemovesTheSpool) {
    connect();
    transport_->deliver("+OK 1 20\r\n");
    transport_->deliver("-ERR There's no message 1.\r\n");
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    EXPECT_FALSE(client_->RetrieveMsg(1, msg));
    EXPECT_EQ(log_.events, (std::vector<std::string>{"BeforeRetrieve(1)", "Disconnect(socket)",
                                                     "Error(client,2004,There's no message 1.)"}));
    EXPECT_FALSE(client_->Connected());
    EXPECT_TRUE(tempDirEmpty());
}

// The UIDL is the third field of "+OK 2 uid-77".
TEST_F(ScriptedClientTest, RetrieveAsksTheUidlWhenWanted) {
    connect();
    client_->GetUIDLsOnRetrieve = true;
    transport_->deliver("+OK 2 5\r\n");
    transport_->deliver("+OK\r\nx\r\n.\r\n");
    transport_->deliver("+OK 2 uid-77\r\n");
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    EXPECT_TRUE(client_->RetrieveMsg(2, msg));
    EXPECT_EQ(sentSinceConnect(), "LIST 2\r\nRETR 2\r\nUIDL 2\r\n");
    EXPECT_EQ(msg.UIDL, "uid-77");
}

// The UIDL refusal still disconnects and raises an error, yet the message counts as retrieved and
// AfterRetrieve comes last.
TEST_F(ScriptedClientTest, ARefusedUidlStillCountsAsRetrieved) {
    connect();
    client_->GetUIDLsOnRetrieve = true;
    transport_->deliver("+OK 2 5\r\n");
    transport_->deliver("+OK\r\nx\r\n.\r\n");
    transport_->deliver("-ERR no UIDL\r\n");
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    EXPECT_TRUE(client_->RetrieveMsg(2, msg));
    EXPECT_EQ(msg.UIDL, "");
    EXPECT_EQ(msg.RawMail, (std::vector<std::string>{"x"}));
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"BeforeRetrieve(2)", "Progress(100)", "Disconnect(socket)",
                                        "Error(client,2006,no UIDL)", "AfterRetrieve"}));
}

// The whileWaiting check runs while the client waits for the rest of the message, which is while
// the spool file exists.
TEST_F(ScriptedClientTest, TheSpoolIsPrivateWhileItExists) {
    connect();
    // More than the spool keeps in memory before it writes, so that the file has its part.
    const std::string first(2 * platform::TempFile::kBlockSize, 'x');
    const std::string arrived = "+OK\r\n" + first + "\r\n";
    transport_->deliver("+OK 1 600000\r\n");
    transport_->deliver(arrived);
    transport_->whileWaiting([&] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tempDir_))
            files.push_back(entry.path());
        // The directory iterator yields the directory before the file inside it, so files[0] is
        // the directory.
        ASSERT_EQ(files.size(), 2u); // the directory and the spool file in it
        struct stat dirInfo {};
        struct stat fileInfo {};
        ASSERT_EQ(::lstat(files[0].c_str(), &dirInfo), 0);
        ASSERT_EQ(::lstat(files[1].c_str(), &fileInfo), 0);
        EXPECT_TRUE(S_ISDIR(dirInfo.st_mode));
        EXPECT_EQ(dirInfo.st_mode & 0777, 0700u);
        EXPECT_TRUE(S_ISREG(fileInfo.st_mode));
        EXPECT_EQ(fileInfo.st_mode & 0777, 0600u);
        // What has arrived is in the file, all but the last block at most.
        EXPECT_LE(std::size_t(fileInfo.st_size), arrived.size());
        EXPECT_GE(std::size_t(fileInfo.st_size) + platform::TempFile::kBlockSize, arrived.size());
    });
    // Completes the message, so the client's wait ends and the spool can be removed.
    transport_->deliver("second\r\n.\r\n");
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    EXPECT_TRUE(client_->RetrieveMsg(1, msg));
    EXPECT_EQ(msg.RawMail, (std::vector<std::string>{first, "second"}));
    EXPECT_TRUE(tempDirEmpty());
}

// The transport error reaches the caller as an exception after the Disconnect and Error events,
// and the half-written spool is removed.
TEST_F(ScriptedClientTest, AConnectionDroppedDuringRetrieveRemovesTheSpool) {
    connect();
    transport_->deliver("+OK 1 100\r\n");
    transport_->deliver("+OK\r\nfirst\r\n");
    transport_->failReceive(TransportErrorCode::ClosedByPeer, "closed");
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    EXPECT_EQ(outcomeOf([&] { return std::to_string(client_->RetrieveMsg(1, msg)); }),
              "TransportError 1004");
    EXPECT_EQ(log_.events, (std::vector<std::string>{"BeforeRetrieve(1)", "Disconnect(socket)",
                                                     "Error(socket,1004,closed)"}));
    EXPECT_TRUE(tempDirEmpty());
}

TEST_F(ScriptedClientTest, AnExceptionHalfwayThroughAReplyDropsTheConnection) {
    // Otherwise the rest of the message would be read as the answer to the next command.
    connect();
    client_->OnRetrieveProgress = [](Sender, std::int64_t) {
        throw std::runtime_error("progress handler failed");
    };
    transport_->deliver("+OK 1 100\r\n");
    // Cut at 20 and 60 bytes, so the handler throws while the rest of the reply is still unread.
    for (const auto& piece : cutAt(retrAnswer(100), {20, 60}))
        transport_->deliver(piece);
    message::MailMessage msg;
    msg.ClearRawMailAfterParse = false;
    EXPECT_EQ(outcomeOf([&] { return std::to_string(client_->RetrieveMsg(1, msg)); }),
              "exception: progress handler failed");
    EXPECT_FALSE(client_->Connected());
    EXPECT_TRUE(client_->Failed());
    EXPECT_FALSE(transport_->isOpen());
    EXPECT_TRUE(tempDirEmpty());
}

} // namespace
} // namespace pv::pop3
