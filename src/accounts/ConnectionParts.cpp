/*
 * Maps a security choice to and from its stored word through one table, and reads a stored port,
 * falling back for any text that is no port.
 */
#include "accounts/ConnectionParts.h"

#include <charconv>

namespace pv::accounts {
namespace {

using platform::Security;

constexpr struct {
    Security security;
    std::string_view text;
} kSecurityTexts[] = {
    {Security::ImplicitTls, "tls"}, {Security::StartTls, "starttls"}, {Security::None, "none"}};

} // namespace

std::string_view securityText(Security security) {
    for (const auto& row : kSecurityTexts)
        if (row.security == security)
            return row.text;
    return kSecurityTexts[0].text;
}

Security securityFromText(std::string_view text) {
    for (const auto& row : kSecurityTexts)
        if (row.text == text)
            return row.security;
    return Security::ImplicitTls;
}

// The whole text must be digits that fit 16 bits. "993" gives 993, while "", "0", "70000", " 993"
// and "993x" all give otherwise.
std::uint16_t portFromText(std::string_view text, std::uint16_t otherwise) {
    std::uint16_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && number > 0 ? number
                                                                                  : otherwise;
}

} // namespace pv::accounts
