#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pv::pop3 {

// A command as the pipeline sends it, and the shape of its reply: one line, or (when the status
// is not "-ERR") lines up to the "." line.
struct PipelinedCommand {
    std::string text; // without CR LF
    bool multiLine = false;
};

using CommandPlan = std::function<std::optional<PipelinedCommand>()>;

// "TOP n 0" and "list n" for every n from first to last: the header fetch.
CommandPlan headerCommands(std::uint32_t first, std::uint32_t last);
// "DELE n" for each number, in order.
CommandPlan deleteCommands(std::vector<std::uint32_t> numbers);

// The bookkeeping of commands sent ahead of their replies (RFC 2449 PIPELINING): which commands
// are planned, which are on their way, and the replies read off the stream before anybody asked
// for them. Replies are taken by their command, in any order, so the caller can handle them in the
// order it would have sent the commands one by one. Commands on their way and replies not yet
// taken together stay within `maxCommands`, and the commands on their way within `maxBytes`, so
// memory stays flat however many commands are planned. Plain bytes in, command lines out: the
// client does the sending and the receiving.
class Pop3Pipeline {
public:
    struct Limits {
        std::size_t maxCommands = 4096;
        std::size_t maxBytes = 64 * 1024;
    };

    // `planned` gives the next command to send ahead, or nothing when the plan is done.
    Pop3Pipeline(CommandPlan planned, Limits limits);

    // A command outside the plan (a DELE for a message a rule matched): sent before any further
    // planned one, whatever the limits, since its caller waits for its reply. Returns its place
    // among all the commands sent, for replyRead.
    std::size_t addUnplanned(PipelinedCommand command);
    // Sends no further planned command; what is on its way still comes (after Cancel).
    void endPlan() {
        planDone_ = true;
        nextPlanned_.reset();
    }
    // True once the reply to the command sent at this place (counted from 0) has been read.
    bool replyRead(std::size_t place) const { return repliesRead_ > place; }
    std::size_t repliesRead() const { return repliesRead_; }
    // True when the reply to this command is read, on its way, or due to be sent.
    bool expects(const std::string& command);

    // The command lines (each with CR LF) to send now; they count as on their way from here.
    std::string linesToSend();
    // Bytes from the server: every reply they complete is kept for its command.
    void received(std::string_view bytes);
    // The whole reply to a command (status line, data and "." line), once read; taken out.
    std::optional<std::string> take(const std::string& command);

    bool anyOnTheWay() const { return !onTheWay_.empty(); }
    // Bytes of the reply being read that do not make a whole reply yet.
    std::size_t incompleteBytes() const { return stream_.size() - streamStart_; }
    // The message numbers of the "DELE n" refusals that came in and nobody took.
    std::vector<std::uint32_t> refusedDeletes() const;
    // Forgets the replies that came in and nobody took (after Cancel).
    void dropAnswered() { answered_.clear(); }

private:
    struct Answer {
        std::string command;
        std::string reply;
    };
    std::optional<std::size_t> replyEnd(bool multiLine) const;
    const std::optional<PipelinedCommand>& peekPlanned();

    CommandPlan planned_;
    std::optional<PipelinedCommand> nextPlanned_;
    bool planDone_ = false;
    Limits limits_;
    std::deque<PipelinedCommand> unplanned_;
    std::deque<PipelinedCommand> onTheWay_;
    std::size_t bytesOnTheWay_ = 0;
    std::size_t commandsSent_ = 0;
    std::size_t repliesRead_ = 0;
    std::deque<Answer> answered_;
    std::string stream_;
    std::size_t streamStart_ = 0; // where the first unread reply begins in stream_
};

} // namespace pv::pop3
