/*
 * Keeps passwords in memory in the public entries map. While failing is set, read, write and
 * remove each return Failed before touching the map. A missing key reads as NotFound, write
 * overwrites an existing entry, and removing an absent key still reports Done.
 */
#include "vault/MemoryVault.h"

namespace pv::test {
namespace {

using platform::VaultReply;

VaultReply failed() {
    return {VaultReply::Status::Failed, {}, "the test's vault fails"};
}

} // namespace

VaultReply MemoryVault::read(const std::string& key) {
    if (failing)
        return failed();
    const auto entry = entries.find(key);
    if (entry == entries.end())
        return {VaultReply::Status::NotFound, {}, {}};
    return {VaultReply::Status::Done, entry->second, {}};
}

VaultReply MemoryVault::write(const std::string& key, const std::string& password) {
    if (failing)
        return failed();
    entries[key] = password;
    return {VaultReply::Status::Done, {}, {}};
}

VaultReply MemoryVault::remove(const std::string& key) {
    if (failing)
        return failed();
    entries.erase(key);
    return {VaultReply::Status::Done, {}, {}};
}

} // namespace pv::test
