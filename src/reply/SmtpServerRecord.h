#pragma once

#include "accounts/AccountRecord.h"
#include "accounts/RememberedPasswords.h"
#include "platform/Transport.h"

#include <cstdint>
#include <string>
#include <string_view>

// An SMTP server record is one text of five parts, each followed by "|":
// description|host|full name|address|user name|  (the full name and the user name may be empty).
//
// How the server is reached came later, in four more parts after those five:
// description|host|full name|address|user name|security|port|save password|password|
// A reader of the first layout takes the five parts it knows and never looks further. A server
// without encryption on port 25 whose password is not to be saved says nothing that the first
// layout could not say: it is written in the first layout, byte for byte, and is spoken to as it
// always was (HELO with the user name, no extensions). A record of the first layout reads as
// exactly that. The password part is empty while no password is remembered.
namespace pv::reply {

// The keys are those of the account records where the parts mean the same.
using accounts::kDescriptionKey;
using accounts::kServerKey;
inline constexpr std::string_view kNameKey = "GName";
inline constexpr std::string_view kAddressKey = "GAddress";
using accounts::kUserKey;
inline constexpr std::string_view kSecurityKey = "GSecurity";
inline constexpr std::string_view kPortKey = "GPort";
using accounts::kPasswordKey;
using accounts::kSavePasswordKey;

inline constexpr std::uint16_t kPlainPort = 25;
inline constexpr std::uint16_t kSubmissionPort = 587; // STARTTLS (RFC 6409)
inline constexpr std::uint16_t kTlsPort = 465;        // SSL/TLS (RFC 8314)

// The port a security choice is usually found on.
std::uint16_t standardPort(platform::Security security);

// How a server is reached.
struct SmtpConnection {
    platform::Security security = platform::Security::None;
    std::uint16_t port = kPlainPort; // 0 is no port: the settings window refuses it
    bool savePassword = false;       // remember the password the server took

    bool operator==(const SmtpConnection&) const = default;
    // Nothing that the first layout could not say: no encryption, port 25, no password kept.
    bool firstLayout() const;
};

// The part of a record named by its key ("GDescription", "GServer", "GName", "GAddress",
// "GUser", "GSecurity", "GPort", "GSavePWD", "GPasswd"); empty for a part the record does not
// have and for an unknown key.
std::string GetSmtpPart(std::string_view key, std::string_view record);

// How the record's server is reached. A security text that no writer of ours wrote reads as
// SSL/TLS, which can only fail closed; a port that is no number as the choice's standard port.
SmtpConnection connectionOf(std::string_view record);

// What the settings window's edits hold, as typed, and the connection it chose.
struct SmtpServerInput {
    std::string description;
    std::string server;
    std::string fullName;
    std::string address;
    std::string user;
    SmtpConnection connection = {};
};

// A new record without a password: in the first layout where that says it all.
std::string makeSmtpRecord(const SmtpServerInput& input);

// The record with its password part set, or emptied. A record without the parts of the
// connection (the first layout, or one cut short) stays as it is.
std::string withSmtpPassword(std::string_view record, std::string_view password);
std::string withoutSmtpPassword(std::string_view record);

// How a server record carries its password (empty in the first layout, which cannot).
extern const accounts::PasswordPart kSmtpPasswordPart;
// The server's password in the password vault: "smtp:" and the description with the letters A to
// Z in lower case, so that the descriptions that name one server find one entry.
std::string serverPasswordKey(std::string_view description);

// Whether the record is the server of that description. Descriptions compare without regard to
// the case of the letters a to z only: "Büro" and "BÜRO" are two servers.
bool describesServer(std::string_view record, std::string_view description);

// The address test: not empty, with "@" and ".", and its first "." neither its first nor its
// last character. Nothing else is checked: not where "@" stands, not blanks, not a second dot.
bool isAcceptedAddress(std::string_view address);

} // namespace pv::reply
