#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pv::test {
class DovecotServer;
}

namespace pv::bench {

// The mailbox the session benchmarks fetch: realistic headers of about 0.5 to 2 KB, and two
// stored rules that filter about one message in 22.
inline constexpr const char* kPassword = "secret";

// The subject includes "[SPAM]", the sender includes "deals@shop.example".
extern const std::vector<std::string> kRules;

// True for the messages the two rules filter.
bool filtered(int n);

struct MailboxFill {
    std::size_t headerBytes = 0; // the headers' bytes, each up to its last line's CR LF
    int filteredCount = 0;
};

// Delivers messages 1 to `messages` to the user's maildir; the same seed gives the same messages.
MailboxFill fillMailbox(test::DovecotServer& server, const std::string& user, int messages);

} // namespace pv::bench
