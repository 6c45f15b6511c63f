#pragma once

#include "platform/PasswordVault.h"

#include <map>
#include <string>

namespace pv::test {

// A password vault in memory, for the stores' tests: what a keyring would hold, readable by the
// test, and a switch that makes every call fail as a keyring that is locked or does not answer.
class MemoryVault final : public platform::PasswordVault {
public:
    bool available() const override { return true; }
    platform::VaultReply read(const std::string& key) override;
    platform::VaultReply write(const std::string& key, const std::string& password) override;
    platform::VaultReply remove(const std::string& key) override;

    std::map<std::string, std::string> entries;
    bool failing = false;
};

} // namespace pv::test
