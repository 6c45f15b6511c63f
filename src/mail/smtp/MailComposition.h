#pragma once

#include "mail/smtp/OutgoingMessage.h"

#include <string>
#include <string_view>
#include <vector>

namespace pv::smtp {

// What goes on the wire for one message.
struct ComposedMail {
    std::string sender;                  // for MAIL FROM
    std::vector<std::string> recipients; // for RCPT TO, in order
    // From, To, CC, Subject, X-Mailer, Reply-To, Date, Message-ID, In-Reply-To, References,
    // Mime-Version, Content-Type, Content-Transfer-Encoding; those without a value left out. A
    // folded line holds its CR LF and blank.
    std::vector<std::string> headerLines;
    // The DATA block without its final ".": the header lines, the empty line that ends them, an
    // empty first body line, then the body lines, dot-stuffed (RFC 5321 4.5.2); CR LF after each.
    std::string data;
    bool eightBit = false; // the body holds 8-bit text: MAIL FROM says BODY=8BITMIME
};

// Composes the message with this Date value and Message-ID. No control character of any field
// reaches the wire as a line break, and everything is 7-bit but, where `eightBitAllowed`, the text
// of the body. Throws SmtpError when an address (sender, recipient, Reply-To) holds a non-ASCII
// character.
ComposedMail ComposeMail(const OutgoingMessage& message, const std::string& date,
                         const std::string& messageId, bool eightBitAllowed = false);

// A fresh Message-ID in the sender's domain.
std::string NewMessageId(std::string_view fromAddress);

// The line with one more "." in front when it begins with one.
std::string DotStuffed(std::string_view line);

} // namespace pv::smtp
