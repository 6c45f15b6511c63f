#pragma once

#include <string>
#include <vector>

namespace pv::reply {

// What the reply window starts from when the user answers a message.
struct ReplyDraft {
    std::string to;                 // the sender as the viewer shows it
    std::string subject;            // "FW: " and the subject as shown
    std::vector<std::string> lines; // the text to edit, the caret before the first line
    std::string inReplyTo;          // the Message-ID of the message answered, for its thread
};

// An empty line, the sender and " wrote:", three empty lines, then every line of the message's
// text quoted with " > " (an empty line too), so the user types above the quotation.
ReplyDraft makeReplyDraft(const std::string& sender, const std::string& subject,
                          const std::vector<std::string>& text, const std::string& messageId);

} // namespace pv::reply
