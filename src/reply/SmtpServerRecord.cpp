#include "reply/SmtpServerRecord.h"

#include <algorithm>
#include <array>

namespace pv::reply {
namespace {

constexpr std::array kKeysInOrder = {kDescriptionKey, kServerKey, kNameKey, kAddressKey, kUserKey};

char lowerAsciiLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string GetSmtpPart(std::string_view key, std::string_view record) {
    return accounts::partByKey(kKeysInOrder, key, record);
}

std::string makeSmtpRecord(const SmtpServerInput& input) {
    std::string record;
    for (const std::string* part :
         {&input.description, &input.server, &input.fullName, &input.address, &input.user}) {
        record += *part;
        record += accounts::kPartSeparator;
    }
    return record;
}

bool describesServer(std::string_view record, std::string_view description) {
    const std::string own = GetSmtpPart(kDescriptionKey, record);
    return std::equal(own.begin(), own.end(), description.begin(), description.end(),
                      [](char a, char b) { return lowerAsciiLetter(a) == lowerAsciiLetter(b); });
}

bool isAcceptedAddress(std::string_view address) {
    const std::size_t firstDot = address.find('.');
    return address.find('@') != std::string_view::npos && firstDot != std::string_view::npos &&
           firstDot != 0 && firstDot != address.size() - 1;
}

} // namespace pv::reply
