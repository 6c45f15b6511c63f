#include "accounts/AccountRecord.h"

#include <QString>
#include <array>

namespace pv::accounts {
namespace {

constexpr std::array kKeysInOrder = {kDescriptionKey, kServerKey, kUserKey, kSavePasswordKey,
                                     kPasswordKey};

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

std::string makeAccountRecord(std::string_view description, std::string_view server,
                              std::string_view user, bool savePassword) {
    std::string record = upperCased(description);
    for (std::string_view part :
         {server, user, std::string_view(savePassword ? "true" : "false")}) {
        record += kPartSeparator;
        record += part;
    }
    record += kPartSeparator;
    return record;
}

std::string withPassword(std::string_view record, std::string_view password) {
    std::string result = withoutPassword(record);
    result += password;
    result += kPartSeparator;
    return result;
}

std::string withoutPassword(std::string_view record) {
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
