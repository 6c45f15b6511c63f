/*
 * Serves each connection of a LoopbackServer as a simple SMTP server. serve reads one line at a
 * time, records it and picks the normal answer by verb; respond then swaps in the front rule
 * queued for that step before sending. rules_, commands_ and messages_ are shared between the test
 * thread and the server thread, so each access holds mutex_, and sending happens only after the
 * lock is released.
 */
#include "smtp/FakeSmtpServer.h"

#include <algorithm>
#include <cctype>

namespace pv::test {

namespace {

std::string normalAnswer(const std::string& step) {
    static const std::map<std::string, std::string> kAnswers = {
        {"GREETING", "220 fake.test SMTP ready\r\n"},
        {"HELO", "250 fake.test\r\n"},
        {"RSET", "250 OK\r\n"},
        {"MAIL", "250 OK\r\n"},
        {"RCPT", "250 OK\r\n"},
        {"DATA", "354 End data with <CR><LF>.<CR><LF>\r\n"},
        {".", "250 OK queued\r\n"},
        {"QUIT", "221 Bye\r\n"},
    };
    const auto found = kAnswers.find(step);
    // A verb with no entry, such as EHLO, gets the 500 reply.
    return found == kAnswers.end() ? "500 Command not recognized\r\n" : found->second;
}

// "MAIL" of "mail FROM:<a@b>".
std::string verbOf(const std::string& line) {
    // A line with no space or colon, such as "QUIT" or ".", is taken whole. on() passes its steps
    // through here too, so "rcpt" and "RCPT" share the same rules.
    std::string verb = line.substr(0, line.find_first_of(" :"));
    std::transform(verb.begin(), verb.end(), verb.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return verb;
}

} // namespace

SmtpAction SmtpAction::reply(std::string bytes) {
    return {Kind::Reply, std::move(bytes)};
}

SmtpAction SmtpAction::close() {
    return {Kind::Close, {}};
}

SmtpAction SmtpAction::stall() {
    return {Kind::Stall, {}};
}

void FakeSmtpServer::on(std::string step, SmtpAction action, int times) {
    std::lock_guard lock(mutex_);
    rules_[verbOf(step)].push_back({std::move(action), times});
}

std::vector<std::string> FakeSmtpServer::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> FakeSmtpServer::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void FakeSmtpServer::record(const std::string& line) {
    std::lock_guard lock(mutex_);
    commands_.push_back(line);
}

FakeSmtpServer::Next FakeSmtpServer::respond(ServerConnection& connection, const std::string& step,
                                             std::string& answer) {
    SmtpAction action = SmtpAction::reply(answer);
    {
        std::lock_guard lock(mutex_);
        if (auto found = rules_.find(step); found != rules_.end() && !found->second.empty()) {
            auto& rule = found->second.front();
            action = rule.action;
            // Only the front rule applies. A rule with times 3 is used for three steps and then
            // removed, while a times 0 rule is never removed, so rules added after it for the same
            // step never take effect.
            if (rule.timesLeft > 0 && --rule.timesLeft == 0)
                found->second.erase(found->second.begin());
        }
    }
    switch (action.kind) {
    case SmtpAction::Kind::Close:
        return Next::End;
    case SmtpAction::Kind::Stall:
        return Next::Stall;
    case SmtpAction::Kind::Reply:
        break;
    }
    // answer now holds the bytes actually sent, which serve checks to see whether DATA was
    // accepted.
    answer = action.bytes;
    return connection.send(answer) ? Next::Go : Next::End;
}

void FakeSmtpServer::serve(ServerConnection& connection) {
    std::string greeting = normalAnswer("GREETING");
    Next next = respond(connection, "GREETING", greeting);
    while (next != Next::End) {
        const auto line = connection.readLine();
        if (!line)
            return;
        record(*line);
        // Once the server stalls, every later line is recorded but never answered, until readLine
        // returns nothing because the client closed.
        if (next == Next::Stall)
            continue;
        const std::string verb = verbOf(*line);
        std::string answer = normalAnswer(verb);
        next = respond(connection, verb, answer);
        if (next == Next::Go && verb == "QUIT")
            return;
        // Message data follows only when DATA got a reply starting with 3. A replaced answer such
        // as "554 ..." sends the loop back to reading commands.
        if (next != Next::Go || verb != "DATA" || !answer.starts_with('3'))
            continue;
        std::string message;
        // Only a line that is exactly "." ends the data. Every other line gets its CR LF back, and
        // a connection that closes mid-message drops the partial message.
        for (auto data = connection.readLine(); data != "."; data = connection.readLine()) {
            if (!data)
                return;
            message += *data + "\r\n";
        }
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(std::move(message));
        }
        record(".");
        answer = normalAnswer(".");
        next = respond(connection, ".", answer);
    }
}

} // namespace pv::test
