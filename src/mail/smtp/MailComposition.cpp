/*
 * Builds the SMTP envelope and the DATA text of a plain-text message. Addresses are checked to be
 * ASCII. The body is encoded first, so its charset and transfer encoding reach the header lines.
 * Header and body lines are then joined with CR LF, with the body lines dot-stuffed. It also makes
 * a Message-ID from the sender's domain.
 */
#include "mail/smtp/MailComposition.h"

#include "mail/message/MimeHeaders.h"
#include "mail/smtp/BodyEncoding.h"
#include "mail/smtp/HeaderEncoding.h"
#include "mail/smtp/OutgoingText.h"
#include "mail/smtp/Recipients.h"
#include "mail/smtp/SmtpErrors.h"

#include <algorithm>

namespace pv::smtp {
namespace {

// Throws SmtpError on any non-ASCII byte, after control characters have become blanks.
std::string address(std::string_view text) {
    std::string line = SingleLine(text);
    if (!IsAscii(line))
        throw SmtpError("The address \"" + line + "\" holds characters outside US-ASCII.");
    return line;
}

// Entries are joined by a bare "," and each is encoded on its own, so one non-ASCII address part
// throws for the whole line.
std::string joinedEntries(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& entry : entries) {
        if (!out.empty())
            out += ',';
        out += EncodeAddressEntry(entry);
    }
    return out;
}

// The "<id>" of a Message-ID as the caller has it, or empty when it is none that can go out.
std::string threadReference(std::string_view messageId) {
    const std::string line = SingleLine(messageId);
    const std::string_view id = message::Trim(line);
    if (id.empty() || !IsAscii(id))
        return {};
    // Takes the first "<" and the first ">" after it: "re: <a@h> x" gives "<a@h>". With no "<",
    // open is npos, and so is close.
    const auto open = id.find('<');
    const auto close = id.find('>', open);
    if (open != std::string_view::npos && close != std::string_view::npos)
        return std::string(id.substr(open, close - open + 1));
    // A bare id such as "a@h" is wrapped as "<a@h>"; one with a blank, or with a "<" and no ">"
    // after it, gives nothing.
    if (id.find(' ') != std::string_view::npos || id.find('<') != std::string_view::npos)
        return {};
    return "<" + std::string(id) + ">";
}

std::vector<std::string> headerLines(const OutgoingMessage& message, const EncodedBody& body,
                                     const std::string& date, const std::string& messageId) {
    std::vector<std::string> lines;
    const std::string name = EncodeDisplayName(message.FromName);
    // An encoded name gets a blank before "<"; a plain or quoted one goes straight against it.
    lines.push_back("From: " + name + (IsEncodedDisplayName(name) ? " <" : "<") +
                    address(message.FromAddress) + ">");
    if (!message.ToAddress.empty())
        lines.push_back("To: " + joinedEntries(message.ToAddress));
    if (!message.ToCarbonCopy.empty())
        lines.push_back("CC: " + joinedEntries(message.ToCarbonCopy));
    if (!message.Subject.empty())
        lines.push_back("Subject: " + EncodeUnstructured(message.Subject));
    if (!message.LocalProgram.empty())
        lines.push_back("X-Mailer: " + EncodeUnstructured(message.LocalProgram));
    if (!message.ReplyTo.empty())
        lines.push_back("Reply-To: " + EncodeAddressEntry(message.ReplyTo));
    lines.push_back("Date: " + SingleLine(date));
    lines.push_back("Message-ID: " + SingleLine(messageId));
    // The one parent id serves both In-Reply-To and References.
    if (const std::string parent = threadReference(message.InReplyTo); !parent.empty()) {
        lines.push_back("In-Reply-To: " + parent);
        lines.push_back("References: " + parent);
    }
    lines.push_back("Mime-Version: 1.0");
    lines.push_back("Content-Type: text/plain; charset=" + body.charset);
    // No Content-Transfer-Encoding line means 7bit.
    if (body.quotedPrintable)
        lines.push_back("Content-Transfer-Encoding: quoted-printable");
    else if (body.eightBit)
        lines.push_back("Content-Transfer-Encoding: 8bit");
    return lines;
}

} // namespace

ComposedMail ComposeMail(const OutgoingMessage& message, const std::string& date,
                         const std::string& messageId, bool eightBitAllowed) {
    ComposedMail mail;
    // The blind copies reach only the recipient list: headerLines writes no line for them.
    mail.sender = address(message.FromAddress);
    // Each address goes through address(), so a line break in an entry ends up as a blank.
    for (const std::string& recipient :
         EnvelopeRecipients(message.ToAddress, message.ToCarbonCopy, message.ToBlindCarbonCopy))
        mail.recipients.push_back(address(recipient));
    const EncodedBody body = EncodeBody(message.Body, eightBitAllowed);
    mail.eightBit = body.eightBit;
    mail.headerLines = headerLines(message, body, date, messageId);
    for (const std::string& line : mail.headerLines)
        mail.data += line + "\r\n";
    mail.data += "\r\n\r\n";
    // No closing "." line is added to data.
    for (const std::string& line : body.lines)
        mail.data += DotStuffed(line) + "\r\n";
    return mail;
}

std::string NewMessageId(std::string_view fromAddress) {
    const auto at = fromAddress.rfind('@');
    std::string domain(at == std::string_view::npos ? "" : fromAddress.substr(at + 1));
    const bool usable = !domain.empty() && std::all_of(domain.begin(), domain.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-';
    });
    return message::MakeMessageId(usable ? domain : "localhost");
}

std::string DotStuffed(std::string_view line) {
    std::string stuffed;
    stuffed.reserve(line.size() + 1);
    // A leading dot is doubled so that the receiver, which drops one dot from such lines, gets the
    // line back as written and never reads it as the end of DATA.
    if (line.starts_with('.'))
        stuffed += '.';
    stuffed += line;
    return stuffed;
}

} // namespace pv::smtp
