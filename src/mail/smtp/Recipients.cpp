/*
 * Extracts the bare address from recipient entries and builds the RCPT TO list. EnvelopeRecipients
 * runs RecipientAddress over the To, CC and BCC entries in that order, and drops every entry whose
 * address comes out empty.
 */
#include "mail/smtp/Recipients.h"

namespace pv::smtp {
namespace {

// From `start` up to the first of `stops` after it, or the end.
std::string_view spanUntil(std::string_view text, std::size_t start, std::string_view stops) {
    const auto rest = text.substr(start);
    // With no stop character, find_first_of returns npos and substr keeps the rest of the text.
    return rest.substr(0, rest.find_first_of(stops));
}

} // namespace

std::string RecipientAddress(std::string_view entry) {
    if (const auto open = entry.find('<'); open != std::string_view::npos)
        return std::string(spanUntil(entry, open + 1, "<>"));
    if (const auto colon = entry.find(':'); colon != std::string_view::npos)
        return std::string(spanUntil(entry, colon + 1, ":"));
    return std::string(entry);
}

std::vector<std::string> EnvelopeRecipients(const std::vector<std::string>& to,
                                            const std::vector<std::string>& cc,
                                            const std::vector<std::string>& bcc) {
    std::vector<std::string> addresses;
    // Pointers let one loop walk all three lists without copying them; duplicate addresses are
    // kept.
    for (const auto* list : {&to, &cc, &bcc}) {
        for (const std::string& entry : *list) {
            if (auto address = RecipientAddress(entry); !address.empty())
                addresses.push_back(std::move(address));
        }
    }
    return addresses;
}

} // namespace pv::smtp
