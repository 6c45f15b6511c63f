#include "accounts/AccountRecord.h"

#include <QString>
#include <array>

namespace pv::accounts {
namespace {

constexpr std::array kKeysInOrder = {kDescriptionKey, kServerKey, kUserKey, kSavePasswordKey,
                                     kPasswordKey};

// Where the part with this position starts and how long it is; npos when the record has no
// separator closing it.
struct PartSpan {
    std::size_t start = std::string_view::npos;
    std::size_t length = 0;
};

PartSpan findPart(std::string_view record, std::size_t position) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < position; ++i) {
        const std::size_t end = record.find(kPartSeparator, start);
        if (end == std::string_view::npos)
            return {};
        start = end + 1;
    }
    const std::size_t end = record.find(kPartSeparator, start);
    if (end == std::string_view::npos)
        return {};
    return {start, end - start};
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
    for (std::size_t position = 0; position < kKeysInOrder.size(); ++position) {
        if (kKeysInOrder[position] != key)
            continue;
        const PartSpan span = findPart(record, position);
        if (span.start == std::string_view::npos)
            return {};
        return std::string(record.substr(span.start, span.length));
    }
    return {};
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

bool containsSeparator(std::string_view text) {
    return text.find(kPartSeparator) != std::string_view::npos;
}

std::string upperCased(std::string_view text) {
    const QByteArray upper =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toUtf8();
    return std::string(upper.constData(), static_cast<std::size_t>(upper.size()));
}

} // namespace pv::accounts
