#pragma once

#include <string>
#include <vector>

namespace pv::smtp {

// One message to send. Text is UTF-8 (bytes that are not valid UTF-8 are read as windows-1252);
// recipient entries are "Name <address>", "scheme:address" or a bare address.
struct OutgoingMessage {
    std::string FromAddress;
    std::string FromName;
    std::string ReplyTo;
    std::vector<std::string> ToAddress;
    std::vector<std::string> ToCarbonCopy;
    std::vector<std::string> ToBlindCarbonCopy; // envelope only, no header line
    std::string Subject;
    std::string LocalProgram; // X-Mailer
    // The Message-ID of the message this one answers ("<id@host>"), so that it joins its thread
    // through In-Reply-To and References; empty for a new thread.
    std::string InReplyTo;
    std::vector<std::string> Body; // text lines
};

} // namespace pv::smtp
