#include "ClientFixture.h"

// A rule's DELE during a pipelined header fetch goes out at once and is judged later, while the
// replies after it are taken; Cancel stops the plan but leaves those replies to be taken.
namespace pv::pop3 {
namespace {

std::string header(std::uint32_t n) {
    return "+OK\r\nSubject: " + std::to_string(n) + "\r\n\r\n.\r\n";
}
std::string size(std::uint32_t n) {
    return "+OK " + std::to_string(n) + " 10" + std::to_string(n) + "\r\n";
}
// The commands of the header plan for messages first to last.
std::string planned(std::uint32_t first, std::uint32_t last) {
    std::string lines;
    for (std::uint32_t n = first; n <= last; ++n)
        lines += "TOP " + std::to_string(n) + " 0\r\nlist " + std::to_string(n) + "\r\n";
    return lines;
}

class Pop3DeleteAheadTest : public ScriptedClientTest {
protected:
    // Takes the replies of message n, which come in one chunk with `more` after them.
    void fetch(std::uint32_t n, const std::string& more = "") {
        transport_->deliver(header(n) + size(n) + more);
        ASSERT_EQ(client_->GetMsgHeader(n), "Subject: " + std::to_string(n) + "\r\n\r\n.\r\n");
        ASSERT_EQ(client_->GetMsgSize(n), "10" + std::to_string(n));
    }
};

TEST_F(Pop3DeleteAheadTest, ADeleSentAheadGoesOutAtOnceAndIsJudgedLater) {
    connect();
    client_->BeginHeaderPipeline(1, 3);
    fetch(1);
    EXPECT_EQ(sentSinceConnect(), planned(1, 3));
    const std::size_t ticket = client_->SendDeleteAhead(1);
    EXPECT_EQ(sentSinceConnect(), planned(1, 3) + "DELE 1\r\n");
    EXPECT_FALSE(client_->ReplyRead(ticket));
    fetch(2);
    EXPECT_FALSE(client_->ReplyRead(ticket));
    // Its reply comes behind those of the commands sent before it.
    fetch(3, "+OK marked\r\n");
    EXPECT_TRUE(client_->ReplyRead(ticket));
    EXPECT_TRUE(log_.events.empty());
    client_->DeleteMsg(1);
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Delete(1)"}));
    EXPECT_EQ(sentSinceConnect(), planned(1, 3) + "DELE 1\r\n"); // sent once
    EXPECT_TRUE(client_->Connected());
}

TEST_F(Pop3DeleteAheadTest, ARefusalOfADeleSentAheadIsJudgedLikeOneByOne) {
    connect();
    client_->BeginHeaderPipeline(1, 2);
    fetch(1);
    const std::size_t ticket = client_->SendDeleteAhead(1);
    fetch(2);
    transport_->deliver("-ERR Mailbox is read-only\r\n");
    client_->DeleteMsg(1);
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Disconnect(socket)",
                                                     "Error(client,2003,Mailbox is read-only)"}));
    EXPECT_FALSE(client_->Connected());
    EXPECT_TRUE(client_->ReplyRead(ticket)); // the pipeline has ended with the connection
}

TEST_F(Pop3DeleteAheadTest, AfterStopSendingAheadTheRepliesOnTheirWayAreStillTaken) {
    connect();
    // 3000 messages: the window of 4096 commands holds the first 2048 and TOP 2049 by now.
    client_->BeginHeaderPipeline(1, 3000);
    fetch(1);
    client_->SendDeleteAhead(1);
    client_->StopSendingAhead();
    const std::string sentAtStop = sentSinceConnect();
    EXPECT_EQ(sentAtStop, planned(1, 2048) + "TOP 2049 0\r\nDELE 1\r\n");
    fetch(2);
    std::string rest;
    for (std::uint32_t n = 3; n <= 2048; ++n)
        rest += header(n) + size(n);
    transport_->deliver(rest + header(2049) + "+OK marked\r\n");
    client_->DeleteMsg(1);
    EXPECT_EQ(log_.events, (std::vector<std::string>{"Delete(1)"}));
    EXPECT_EQ(sentSinceConnect(), sentAtStop);
    client_->EndPipeline();
    EXPECT_FALSE(client_->Pipelining());
    EXPECT_TRUE(transport_->scriptDone());
    EXPECT_TRUE(client_->Connected());
}

// When the connection ends, the client still tells what became of a DELE sent ahead: the session
// shows the headers read after it unless the server refused it or stopped answering right there.
TEST_F(Pop3DeleteAheadTest, AfterTheEndItTellsHowFarTheServerGotWithADeleSentAhead) {
    using Progress = Pop3Client::AheadProgress;
    const struct {
        const char* name;
        std::string afterMessage2; // the bytes of the end, after the replies of message 2
        bool closes;               // the server closes the connection after them
        Progress progress;
        bool refused;
    } cases[] = {
        {"dropped at the DELE", header(3) + size(3), true, Progress::StoppedHere, false},
        {"dropped before it", header(3), true, Progress::StoppedElsewhere, false},
        {"a refused LIST 3 ends it, the DELE not answered", header(3) + "-ERR no such message\r\n",
         false, Progress::StoppedElsewhere, false},
        {"a refused LIST 3 ends it, the DELE refused",
         header(3) + "-ERR no such message\r\n-ERR read-only\r\n", false, Progress::Answered, true},
        {"a refused LIST 3 ends it, the DELE taken",
         header(3) + "-ERR no such message\r\n+OK marked\r\n", false, Progress::Answered, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connect();
        client_->BeginHeaderPipeline(1, 3);
        fetch(1);
        const std::size_t ticket = client_->SendDeleteAhead(1);
        fetch(2, c.afterMessage2);
        if (c.closes)
            transport_->failReceive(platform::TransportErrorCode::ClosedByPeer, "gone");
        EXPECT_EQ(client_->GetMsgHeader(3), "Subject: 3\r\n\r\n.\r\n");
        outcomeOf([&] { return client_->GetMsgSize(3); });
        if (client_->Connected()) // the last reply before the DELE's was read: wait for that
            outcomeOf([&] {
                client_->DeleteMsg(1);
                return std::string();
            });
        EXPECT_FALSE(client_->Connected());
        EXPECT_EQ(client_->DeleteAheadProgress(ticket), c.progress);
        EXPECT_EQ(client_->DeleteRefused(1), c.refused);
        log_.events.clear();
    }
}

TEST_F(Pop3DeleteAheadTest, ADeleIsSentAheadOnlyWhilePipelining) {
    connect();
    EXPECT_EQ(outcomeOf([&] { return std::to_string(client_->SendDeleteAhead(1)); }),
              "exception: A DELE is sent ahead only while pipelining.");
    EXPECT_EQ(sentSinceConnect(), "");
}

} // namespace
} // namespace pv::pop3
