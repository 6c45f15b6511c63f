/*
 * Reads an EHLO reply into SmtpCapabilities. Each line after the greeting loses its line end and
 * its four-character prefix and is upper-cased. Its first word then sets a flag or, for AUTH, adds
 * the words that follow as mechanisms. offersAuth upper-cases its argument the same way, so
 * lookups ignore case.
 */
#include "mail/smtp/SmtpCapabilities.h"

#include "mail/smtp/SmtpReply.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace pv::smtp {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

void addMechanism(std::vector<std::string>& mechanisms, const std::string& mechanism) {
    // A mechanism announced in both the "AUTH=" and the "AUTH" form is stored once, in the order
    // first seen.
    if (std::find(mechanisms.begin(), mechanisms.end(), mechanism) == mechanisms.end())
        mechanisms.push_back(mechanism);
}

} // namespace

bool SmtpCapabilities::offersAuth(std::string_view mechanism) const {
    return std::find(authMechanisms.begin(), authMechanisms.end(), upper(mechanism)) !=
           authMechanisms.end();
}

SmtpCapabilities ParseCapabilities(const std::vector<std::string>& replyLines) {
    SmtpCapabilities offered;
    // Starts at 1 because the first line is the greeting.
    for (std::size_t i = 1; i < replyLines.size(); ++i) {
        const std::string_view line = WithoutLineEnd(replyLines[i]);
        // "250-KEYWORD params" or "250 KEYWORD params"
        if (line.size() < 4)
            continue;
        std::istringstream words(upper(line.substr(4)));
        std::string keyword;
        words >> keyword;
        if (keyword == "STARTTLS")
            offered.startTls = true;
        else if (keyword == "8BITMIME")
            offered.eightBitMime = true;
        else if (keyword == "SIZE")
            offered.size = true;
        else if (keyword == "AUTH" || keyword.starts_with("AUTH=")) {
            // For "250-AUTH=LOGIN PLAIN", the keyword yields "LOGIN" here and the loop below adds
            // "PLAIN". A plain "AUTH" or "AUTH=" adds nothing from the keyword itself.
            if (keyword.size() > 5)
                addMechanism(offered.authMechanisms, keyword.substr(5));
            for (std::string mechanism; words >> mechanism;)
                addMechanism(offered.authMechanisms, mechanism);
        }
    }
    // Keywords other than these four leave the result unchanged.
    return offered;
}

} // namespace pv::smtp
