#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::platform {
class PasswordVault;
}

namespace pv::accounts {

// How the records of a store (accounts, SMTP servers) carry a remembered password.
struct PasswordPart {
    std::string (*of)(std::string_view record);
    std::string (*with)(std::string_view record, std::string_view password);
    std::string (*without)(std::string_view record);
};

// Something the vault did not do; the password was kept in the record or asked for instead.
struct VaultTrouble {
    enum class Kind { NotRead, NotStored, NotRemoved };
    Kind kind = Kind::NotRead;
    std::string key;
    std::string reason;
};

// Where the stores keep remembered passwords. With a password vault (the desktop's Secret
// Service), each account's or server's password lives there under its key and the records go
// without their password part. Without one, and whenever the vault fails, the password stays in
// the records, scrambled with them as always: a failing vault never loses a password. A record
// that still carries its password (written before there was a vault, or when it failed) keeps it
// until the password has worked once more; then it moves into the vault.
//
// The record operations change the records they are given; the store saves them.
class RememberedPasswords {
public:
    using Belongs = std::function<bool(const std::string& record)>;
    using Report = std::function<void(const VaultTrouble&)>;

    // Keeps passwords in the records alone (no vault).
    static RememberedPasswords& inRecordsOnly();

    explicit RememberedPasswords(platform::PasswordVault& vault, Report report = {});

    bool usesVault() const;

    // The password of the record: the one it carries, else, where it is to be saved, the vault's.
    // Empty when there is none (or the vault failed): it is asked for.
    std::string passwordOf(std::string_view record, bool saved, const std::string& key,
                           const PasswordPart& part) const;

    // Remembers the password for the records that save it: in the vault, the records without it;
    // else in those records. False when no record saves it, and for a password holding "|",
    // which a record could not carry.
    bool remember(std::vector<std::string>& records, const Belongs& saves, const std::string& key,
                  std::string_view password, const PasswordPart& part) const;
    // The password that a record of the account carries has just worked: it moves into the vault
    // and the records lose it. Without a vault, or when the vault fails, they keep it.
    void moveToVault(std::vector<std::string>& records, const Belongs& belongs,
                     const std::string& key, const PasswordPart& part) const;
    // A refused password: out of the vault and out of the records.
    void forget(std::vector<std::string>& records, const Belongs& belongs, const std::string& key,
                const PasswordPart& part) const;
    // Out of the vault only: the account or server went, or was saved anew without its password,
    // and nothing may be left for a later one of the same name.
    void drop(const std::string& key) const;

private:
    bool store(const std::string& key, std::string_view password) const;

    platform::PasswordVault& vault_;
    Report report_;
};

} // namespace pv::accounts
