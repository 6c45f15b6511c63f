#pragma once

#include "accounts/RecordParts.h"
#include "accounts/RememberedPasswords.h"
#include "platform/Transport.h"

#include <cstdint>
#include <string>
#include <string_view>

// An account record is one text of parts, each followed by "|":
// DESCRIPTION|server|user|true|  and, once a password has been remembered, password| after it.
//
// How the account connects came later, in three more parts after the password part, which such a
// record always has (empty while no password is remembered):
// DESCRIPTION|server|user|true|password|security|port|plain-text confirmed|
// A reader of the first layout takes the four or five parts it knows and never looks further.
// An account without encryption on the standard port and without a confirmation is written in
// the first layout, byte for byte, and a record of the first layout reads as exactly that.
namespace pv::accounts {

inline constexpr std::string_view kDescriptionKey = "GDescription";
inline constexpr std::string_view kServerKey = "GServer";
inline constexpr std::string_view kUserKey = "GUser";
inline constexpr std::string_view kSavePasswordKey = "GSavePWD";
inline constexpr std::string_view kPasswordKey = "GPasswd";
inline constexpr std::string_view kSecurityKey = "GSecurity";
inline constexpr std::string_view kPortKey = "GPort";
inline constexpr std::string_view kPlainConfirmedKey = "GPlainConfirmed";

inline constexpr std::uint16_t kPlainPort = 110;
inline constexpr std::uint16_t kTlsPort = 995;

// How an account connects.
struct AccountConnection {
    platform::Security security = platform::Security::None;
    // 0 for a record of the first layout: the POP3 client's own port setting (110).
    std::uint16_t port = 0;
    // The user agreed that the password travels unencrypted to a host that is not this machine.
    bool plainTextConfirmed = false;

    bool operator==(const AccountConnection&) const = default;
};

// The standard port of a security choice: 995 for SSL/TLS, 110 otherwise.
std::uint16_t standardPort(platform::Security security);

// The part of a record named by its key; empty for a part the record does not have and for an
// unknown key.
std::string GetAccountPart(std::string_view key, std::string_view record);

// A new record without a password. The description is stored upper-cased.
std::string makeAccountRecord(std::string_view description, std::string_view server,
                              std::string_view user, bool savePassword,
                              const AccountConnection& connection = {});

// How the record connects; a record of the first layout connects without encryption on the
// client's own port, unconfirmed. A security text that no reader wrote reads as SSL/TLS, which
// can only fail closed.
AccountConnection connectionOf(std::string_view record);
// The record with its connection parts set (in the first layout where they say nothing new).
std::string withConnection(std::string_view record, const AccountConnection& connection);

// The record with its password part set to the password (replacing any stored one).
std::string withPassword(std::string_view record, std::string_view password);

// The record without its password, whatever text the password happens to share with the other
// parts: cut back to its first four parts, or with an empty password part where connection parts
// follow it. A record that is shorter stays as it is.
std::string withoutPassword(std::string_view record);

// How an account record carries its password (the part above).
extern const PasswordPart kAccountPasswordPart;
// The account's password in the password vault: "pop3:" and the description, upper-cased as the
// records hold it, so that every spelling of the name finds the same entry.
std::string accountPasswordKey(std::string_view accountName);

// The save-password setting reads as true exactly when its upper-cased text is "TRUE".
bool savesPassword(std::string_view record);

// Descriptions are unique and looked up without regard to case.
bool describes(std::string_view record, std::string_view accountName);

// Upper case as the user's language writes it (the text is UTF-8).
std::string upperCased(std::string_view text);

} // namespace pv::accounts
