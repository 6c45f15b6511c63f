/*
 * Builds a reply draft addressed to the sender, with "FW: " before the subject, five lines of
 * header, then each message line quoted with " > ".
 */
#include "reply/ReplyDraft.h"

namespace pv::reply {

ReplyDraft makeReplyDraft(const std::string& sender, const std::string& subject,
                          const std::vector<std::string>& text, const std::string& messageId) {
    ReplyDraft draft{sender, "FW: " + subject, {"", sender + " wrote:", "", "", ""}, messageId};
    draft.lines.reserve(draft.lines.size() + text.size());
    for (const std::string& line : text)
        draft.lines.push_back(" > " + line);
    return draft;
}

} // namespace pv::reply
