#pragma once

#include "accounts/RecordParts.h"

#include <string>
#include <string_view>

// An account record is one text of parts, each followed by "|":
// DESCRIPTION|server|user|true|  and, once a password has been remembered, password| after it.
namespace pv::accounts {

inline constexpr std::string_view kDescriptionKey = "GDescription";
inline constexpr std::string_view kServerKey = "GServer";
inline constexpr std::string_view kUserKey = "GUser";
inline constexpr std::string_view kSavePasswordKey = "GSavePWD";
inline constexpr std::string_view kPasswordKey = "GPasswd";

// The part of a record named by its key; empty for a part the record does not have and for an
// unknown key.
std::string GetAccountPart(std::string_view key, std::string_view record);

// A new record without a password. The description is stored upper-cased.
std::string makeAccountRecord(std::string_view description, std::string_view server,
                              std::string_view user, bool savePassword);

// The record with its password part set to the password (replacing any stored one).
std::string withPassword(std::string_view record, std::string_view password);

// The record cut back to its first four parts: the password part and its separator go, whatever
// text the password happens to share with the other parts. A record that is shorter stays as it is.
std::string withoutPassword(std::string_view record);

// The save-password setting reads as true exactly when its upper-cased text is "TRUE".
bool savesPassword(std::string_view record);

// Descriptions are unique and looked up without regard to case.
bool describes(std::string_view record, std::string_view accountName);

// Upper case as the user's language writes it (the text is UTF-8).
std::string upperCased(std::string_view text);

} // namespace pv::accounts
