/*
 * Reads and writes SMTP server records as "|"-joined parts through the account helpers. Parts are
 * found by key through kKeysInOrder, whose order is the record's layout. A record with fewer than
 * all nine parts reads as the default connection and passes through the password setters
 * unchanged. makeSmtpRecord writes only five parts when firstLayout holds, and otherwise writes
 * all nine with an empty password.
 */
#include "reply/SmtpServerRecord.h"

#include "accounts/ConnectionParts.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace pv::reply {
namespace {

using platform::Security;

constexpr std::array kKeysInOrder = {kDescriptionKey, kServerKey,       kNameKey,
                                     kAddressKey,     kUserKey,         kSecurityKey,
                                     kPortKey,        kSavePasswordKey, kPasswordKey};
constexpr std::size_t kAllParts = kKeysInOrder.size();
// The password is the last of the nine parts, at index 8.
constexpr std::size_t kPasswordPosition = kAllParts - 1;

char lowerAsciiLetter(char c) {
    // Only ASCII A to Z are lowered; every other byte, such as each byte of UTF-8 "Ü", passes
    // through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::uint16_t standardPort(Security security) {
    switch (security) {
    case Security::ImplicitTls:
        return kTlsPort;
    case Security::StartTls:
        return kSubmissionPort;
    case Security::None:
        break;
    }
    // None breaks out of the switch to the plain port, 25.
    return kPlainPort;
}

bool SmtpConnection::firstLayout() const {
    return security == Security::None && port == kPlainPort && !savePassword;
}

std::string GetSmtpPart(std::string_view key, std::string_view record) {
    return accounts::partByKey(kKeysInOrder, key, record);
}

SmtpConnection connectionOf(std::string_view record) {
    const std::vector<std::string> parts = accounts::splitParts(record);
    // A first-layout record has five parts, so it gives the default connection: None, port 25 and
    // no saved password, which is what that layout means.
    if (parts.size() < kAllParts)
        return {};
    SmtpConnection connection;
    connection.security = accounts::securityFromText(parts[5]);
    // Parts 5 to 7 are security, port and save password, in kKeysInOrder order. The port falls
    // back to the standard port of the security just read, so an unreadable port with StartTls
    // gives 587.
    connection.port = accounts::portFromText(parts[6], standardPort(connection.security));
    // As the accounts read theirs: true exactly when the upper-cased text is "TRUE".
    connection.savePassword = accounts::upperCased(parts[7]) == "TRUE";
    return connection;
}

std::string makeSmtpRecord(const SmtpServerInput& input) {
    std::vector<std::string> parts = {input.description, input.server, input.fullName,
                                      input.address, input.user};
    const SmtpConnection& connection = input.connection;
    // StartTls on port 587 is not the first layout, so that record gets four more parts, the last
    // of them empty.
    if (!connection.firstLayout()) {
        parts.emplace_back(accounts::securityText(connection.security));
        parts.push_back(std::to_string(connection.port));
        parts.emplace_back(connection.savePassword ? "true" : "false");
        parts.emplace_back(); // no password yet
    }
    return accounts::joinParts(parts);
}

std::string withSmtpPassword(std::string_view record, std::string_view password) {
    std::vector<std::string> parts = accounts::splitParts(record);
    if (parts.size() < kAllParts)
        return std::string(record);
    parts[kPasswordPosition] = password;
    return accounts::joinParts(parts);
}

std::string withoutSmtpPassword(std::string_view record) {
    return withSmtpPassword(record, "");
}

const accounts::PasswordPart kSmtpPasswordPart = {
    [](std::string_view record) { return GetSmtpPart(kPasswordKey, record); }, withSmtpPassword,
    withoutSmtpPassword};

std::string serverPasswordKey(std::string_view description) {
    std::string key = "smtp:";
    // For example, "Office" gives "smtp:office".
    std::transform(description.begin(), description.end(), std::back_inserter(key),
                   lowerAsciiLetter);
    return key;
}

bool describesServer(std::string_view record, std::string_view description) {
    const std::string own = GetSmtpPart(kDescriptionKey, record);
    // The four-iterator std::equal also requires equal lengths, so "Office" and "Office2" differ.
    return std::equal(own.begin(), own.end(), description.begin(), description.end(),
                      [](char a, char b) { return lowerAsciiLetter(a) == lowerAsciiLetter(b); });
}

bool isAcceptedAddress(std::string_view address) {
    const std::size_t firstDot = address.find('.');
    return address.find('@') != std::string_view::npos && firstDot != std::string_view::npos &&
           firstDot != 0 && firstDot != address.size() - 1;
}

} // namespace pv::reply
