#pragma once

#include "accounts/AccountRecord.h"

#include <string>
#include <string_view>

// An SMTP server record is one text of five parts, each followed by "|":
// description|host|full name|address|user name|  (the full name and the user name may be empty).
namespace pv::reply {

// The keys are those of the account records where the parts mean the same.
using accounts::kDescriptionKey;
using accounts::kServerKey;
inline constexpr std::string_view kNameKey = "GName";
inline constexpr std::string_view kAddressKey = "GAddress";
using accounts::kUserKey;

// The part of a record named by its key ("GDescription", "GServer", "GName", "GAddress",
// "GUser"); empty for a part the record does not have and for an unknown key.
std::string GetSmtpPart(std::string_view key, std::string_view record);

// What the settings window's five edits hold, as typed.
struct SmtpServerInput {
    std::string description;
    std::string server;
    std::string fullName;
    std::string address;
    std::string user;
};

std::string makeSmtpRecord(const SmtpServerInput& input);

// Whether the record is the server of that description. Descriptions compare without regard to
// the case of the letters a to z only: "Büro" and "BÜRO" are two servers.
bool describesServer(std::string_view record, std::string_view description);

// The address test: not empty, with "@" and ".", and its first "." neither its first nor its
// last character. Nothing else is checked: not where "@" stands, not blanks, not a second dot.
bool isAcceptedAddress(std::string_view address);

} // namespace pv::reply
