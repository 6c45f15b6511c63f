#include "accounts/AccountRecord.h"

#include <QString>
#include <array>
#include <charconv>

namespace pv::accounts {
namespace {

constexpr std::array kKeysInOrder = {kDescriptionKey, kServerKey,   kUserKey, kSavePasswordKey,
                                     kPasswordKey,    kSecurityKey, kPortKey, kPlainConfirmedKey};
constexpr std::size_t kFirstLayoutParts = 4; // without the password part
constexpr std::size_t kPasswordPosition = 4;
constexpr std::size_t kConnectionParts = 8;

using platform::Security;

constexpr struct {
    Security security;
    std::string_view text;
} kSecurityTexts[] = {
    {Security::ImplicitTls, "tls"}, {Security::StartTls, "starttls"}, {Security::None, "none"}};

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

// The parts that a separator closes; text after the last separator is no part.
std::vector<std::string> partsOf(std::string_view record) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = record.find(kPartSeparator, start);
        if (end == std::string_view::npos)
            return parts;
        parts.emplace_back(record.substr(start, end - start));
        start = end + 1;
    }
}

std::string joined(const std::vector<std::string>& parts) {
    std::string record;
    for (const std::string& part : parts) {
        record += part;
        record += kPartSeparator;
    }
    return record;
}

bool hasConnectionParts(std::string_view record) {
    return partsOf(record).size() > kPasswordPosition + 1;
}

// Nothing that the first layout could not say: it is written in the first layout.
bool saysNothingNew(const AccountConnection& connection) {
    return connection.security == Security::None && !connection.plainTextConfirmed &&
           (connection.port == 0 || connection.port == kPlainPort);
}

// The length of the first four parts with their separators, or npos for a shorter record.
std::size_t endOfFourthPart(std::string_view record) {
    const PartSpan savePassword = findPart(record, 3);
    if (savePassword.start == std::string_view::npos)
        return std::string_view::npos;
    return savePassword.start + savePassword.length + 1;
}

} // namespace

std::string GetAccountPart(std::string_view key, std::string_view record) {
    return partByKey(kKeysInOrder, key, record);
}

std::uint16_t standardPort(Security security) {
    return security == Security::ImplicitTls ? kTlsPort : kPlainPort;
}

std::string makeAccountRecord(std::string_view description, std::string_view server,
                              std::string_view user, bool savePassword,
                              const AccountConnection& connection) {
    std::string record = upperCased(description);
    for (std::string_view part :
         {server, user, std::string_view(savePassword ? "true" : "false")}) {
        record += kPartSeparator;
        record += part;
    }
    record += kPartSeparator;
    return withConnection(record, connection);
}

AccountConnection connectionOf(std::string_view record) {
    const std::vector<std::string> parts = partsOf(record);
    if (parts.size() < kConnectionParts)
        return {};
    AccountConnection connection;
    connection.security = securityFromText(parts[5]);
    const std::string& port = parts[6];
    std::uint16_t number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    connection.port = error == std::errc() && end == port.data() + port.size() && number > 0
                          ? number
                          : standardPort(connection.security);
    connection.plainTextConfirmed = parts[7] == "true";
    return connection;
}

std::string withConnection(std::string_view record, const AccountConnection& connection) {
    std::vector<std::string> parts = partsOf(record);
    if (parts.size() < kFirstLayoutParts)
        return std::string(record);
    // The password part, if any, stays; everything after it is rewritten.
    parts.resize(std::min(parts.size(), kPasswordPosition + 1));
    if (saysNothingNew(connection)) {
        if (parts.size() > kPasswordPosition && parts[kPasswordPosition].empty())
            parts.pop_back();
        return joined(parts);
    }
    parts.resize(kPasswordPosition + 1);
    const std::uint16_t port = connection.port ? connection.port : kPlainPort;
    parts.emplace_back(securityText(connection.security));
    parts.push_back(std::to_string(port));
    parts.emplace_back(connection.plainTextConfirmed ? "true" : "false");
    return joined(parts);
}

std::string withPassword(std::string_view record, std::string_view password) {
    std::vector<std::string> parts = partsOf(record);
    if (parts.size() < kFirstLayoutParts)
        return std::string(record) + std::string(password) + kPartSeparator;
    if (!hasConnectionParts(record))
        parts.resize(kFirstLayoutParts + 1);
    parts[kPasswordPosition] = std::string(password);
    return joined(parts);
}

std::string withoutPassword(std::string_view record) {
    if (hasConnectionParts(record)) {
        std::vector<std::string> parts = partsOf(record);
        parts[kPasswordPosition].clear();
        return joined(parts);
    }
    const std::size_t end = endOfFourthPart(record);
    if (end == std::string_view::npos)
        return std::string(record);
    return std::string(record.substr(0, end));
}

bool savesPassword(std::string_view record) {
    return upperCased(GetAccountPart(kSavePasswordKey, record)) == "TRUE";
}

bool describes(std::string_view record, std::string_view accountName) {
    return upperCased(GetAccountPart(kDescriptionKey, record)) == upperCased(accountName);
}

std::string upperCased(std::string_view text) {
    const QByteArray upper =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toUtf8();
    return std::string(upper.constData(), static_cast<std::size_t>(upper.size()));
}

} // namespace pv::accounts
