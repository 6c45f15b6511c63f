// Commands sent ahead of their replies: the replies are cut out of the stream exactly, taken in the
// order the caller asks for them, judged as one by one, and the commands on their way stay within
// the window.

#include "mail/pop3/Pop3Pipeline.h"

#include "ClientFixture.h"

#include <numeric>

namespace pv::pop3 {
namespace {

// The replies to TOP 1, list 1, TOP 2, list 2, in one stream.
const std::string kTop1 = "+OK\r\nSubject: one\r\n..stuffed\r\n\r\n.\r\n";
const std::string kList1 = "+OK 1 120\r\n";
const std::string kTop2 = "-ERR no such message\r\n";
const std::string kList2 = "+OK 2 7\r\n";
const std::string kStream = kTop1 + kList1 + kTop2 + kList2;

CommandPlan headers(std::uint32_t last) {
    return headerCommands(1, last);
}

TEST(Pop3Pipeline, RepliesAreCutExactlyHoweverTheStreamIsSplit) {
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{3}, std::size_t{7}, kStream.size()}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        Pop3Pipeline pipeline(headers(2), {});
        EXPECT_EQ(pipeline.linesToSend(), "TOP 1 0\r\nlist 1\r\nTOP 2 0\r\nlist 2\r\n");
        for (std::size_t at = 0; at < kStream.size(); at += piece)
            pipeline.received(std::string_view(kStream).substr(at, piece));
        EXPECT_FALSE(pipeline.anyOnTheWay());
        EXPECT_EQ(pipeline.incompleteBytes(), 0u);
        // Taken in any order, each is its own reply: a refusal has no data to wait for.
        EXPECT_EQ(pipeline.take("list 2"), kList2);
        EXPECT_EQ(pipeline.take("TOP 1 0"), kTop1);
        EXPECT_EQ(pipeline.take("TOP 2 0"), kTop2);
        EXPECT_EQ(pipeline.take("list 1"), kList1);
        EXPECT_EQ(pipeline.take("list 1"), std::nullopt);
    }
}

TEST(Pop3Pipeline, AReplyWithoutDataEndsAtItsStatusLine) {
    Pop3Pipeline pipeline(headers(1), {});
    pipeline.linesToSend();
    pipeline.received("+OK\r\n.\r\n+OK 1 0\r\n");
    EXPECT_EQ(pipeline.take("TOP 1 0"), "+OK\r\n.\r\n");
    EXPECT_EQ(pipeline.take("list 1"), "+OK 1 0\r\n");
}

TEST(Pop3Pipeline, TheWindowBoundsWhatIsOnItsWayAndNotTaken) {
    Pop3Pipeline pipeline(headers(100000), {.maxCommands = 8, .maxBytes = 1024});
    std::size_t sent = 0;
    for (int round = 0; round < 50; ++round) {
        const std::string lines = pipeline.linesToSend();
        sent += static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
        // Replies read but not taken count against the window too.
        pipeline.received("+OK\r\n.\r\n+OK 1 1\r\n");
        EXPECT_LE(sent, 8u + 2u * static_cast<std::size_t>(round)) << round;
        pipeline.take("TOP " + std::to_string(round + 1) + " 0");
        pipeline.take("list " + std::to_string(round + 1));
    }
    // A few bytes at most: the window also stops at its byte limit.
    Pop3Pipeline narrow(headers(100000), {.maxCommands = 4096, .maxBytes = 20});
    EXPECT_EQ(narrow.linesToSend(), "TOP 1 0\r\nlist 1\r\nTOP 2 0\r\n");
}

TEST(Pop3Pipeline, ACommandOutsideThePlanGoesFirstAndOnce) {
    Pop3Pipeline pipeline(headers(3), {.maxCommands = 2, .maxBytes = 1024});
    EXPECT_EQ(pipeline.linesToSend(), "TOP 1 0\r\nlist 1\r\n");
    EXPECT_TRUE(pipeline.expects("TOP 2 0")); // next in the plan, not sent yet
    EXPECT_FALSE(pipeline.expects("DELE 1"));
    pipeline.addUnplanned({"DELE 1", false});
    EXPECT_TRUE(pipeline.expects("DELE 1"));
    // The window is full, and the DELE goes out all the same, before the next planned command.
    EXPECT_EQ(pipeline.linesToSend(), "DELE 1\r\n");
    pipeline.received("+OK\r\n.\r\n+OK 1 5\r\n+OK deleted\r\n");
    EXPECT_EQ(pipeline.take("DELE 1"), "+OK deleted\r\n");
}

// A client over the scripted transport with four messages' worth of replies.
class PipelinedClientTest : public ScriptedClientTest {};

TEST_F(PipelinedClientTest, RepliesAreJudgedAsOneByOne) {
    connect();
    client_->BeginHeaderPipeline(1, 2);
    transport_->deliver(kStream);
    EXPECT_EQ(client_->GetMsgHeader(1), "Subject: one\r\n..stuffed\r\n\r\n.\r\n");
    EXPECT_EQ(client_->GetMsgSize(1), "120");
    EXPECT_EQ(sentSinceConnect(), "TOP 1 0\r\nlist 1\r\nTOP 2 0\r\nlist 2\r\n");
    // The refusal ends the connection, as it would one command at a time.
    EXPECT_EQ(client_->GetMsgHeader(2), "");
    EXPECT_FALSE(client_->Connected());
    EXPECT_FALSE(client_->Pipelining());
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Disconnect(socket)",
                                                     "Error(client,2005,no such message)"}));
}

TEST_F(PipelinedClientTest, ADeleteWaitsBehindTheCommandsSentBeforeIt) {
    connect();
    client_->BeginHeaderPipeline(1, 2);
    transport_->deliver(kTop1 + kList1);
    EXPECT_EQ(client_->GetMsgHeader(1), "Subject: one\r\n..stuffed\r\n\r\n.\r\n");
    EXPECT_EQ(client_->GetMsgSize(1), "120");
    // Message 1 is to go: its DELE follows TOP 2 and list 2, and so does its reply.
    transport_->deliver("+OK\r\nSubject: two\r\n\r\n.\r\n" + kList2 + "+OK marked\r\n");
    client_->DeleteMsg(1);
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Delete(1)"}));
    EXPECT_EQ(client_->GetMsgHeader(2), "Subject: two\r\n\r\n.\r\n");
    EXPECT_EQ(client_->GetMsgSize(2), "7");
    EXPECT_EQ(sentSinceConnect(), "TOP 1 0\r\nlist 1\r\nTOP 2 0\r\nlist 2\r\nDELE 1\r\n");
    EXPECT_TRUE(client_->Connected());
}

TEST_F(PipelinedClientTest, EndingReadsWhatIsOnItsWaySoTheNextCommandGetsItsOwnReply) {
    connect();
    client_->BeginHeaderPipeline(1, 2);
    transport_->deliver(kTop1);
    EXPECT_EQ(client_->GetMsgHeader(1), "Subject: one\r\n..stuffed\r\n\r\n.\r\n");
    // Cancelled: the rest arrives in pieces and is dropped.
    transport_->deliver(kList1 + "+OK\r\n");
    transport_->deliver("Subject: two\r\n\r\n.\r\n" + kList2);
    client_->EndPipeline();
    EXPECT_FALSE(client_->Pipelining());
    transport_->deliver("+OK marked\r\n");
    client_->DeleteMsg(2);
    EXPECT_EQ(sentSinceConnect(), "TOP 1 0\r\nlist 1\r\nTOP 2 0\r\nlist 2\r\nDELE 2\r\n");
    EXPECT_TRUE(client_->Connected());
    EXPECT_TRUE(transport_->scriptDone());
}

TEST_F(PipelinedClientTest, DeletesGoAheadInTheirOrder) {
    connect();
    client_->BeginDeletePipeline({5, 2, 9});
    transport_->deliver("+OK\r\n+OK\r\n+OK\r\n");
    for (const std::uint32_t number : {5u, 2u, 9u})
        client_->DeleteMsg(number);
    client_->EndPipeline();
    EXPECT_EQ(sentSinceConnect(), "DELE 5\r\nDELE 2\r\nDELE 9\r\n");
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Delete(5)", "Delete(2)", "Delete(9)"}));
}

TEST_F(PipelinedClientTest, ALostConnectionEndsThePipeline) {
    connect();
    client_->BeginHeaderPipeline(1, 2);
    transport_->deliver(kTop1 + "+OK 1 1");
    transport_->failReceive(platform::TransportErrorCode::ClosedByPeer, "gone");
    EXPECT_EQ(client_->GetMsgHeader(1), "Subject: one\r\n..stuffed\r\n\r\n.\r\n");
    EXPECT_EQ(outcomeOf([&] { return client_->GetMsgSize(1); }), "TransportError 1004");
    EXPECT_FALSE(client_->Connected());
    EXPECT_FALSE(client_->Pipelining());
}

TEST_F(PipelinedClientTest, CapabilitiesAreListedAndARefusalKeepsTheConnection) {
    connect();
    transport_->deliver("+OK Capability list follows\r\nTOP\r\nPIPELINING\r\nSASL PLAIN\r\n.\r\n");
    EXPECT_EQ(client_->GetCapabilities(),
              (std::vector<std::string>{"TOP", "PIPELINING", "SASL PLAIN"}));
    transport_->deliver("-ERR unknown command\r\n");
    EXPECT_TRUE(client_->GetCapabilities().empty());
    EXPECT_TRUE(client_->Connected());
    EXPECT_TRUE(log_.events.empty());
}

} // namespace
} // namespace pv::pop3
