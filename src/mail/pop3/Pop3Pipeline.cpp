/*
 * Turns a command plan into POP3 lines sent ahead of their replies and cuts the server's byte
 * stream back into replies. linesToSend moves commands onto the on-the-way queue, unplanned ones
 * first and planned ones within the limits; received matches incoming bytes to that queue in send
 * order and files each finished reply as answered; take hands a reply out by its exact command
 * text. The limits count answered replies not yet taken, so a caller that stops taking replies
 * also stops new planned commands from going out.
 */
#include "mail/pop3/Pop3Pipeline.h"

#include "mail/pop3/Pop3Text.h"

#include <algorithm>
#include <utility>

namespace pv::pop3 {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTerminator = "\r\n.\r\n";

// A status line starting "-ERR" is a refusal; only its first four characters are looked at.
bool refusal(std::string_view statusLine) {
    return Trimmed(std::string(statusLine.substr(0, 4))) == "-ERR";
}

} // namespace

CommandPlan headerCommands(std::uint32_t first, std::uint32_t last) {
    // next is 64-bit so that last = UINT32_MAX ends the plan instead of wrapping to 0; first >
    // last yields nothing.
    return [next = std::uint64_t{first}, last,
            top = true]() mutable -> std::optional<PipelinedCommand> {
        if (next > last)
            return std::nullopt;
        const std::string number = std::to_string(next);
        // Each number gives two commands: first = 3, last = 4 yields "TOP 3 0", "list 3", "TOP 4
        // 0", "list 4", then nothing.
        if (std::exchange(top, !top))
            return PipelinedCommand{"TOP " + number + " 0", true};
        ++next;
        return PipelinedCommand{"list " + number, false};
    };
}

CommandPlan deleteCommands(std::vector<std::uint32_t> numbers) {
    return [numbers = std::move(numbers),
            next = std::size_t{0}]() mutable -> std::optional<PipelinedCommand> {
        if (next == numbers.size())
            return std::nullopt;
        return PipelinedCommand{"DELE " + std::to_string(numbers[next++]), false};
    };
}

Pop3Pipeline::Pop3Pipeline(CommandPlan planned, Limits limits)
    : planned_(std::move(planned)), limits_(limits) {}

std::size_t Pop3Pipeline::addUnplanned(PipelinedCommand command) {
    unplanned_.push_back(std::move(command));
    // The ticket is the place in send order the command will take, since linesToSend sends
    // unplanned commands first: with 5 sent and none queued, it is 5.
    return commandsSent_ + unplanned_.size() - 1;
}

const std::optional<PipelinedCommand>& Pop3Pipeline::peekPlanned() {
    // Keeps one planned command in hand; planDone_ stops the plan from being called again after it
    // returned nothing.
    if (!nextPlanned_ && !planDone_) {
        nextPlanned_ = planned_();
        planDone_ = !nextPlanned_;
    }
    return nextPlanned_;
}

bool Pop3Pipeline::expects(const std::string& command) {
    const auto sent = [&](const PipelinedCommand& entry) { return entry.text == command; };
    return std::any_of(answered_.begin(), answered_.end(),
                       [&](const Answer& answer) { return answer.command == command; }) ||
           std::any_of(onTheWay_.begin(), onTheWay_.end(), sent) ||
           std::any_of(unplanned_.begin(), unplanned_.end(), sent) ||
           (peekPlanned() && nextPlanned_->text == command);
}

std::string Pop3Pipeline::linesToSend() {
    std::string lines;
    const auto send = [&](PipelinedCommand command) {
        lines += command.text;
        lines += kLineEnd;
        bytesOnTheWay_ += command.text.size() + kLineEnd.size();
        ++commandsSent_;
        onTheWay_.push_back(std::move(command));
    };
    // Unplanned commands go out regardless of the limits.
    for (; !unplanned_.empty(); unplanned_.pop_front())
        send(std::move(unplanned_.front()));
    // Planned ones stop once commands on the way plus untaken replies reach maxCommands, or the
    // bytes on the way reach maxBytes.
    while (onTheWay_.size() + answered_.size() < limits_.maxCommands &&
           bytesOnTheWay_ < limits_.maxBytes) {
        if (!peekPlanned())
            break;
        send(std::move(*std::exchange(nextPlanned_, std::nullopt)));
    }
    return lines;
}

std::optional<std::size_t> Pop3Pipeline::replyEnd(bool multiLine) const {
    const std::string_view rest = std::string_view(stream_).substr(streamStart_);
    const auto statusEnd = rest.find(kLineEnd);
    if (statusEnd == std::string_view::npos)
        return std::nullopt;
    // A refused multi-line command has no data block, so its reply ends with the status line.
    if (!multiLine || refusal(rest))
        return statusEnd + kLineEnd.size();
    // Searched from the status line's CR LF, so that a reply without data ends at once.
    const auto terminator = rest.find(kTerminator, statusEnd);
    if (terminator == std::string_view::npos)
        return std::nullopt;
    return terminator + kTerminator.size();
}

void Pop3Pipeline::received(std::string_view bytes) {
    stream_ += bytes;
    while (!onTheWay_.empty()) {
        const std::optional<std::size_t> end = replyEnd(onTheWay_.front().multiLine);
        if (!end)
            break;
        PipelinedCommand& command = onTheWay_.front();
        // Replies are assigned strictly in send order: the oldest command on the way gets the next
        // complete reply.
        answered_.push_back({std::move(command.text), stream_.substr(streamStart_, *end)});
        bytesOnTheWay_ -= answered_.back().command.size() + kLineEnd.size();
        onTheWay_.pop_front();
        ++repliesRead_;
        streamStart_ += *end;
    }
    // What has been handed out goes, once it is more than what still waits.
    if (streamStart_ > stream_.size() / 2) {
        stream_.erase(0, streamStart_);
        streamStart_ = 0;
    }
}

std::vector<std::uint32_t> Pop3Pipeline::refusedDeletes() const {
    constexpr std::string_view kDelete = "DELE ";
    std::vector<std::uint32_t> numbers;
    // Counts only refusals still held as answered; a reply already taken is not seen here.
    for (const Answer& answer : answered_)
        if (answer.command.starts_with(kDelete) && refusal(answer.reply))
            numbers.push_back(
                static_cast<std::uint32_t>(std::stoul(answer.command.substr(kDelete.size()))));
    return numbers;
}

std::optional<std::string> Pop3Pipeline::take(const std::string& command) {
    // With two identical commands answered, the earlier reply is taken first.
    const auto found = std::find_if(answered_.begin(), answered_.end(), [&](const Answer& answer) {
        return answer.command == command;
    });
    if (found == answered_.end())
        return std::nullopt;
    std::string reply = std::move(found->reply);
    answered_.erase(found);
    return reply;
}

} // namespace pv::pop3
