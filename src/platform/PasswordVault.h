#pragma once

#include <string>

namespace pv::platform {

// What a password vault answered.
struct VaultReply {
    enum class Status { Done, NotFound, Failed };
    Status status = Status::Failed;
    std::string password; // what a read found
    std::string reason;   // why it failed, for the log

    bool done() const { return status == Status::Done; }
};

// A place outside the settings file where the user's remembered passwords are kept, each under a
// key of its own: the desktop's Secret Service (GNOME Keyring, KWallet). Where the desktop has
// none, no vault is available and passwords stay in the settings, scrambled.
class PasswordVault {
public:
    virtual ~PasswordVault() = default;

    virtual bool available() const = 0;
    virtual VaultReply read(const std::string& key) = 0;
    virtual VaultReply write(const std::string& key, const std::string& password) = 0;
    // Removing a key that holds nothing is Done as well.
    virtual VaultReply remove(const std::string& key) = 0;
};

// The vault of a desktop without a Secret Service: it keeps nothing.
class NoPasswordVault final : public PasswordVault {
public:
    bool available() const override { return false; }
    VaultReply read(const std::string&) override { return unavailable(); }
    VaultReply write(const std::string&, const std::string&) override { return unavailable(); }
    VaultReply remove(const std::string&) override { return unavailable(); }

private:
    static VaultReply unavailable() {
        return {VaultReply::Status::Failed, {}, "no Secret Service on this desktop"};
    }
};

} // namespace pv::platform
