#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pv::smtp {

// What a server offers in its EHLO reply (RFC 5321 4.1.1.1): the keywords after the first line,
// of which the client uses these.
struct SmtpCapabilities {
    bool startTls = false;     // RFC 3207
    bool eightBitMime = false; // RFC 6152
    bool size = false;         // RFC 1870: MAIL FROM may declare the message's size
    // RFC 4954, upper-cased, in the server's order; empty when AUTH is not offered.
    std::vector<std::string> authMechanisms;

    bool offersAuth(std::string_view mechanism) const;
};

// Reads the lines of an EHLO reply (with or without their line ends). Keywords and mechanisms
// compare without regard to case; the greeting line names the server and offers nothing. The old
// "AUTH=LOGIN" form counts as AUTH LOGIN.
SmtpCapabilities ParseCapabilities(const std::vector<std::string>& replyLines);

} // namespace pv::smtp
