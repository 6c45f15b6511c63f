/*
 * Checks two parts of the POP3 reply reader against replies cut into chunks at every possible
 * place. MessageLineCutter is fed the chunks and then asked for the message lines of the whole
 * reply. TerminatorScan's feed reports the chunk in which the reply ends. cutsOf makes the cuts,
 * and each cut is held to one expectation per reply, so a result that depends on where a chunk
 * boundary falls shows up as a failure.
 */
#include "mail/pop3/ReplyScan.h"

#include <gtest/gtest.h>

namespace pv::pop3 {
namespace {

// The reply in pieces of `piece` bytes.
std::vector<std::string> piecesOf(const std::string& reply, std::size_t piece) {
    // substr cuts short a piece that is longer than what is left, so the last chunk may be
    // smaller. An empty reply gives no chunks.
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < reply.size(); at += piece)
        chunks.push_back(reply.substr(at, piece));
    return chunks;
}

// The ways the cases are cut: whole, in pieces of a few bytes, and in two at every offset.
std::vector<std::vector<std::string>> cutsOf(const std::string& reply) {
    std::vector<std::vector<std::string>> cuts;
    // 1024 is longer than every reply below, so that cut hands each reply over whole.
    for (const std::size_t piece : {1024, 1, 2, 3, 4, 6})
        cuts.push_back(piecesOf(reply, piece));
    // Starting at 1 and stopping before the end keeps both halves non-empty; "+OK" gives
    // {"+","OK"} and {"+O","K"}.
    for (std::size_t at = 1; at < reply.size(); ++at)
        cuts.push_back({reply.substr(0, at), reply.substr(at)});
    return cuts;
}

struct LinesCase {
    const char* name;
    std::string reply;
    std::vector<std::string> lines;
};

// CR LF, a lone CR and a lone LF each end one line, so "\r\r\n" ends a line and then an empty one.
// A leading dot is dropped, but a lone "." is kept as a line unless it is the last one. A final
// dot with no line end still ends the message.
const LinesCase kLines[] = {
    {"empty message", "+OK\r\n.\r\n", {}},
    {"plain lines", "+OK\r\na\r\nb\r\n.\r\n", {"a", "b"}},
    {"stuffed lines", "+OK\r\n..\r\n..a\r\n.b\r\n...\r\n.\r\n", {".", ".a", "b", ".."}},
    {"a lone dot is not unstuffed", "+OK\r\n.\r\nx\r\n.\r\n", {".", "x"}},
    {"CR and LF alone end lines", "+OK\ra\nb\r\r\n.\r\n", {"a", "b", ""}},
    {"CRs alone before the next LF", "+OK\ra\rb\rc\nd\r\n.\r\n", {"a", "b", "c", "d"}},
    {"a CR right after an LF ends an empty line", "+OK\r\na\n\rb\r\n.\r\n", {"a", "", "b"}},
    {"a missing final line end", "+OK\r\na\r\n.", {"a"}},
    {"a status line alone", "+OK", {}},
    {"empty lines and dots after CRs", "+OK\r\n\r\n\r.x\r\r\n..\n.\r\n", {"", "", "x", "", "."}},
};

TEST(MessageLineCutter, DropsStatusAndTerminatorAndUnstuffWhereverTheChunksEnd) {
    for (const auto& row : kLines) {
        for (const auto& chunks : cutsOf(row.reply)) {
            MessageLineCutter cutter;
            for (const auto& chunk : chunks)
                cutter.feed(chunk);
            // The whole reply is passed again here, since the lines are cut from it and not from
            // the chunks.
            const auto lines = cutter.lines(row.reply);
            EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), row.lines)
                << row.name << ", first chunk " << chunks.front().size() << " bytes";
        }
    }
}

TEST(MessageLineCutter, LinesAreViewsIntoTheReplyGiven) {
    const std::string reply = "+OK\r\n..stuffed\r\nplain\r\n.\r\n";
    MessageLineCutter cutter;
    cutter.feed(reply);
    // Comparing against copy rather than reply shows the views point into the string given to
    // lines. That string must hold the bytes that were fed and must outlive the views.
    const std::string copy = reply;
    const auto lines = cutter.lines(copy);
    ASSERT_EQ(lines.size(), 2u);
    // "+OK\r\n" is 5 bytes, so offset 5 is the stuffing dot and the view starts at 6.
    // "..stuffed\r\n" takes 11 bytes, which puts "plain" at 16.
    EXPECT_EQ(lines[0].data(), copy.data() + 6);
    EXPECT_EQ(lines[1].data(), copy.data() + 16);
}

struct ScanCase {
    const char* name;
    std::string reply;
};

// The rows cover a reply that ends exactly at the terminator, one with bytes after it, one that
// stops one byte short, and bare LFs.
const ScanCase kScans[] = {
    {"an empty message ends right after the status line", "+OK\r\n.\r\n"},
    {"one line", "+OK\r\nline\r\n.\r\n"},
    {"stuffed lines and empty lines are no terminator", "+OK\r\n..\r\n.x\r\n\r\n\r\n.\r\n"},
    {"bytes after the terminator", "+OK\r\na\r\n.\r\nafter"},
    {"a terminator without its last byte", "+OK\r\nnot yet\r\n.\r"},
    {"a dot line ended by LF alone", "+OK\r\nx\n.\n"},
};

// The chunk in which the terminator ends, as the whole reply shows it; -1 when it has none.
int chunkOfTerminator(const std::string& reply, const std::vector<std::string>& chunks) {
    const auto at = reply.find(kReplyTerminator);
    if (at == std::string::npos)
        return -1;
    // Adds up chunk sizes until they reach the terminator's last byte. With one-byte chunks, for
    // example, the index is at + kReplyTerminator.size() - 1.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        seen += chunks[i].size();
        if (seen >= at + kReplyTerminator.size())
            return int(i);
    }
    return -1;
}

int chunkWhereScanStops(const std::vector<std::string>& chunks) {
    // Each cut gets a fresh scan, so no state carries over between cuts.
    TerminatorScan scan;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (scan.feed(chunks[i]))
            return int(i);
    }
    return -1;
}

TEST(TerminatorScan, FindsTheEndWhereverTheChunksSplitIt) {
    for (const auto& row : kScans) {
        for (const auto& chunks : cutsOf(row.reply)) {
            // The check fails if the scan stops a chunk early, as on a terminator missing its last
            // byte, or a chunk late, as after a terminator that ends mid-chunk.
            EXPECT_EQ(chunkWhereScanStops(chunks), chunkOfTerminator(row.reply, chunks))
                << row.name << ", first chunk " << chunks.front().size() << " bytes";
        }
    }
}

} // namespace
} // namespace pv::pop3
