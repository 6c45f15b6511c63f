/*
 * Plays a scripted POP3 server for tests, one connection at a time. serve records each command
 * line and passes it to deliver, which uses the rule that scripted finds for the verb, or else
 * sends the normal reply from answer; a rule can replace, cut, delay, split or withhold that
 * reply. answer keeps each connection's state in a Session: a copy of mailbox_ taken at login and
 * deletion marks that reach mailbox_ only at QUIT. Settings, mailbox, rules, command record and
 * handled counts are shared with the test's thread under mutex_, and changed_ wakes
 * waitUntilHandled after each handled command.
 */
#include "pop3/FakePop3Server.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace pv::test {

namespace {

// Converting through unsigned char keeps toupper defined for bytes above 127; verbs and rule keys
// are compared in upper case.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Splits on single spaces and drops empty words, so "LIST  2" gives {"LIST", "2"}; tabs do not
// separate.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < line.size()) {
        const auto end = std::min(line.find(' ', start), line.size());
        if (end > start)
            result.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// The lines of a message, dot-stuffed, followed by the terminator (RFC 1939, 3).
std::string multiLine(const std::string& status, const std::string& text) {
    // Example: text "a\r\n.b" gives status CR LF, "a\r\n", "..b\r\n", ".\r\n"; a text ending in CR
    // LF adds no empty line.
    std::string out = status + "\r\n";
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find("\r\n", start);
        const auto line = text.substr(start, end == std::string::npos ? end : end - start);
        out += (line.starts_with(".") ? "." : "") + line + "\r\n";
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return out + ".\r\n";
}

// The header, the blank line and the first `bodyLines` lines of the body.
std::string topOf(const std::string& text, long bodyLines) {
    const auto blank = text.find("\r\n\r\n");
    // Without a blank line the whole text is returned, whatever bodyLines is.
    if (blank == std::string::npos)
        return text;
    auto end = blank + 4;
    // Example: "H: v\r\n\r\nl1\r\nl2\r\n" with 1 gives "H: v\r\n\r\nl1\r\n"; 0 or a negative count
    // stops at the blank line.
    for (long n = 0; n < bodyLines && end < text.size(); ++n) {
        const auto next = text.find("\r\n", end);
        end = next == std::string::npos ? text.size() : next + 2;
    }
    return text.substr(0, end);
}

} // namespace

Pop3Action Pop3Action::reply(std::string bytes) {
    Pop3Action action;
    action.kind = Kind::Reply;
    action.bytes = std::move(bytes);
    return action;
}

Pop3Action Pop3Action::refuse(std::string text) {
    return reply("-ERR " + text + "\r\n");
}

Pop3Action Pop3Action::split(std::vector<std::size_t> pieces) {
    Pop3Action action;
    action.kind = Kind::Split;
    action.pieces = std::move(pieces);
    return action;
}

Pop3Action Pop3Action::drop(std::size_t bytes) {
    Pop3Action action;
    action.kind = Kind::Drop;
    action.keep = bytes;
    return action;
}

Pop3Action Pop3Action::stall() {
    Pop3Action action;
    action.kind = Kind::Stall;
    return action;
}

Pop3Action Pop3Action::delay(std::chrono::milliseconds pause) {
    Pop3Action action;
    action.kind = Kind::Delay;
    action.pause = pause;
    return action;
}

struct FakePop3Server::Session {
    std::string user;
    bool loggedIn = false;
    std::vector<Stored> messages; // the mailbox as it was at login
    // Parallel to messages: index i marks message number i + 1.
    std::vector<bool> deleted;
    // Once set, serve keeps reading commands but answers none of them.
    bool stalled = false;
};

FakePop3Server::FakePop3Server() = default;

FakePop3Server::~FakePop3Server() = default;

void FakePop3Server::setLogin(std::string user, std::string password) {
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
    password_ = std::move(password);
}

void FakePop3Server::setGreeting(std::string line) {
    std::lock_guard lock(mutex_);
    greeting_ = std::move(line);
}

void FakePop3Server::setCapabilities(std::vector<std::string> capabilities) {
    std::lock_guard lock(mutex_);
    capabilities_ = std::move(capabilities);
}

void FakePop3Server::setLastSupported(bool supported) {
    std::lock_guard lock(mutex_);
    lastSupported_ = supported;
}

std::uint32_t FakePop3Server::addMessage(std::string text) {
    std::lock_guard lock(mutex_);
    // nextUid_ is not reset by clear(), so each message gets a uid not used before; the returned
    // number is its 1-based place in mailbox_.
    mailbox_.push_back({"uid" + std::to_string(nextUid_++), std::move(text)});
    return static_cast<std::uint32_t>(mailbox_.size());
}

void FakePop3Server::on(std::string verb, Pop3Action action, int times, int skip) {
    std::lock_guard lock(mutex_);
    // Rules queue per verb and only the front one is consulted, so a later rule waits until the
    // one before it has used up its times.
    rules_[upper(verb)].push_back({std::move(action), times, skip});
}

void FakePop3Server::clear() {
    std::lock_guard lock(mutex_);
    mailbox_.clear();
    rules_.clear();
    // commands_, handled_ and nextUid_ are left as they are.
    removed_.clear();
}

std::vector<std::string> FakePop3Server::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> FakePop3Server::messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& message : mailbox_)
        texts.push_back(message.text);
    return texts;
}

std::vector<std::string> FakePop3Server::removed() const {
    std::lock_guard lock(mutex_);
    return removed_;
}

void FakePop3Server::serve(ServerConnection& connection) {
    // A fresh Session per connection: each one starts logged out.
    Session session;
    std::string greeting;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock so sending does not hold mutex_.
        greeting = greeting_ + "\r\n";
    }
    // The greeting goes through deliver under the verb "GREETING", so rules can replace, drop or
    // stall it too.
    if (!deliver(connection, session, "GREETING", greeting))
        return;
    while (const auto line = connection.readLine()) {
        {
            std::lock_guard lock(mutex_);
            // Recorded before the stall check, so commands() also lists lines a stalled server
            // ignores.
            commands_.push_back(*line);
        }
        // A stalled server still takes every command in, and answers none.
        if (session.stalled)
            continue;
        const auto parts = words(*line);
        const auto verb = parts.empty() ? std::string() : upper(parts[0]);
        const bool goOn = deliver(connection, session, verb, *line);
        // The command that stalled, and every one after it, never counts as handled.
        if (!session.stalled)
            markHandled(verb);
        if (!goOn || verb == "QUIT")
            return;
    }
}

// Example: on("DELE", a, 1, 2) lets two DELEs pass normally, gives a to the third and then removes
// the rule.
bool FakePop3Server::scripted(const std::string& verb, Pop3Action& action) {
    std::lock_guard lock(mutex_);
    auto found = rules_.find(verb);
    if (found == rules_.end() || found->second.empty())
        return false;
    auto& rule = found->second.front();
    if (rule.skipLeft > 0) {
        --rule.skipLeft;
        return false;
    }
    action = rule.action;
    // A rule with times 0 never reaches zero, so it stays and keeps any later rule for the verb
    // from being used.
    if (rule.timesLeft > 0 && --rule.timesLeft == 0)
        found->second.erase(found->second.begin());
    return true;
}

bool FakePop3Server::deliver(ServerConnection& connection, Session& session,
                             const std::string& verb, std::string request) {
    Pop3Action action;
    if (!scripted(verb, action)) {
        // The result of send is not checked; a gone client shows up at the next readLine.
        connection.send(verb == "GREETING" ? request : answer(session, request));
        return true;
    }
    // Computed only when the action uses it, so a Reply or Stall runs no answer: a replaced DELE
    // marks nothing and a replaced QUIT deletes nothing.
    const auto normal = [&] { return verb == "GREETING" ? request : answer(session, request); };
    switch (action.kind) {
    case Pop3Action::Kind::Reply:
        connection.send(action.bytes);
        return true;
    case Pop3Action::Kind::Stall:
        session.stalled = true;
        return true;
    case Pop3Action::Kind::Drop:
        // The normal answer still runs, so its effects, such as QUIT's deletions, take place even
        // though the client sees at most `keep` bytes; false then ends the connection.
        connection.send(normal().substr(0, action.keep));
        return false;
    case Pop3Action::Kind::Delay:
        std::this_thread::sleep_for(action.pause);
        connection.send(normal());
        return true;
    case Pop3Action::Kind::Split: {
        const auto bytes = normal();
        std::size_t done = 0;
        // Example: 12 bytes with pieces {5, 2} go out as 5, 2, 2, 2 and 1; a size of 0 counts as 1
        // so the loop always advances, and no pieces send all at once.
        for (std::size_t i = 0; done < bytes.size(); ++i) {
            const auto size = action.pieces.empty()
                                  ? bytes.size()
                                  : std::max<std::size_t>(
                                        1, action.pieces[std::min(i, action.pieces.size() - 1)]);
            connection.send(bytes.substr(done, size));
            done += size;
            if (done < bytes.size())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    }
    return true;
}

void FakePop3Server::markHandled(const std::string& verb) {
    {
        std::lock_guard lock(mutex_);
        // Keyed by the upper-case verb, the form waitUntilHandled looks up.
        ++handled_[verb];
    }
    changed_.notify_all();
}

bool FakePop3Server::waitUntilHandled(const std::string& verb, int count,
                                      std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        const auto found = handled_.find(upper(verb));
        return found != handled_.end() && found->second >= count;
    });
}

std::string FakePop3Server::answer(Session& session, const std::string& line) {
    const auto parts = words(line);
    const auto verb = parts.empty() ? std::string() : upper(parts[0]);
    // The lock covers the whole answer, as it reads the settings and may change mailbox_ and
    // removed_.
    std::lock_guard lock(mutex_);
    if (verb == "QUIT") {
        if (session.loggedIn) {
            // The update state (RFC 1939, 6): deletions take effect only now.
            std::erase_if(mailbox_, [&](const Stored& stored) {
                for (std::size_t i = 0; i < session.messages.size(); ++i)
                    if (session.deleted[i] && session.messages[i].uid == stored.uid) {
                        removed_.push_back(stored.text);
                        return true;
                    }
                return false;
            });
        }
        return "+OK Logging out.\r\n";
    }
    if (verb == "CAPA") {
        std::string out = "+OK Capability list follows\r\n";
        for (const std::string& capability : capabilities_)
            out += capability + "\r\n";
        return out + ".\r\n";
    }
    if (!session.loggedIn) {
        // USER needs exactly one argument; a second USER replaces the name.
        if (verb == "USER" && parts.size() == 2) {
            session.user = parts[1];
            return "+OK\r\n";
        }
        if (verb == "PASS" && !session.user.empty()) {
            // Everything after "PASS " is the password, spaces included; a bare "PASS" gives an
            // empty one.
            const auto password = line.size() > 5 ? line.substr(5) : std::string();
            if (session.user != user_ || password != password_)
                return "-ERR [AUTH] Authentication failed.\r\n";
            session.loggedIn = true;
            // The session sees the mailbox as it is now; later additions get no number in it.
            session.messages = mailbox_;
            session.deleted.assign(mailbox_.size(), false);
            return "+OK Logged in.\r\n";
        }
        return "-ERR Unknown command.\r\n";
    }
    // The message that argument `index` names, or null.
    const auto message = [&](std::size_t index) -> const Stored* {
        if (parts.size() <= index)
            return nullptr;
        // A non-number parses as 0 and gives null, as do numbers out of range or already marked.
        const auto number = std::strtoul(parts[index].c_str(), nullptr, 10);
        if (number < 1 || number > session.messages.size() || session.deleted[number - 1])
            return nullptr;
        return &session.messages[number - 1];
    };
    std::size_t count = 0;
    std::size_t octets = 0;
    for (std::size_t i = 0; i < session.messages.size(); ++i)
        if (!session.deleted[i]) {
            ++count;
            octets += session.messages[i].text.size();
        }
    if (verb == "STAT")
        return "+OK " + std::to_string(count) + " " + std::to_string(octets) + "\r\n";
    if (verb == "NOOP")
        return "+OK\r\n";
    if (verb == "RSET") {
        session.deleted.assign(session.messages.size(), false);
        return "+OK\r\n";
    }
    if (verb == "LAST")
        return lastSupported_ ? "+OK 0\r\n" : "-ERR Unknown command: LAST\r\n";
    if (verb == "LIST" || verb == "UIDL") {
        const auto describe = [&](const Stored& stored) {
            return verb == "LIST" ? std::to_string(stored.text.size()) : stored.uid;
        };
        if (parts.size() > 1) {
            const auto* stored = message(1);
            // The argument is echoed as the client typed it.
            return stored ? "+OK " + parts[1] + " " + describe(*stored) + "\r\n"
                          : "-ERR There's no message " + parts[1] + ".\r\n";
        }
        std::string out = "+OK\r\n";
        for (std::size_t i = 0; i < session.messages.size(); ++i)
            if (!session.deleted[i])
                out += std::to_string(i + 1) + " " + describe(session.messages[i]) + "\r\n";
        return out + ".\r\n";
    }
    if (verb == "RETR" || verb == "TOP") {
        const auto* stored = message(1);
        // TOP needs exactly a number and a line count.
        if (!stored || (verb == "TOP" && parts.size() != 3))
            return "-ERR There's no message " + (parts.size() > 1 ? parts[1] : "") + ".\r\n";
        const auto text = verb == "RETR"
                              ? stored->text
                              : topOf(stored->text, std::strtol(parts[2].c_str(), nullptr, 10));
        // The octet count is the whole message's size, for TOP as well.
        return multiLine("+OK " + std::to_string(stored->text.size()) + " octets", text);
    }
    if (verb == "DELE") {
        const auto* stored = message(1);
        if (!stored)
            return "-ERR There's no message " + (parts.size() > 1 ? parts[1] : "") + ".\r\n";
        // The index is found from the pointer's offset into session.messages.
        session.deleted[static_cast<std::size_t>(stored - session.messages.data())] = true;
        return "+OK Marked to be deleted.\r\n";
    }
    return "-ERR Unknown command: " + verb + "\r\n";
}

} // namespace pv::test
