/*
 * Reads and rewrites the pipe-separated account record, keeping a record that needs nothing beyond
 * the first layout in that layout. Parts are addressed by position: description, server, user,
 * save-password, password, then security, port and plain-text confirmation. The writers split the
 * record, change parts by position and join it again; connectionOf and GetAccountPart only read.
 */
#include "accounts/AccountRecord.h"

#include "accounts/ConnectionParts.h"

#include <QString>
#include <array>

namespace pv::accounts {
namespace {

// The order must match the positions used below: password at 4, security at 5, port at 6,
// confirmation at 7.
constexpr std::array kKeysInOrder = {kDescriptionKey, kServerKey,   kUserKey, kSavePasswordKey,
                                     kPasswordKey,    kSecurityKey, kPortKey, kPlainConfirmedKey};
constexpr std::size_t kFirstLayoutParts = 4; // without the password part
constexpr std::size_t kPasswordPosition = 4;
constexpr std::size_t kConnectionParts = 8;

using platform::Security;

// True for six or more parts. A record of at most five parts has the first layout.
bool hasConnectionParts(std::string_view record) {
    return splitParts(record).size() > kPasswordPosition + 1;
}

// Nothing that the first layout could not say: it is written in the first layout.
bool saysNothingNew(const AccountConnection& connection) {
    // A default connection (port 0) and one on port 110 both qualify.
    return connection.security == Security::None && !connection.plainTextConfirmed &&
           (connection.port == 0 || connection.port == kPlainPort);
}

// The length of the first four parts with their separators, or npos for a shorter record.
std::size_t endOfFourthPart(std::string_view record) {
    // Part 3 is the save-password flag, and the cut falls after its separator. For
    // "A|s|u|true|pw|" the flag starts at 6 with length 4, so the result is 11, which keeps
    // "A|s|u|true|".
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
    // Four parts so far; withConnection adds an empty password part and the connection parts only
    // when the connection says something new.
    return withConnection(record, connection);
}

AccountConnection connectionOf(std::string_view record) {
    const std::vector<std::string> parts = splitParts(record);
    // Fewer than eight parts, and so every first-layout record, reads as the default: no security,
    // port 0, unconfirmed.
    if (parts.size() < kConnectionParts)
        return {};
    AccountConnection connection;
    connection.security = securityFromText(parts[5]);
    // The standard port of the security just read is the fallback, e.g. 995 for ImplicitTls.
    connection.port = portFromText(parts[6], standardPort(connection.security));
    connection.plainTextConfirmed = parts[7] == "true";
    return connection;
}

std::string withConnection(std::string_view record, const AccountConnection& connection) {
    std::vector<std::string> parts = splitParts(record);
    // A record of under four parts cannot be extended and comes back as it was.
    if (parts.size() < kFirstLayoutParts)
        return std::string(record);
    // The password part, if any, stays; everything after it is rewritten.
    parts.resize(std::min(parts.size(), kPasswordPosition + 1));
    // A record with an empty password part and a default connection loses that empty part and
    // returns to four parts. A stored password stays as part 4.
    if (saysNothingNew(connection)) {
        if (parts.size() > kPasswordPosition && parts[kPasswordPosition].empty())
            parts.pop_back();
        return joinParts(parts);
    }
    // Pads a missing password part with an empty one, so the connection parts always land at 5, 6
    // and 7.
    parts.resize(kPasswordPosition + 1);
    // Port 0 is written as 110, the port a first-layout reader uses.
    const std::uint16_t port = connection.port ? connection.port : kPlainPort;
    parts.emplace_back(securityText(connection.security));
    parts.push_back(std::to_string(port));
    parts.emplace_back(connection.plainTextConfirmed ? "true" : "false");
    return joinParts(parts);
}

std::string withPassword(std::string_view record, std::string_view password) {
    std::vector<std::string> parts = splitParts(record);
    if (parts.size() < kFirstLayoutParts)
        return std::string(record) + std::string(password) + kPartSeparator;
    if (!hasConnectionParts(record))
        parts.resize(kFirstLayoutParts + 1);
    parts[kPasswordPosition] = std::string(password);
    return joinParts(parts);
}

std::string withoutPassword(std::string_view record) {
    // With connection parts the password part is only emptied, so the parts after it keep their
    // positions. Without them the record is cut by position after the fourth part, not by
    // searching for the password text.
    if (hasConnectionParts(record)) {
        std::vector<std::string> parts = splitParts(record);
        parts[kPasswordPosition].clear();
        return joinParts(parts);
    }
    const std::size_t end = endOfFourthPart(record);
    if (end == std::string_view::npos)
        return std::string(record);
    return std::string(record.substr(0, end));
}

// The accessors that RememberedPasswords uses to read, set and clear the password part of an
// account record.
const PasswordPart kAccountPasswordPart = {
    [](std::string_view record) { return GetAccountPart(kPasswordKey, record); }, withPassword,
    withoutPassword};

std::string accountPasswordKey(std::string_view accountName) {
    // "Shop" and "shop" both give "pop3:SHOP".
    return "pop3:" + upperCased(accountName);
}

bool savesPassword(std::string_view record) {
    return upperCased(GetAccountPart(kSavePasswordKey, record)) == "TRUE";
}

bool describes(std::string_view record, std::string_view accountName) {
    return upperCased(GetAccountPart(kDescriptionKey, record)) == upperCased(accountName);
}

std::string upperCased(std::string_view text) {
    // Goes through QString so that case mapping covers non-ASCII letters as well, e.g. "é" to "É".
    const QByteArray upper =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toUtf8();
    return std::string(upper.constData(), static_cast<std::size_t>(upper.size()));
}

} // namespace pv::accounts
