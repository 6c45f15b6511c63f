#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pv::smtp {

// The address of a recipient entry for RCPT TO: with a "<", the text after the first "<" up to
// the next "<" or ">" or the end; else, without a ":", the whole entry; else the text after the
// first ":" up to the next ":" or the end. Blanks stay.
std::string RecipientAddress(std::string_view entry);

// The non-empty addresses of all entries of the three lists, in order (To, CC, then BCC).
std::vector<std::string> EnvelopeRecipients(const std::vector<std::string>& to,
                                            const std::vector<std::string>& cc,
                                            const std::vector<std::string>& bcc);

} // namespace pv::smtp
