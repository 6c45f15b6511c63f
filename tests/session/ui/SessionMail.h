#pragma once

// Messages and command lists shared by the session tests against the fake POP3 server.

#include <string>
#include <vector>

namespace pv::test {

// A small message: Date, From "Sender n", To, and the subject given ("Subject n" when empty).
inline std::string mail(int n, const std::string& subject = {}) {
    return "Date: Mon, 7 Dec 2026 12:00:00 +0100\r\n"
           "From: Sender " +
           std::to_string(n) +
           " <s@example.org>\r\n"
           "To: me@example.org\r\n"
           "Subject: " +
           (subject.empty() ? "Subject " + std::to_string(n) : subject) +
           "\r\n"
           "\r\n"
           "Body of message " +
           std::to_string(n) + "\r\n";
}

// The commands that begin with a verb, in the order received.
inline std::vector<std::string> verbsOf(const std::vector<std::string>& commands,
                                        const std::string& verb) {
    std::vector<std::string> found;
    for (const std::string& command : commands)
        if (command.rfind(verb, 0) == 0)
            found.push_back(command);
    return found;
}

} // namespace pv::test
