/*
 * Decides where a remembered password lives. It is read from the record first and the vault
 * second, and written to the vault with the records stripped. It stays in the records when there
 * is no vault or a vault call fails. Every vault call is guarded by usesVault, and each failure
 * goes to the optional report with its kind, key and reason.
 */
#include "accounts/RememberedPasswords.h"

#include "accounts/RecordParts.h"
#include "platform/PasswordVault.h"

#include <algorithm>

namespace pv::accounts {

using Status = platform::VaultReply::Status;

RememberedPasswords& RememberedPasswords::inRecordsOnly() {
    static platform::NoPasswordVault none;
    // Built on first call and shared afterwards. `none` is constructed first, so it outlives the
    // instance that holds a reference to it.
    static RememberedPasswords passwords(none);
    return passwords;
}

RememberedPasswords::RememberedPasswords(platform::PasswordVault& vault, Report report)
    : vault_(vault), report_(std::move(report)) {}

bool RememberedPasswords::usesVault() const {
    return vault_.available();
}

std::string RememberedPasswords::passwordOf(std::string_view record, bool saved,
                                            const std::string& key,
                                            const PasswordPart& part) const {
    std::string carried = part.of(record);
    // A password the record carries wins even when the vault has one. The vault is read only for a
    // saved record whose password part is empty.
    if (!carried.empty() || !saved || !usesVault())
        return carried;
    platform::VaultReply reply = vault_.read(key);
    if (reply.status == Status::Failed && report_)
        report_({VaultTrouble::Kind::NotRead, key, reply.reason});
    return std::move(reply.password);
}

bool RememberedPasswords::remember(std::vector<std::string>& records, const Belongs& saves,
                                   const std::string& key, std::string_view password,
                                   const PasswordPart& part) const {
    // A password that a record could not carry is not taken, so that it never depends on the
    // vault whether a password is remembered.
    if (password.empty() || containsSeparator(password) ||
        std::none_of(records.begin(), records.end(), saves))
        return false;
    // The checks above run before any write, so a refused password leaves vault and records
    // untouched. Once accepted, a failed vault write falls back to the records, and the result is
    // still true.
    const bool inVault = store(key, password);
    for (std::string& record : records)
        if (saves(record))
            record = inVault ? part.without(record) : part.with(record, password);
    return true;
}

void RememberedPasswords::moveToVault(std::vector<std::string>& records, const Belongs& belongs,
                                      const std::string& key, const PasswordPart& part) const {
    if (!usesVault())
        return;
    // Of several records of one name, the last is the one a connection uses.
    const auto carrier = std::find_if(records.rbegin(), records.rend(), [&](const std::string& r) {
        return belongs(r) && !part.of(r).empty();
    });
    // With no carrier, or a failed write, every record stays as it was. On success, every
    // belonging record loses its password part, even one carrying a different password.
    if (carrier == records.rend() || !store(key, part.of(*carrier)))
        return;
    for (std::string& record : records)
        if (belongs(record))
            record = part.without(record);
}

void RememberedPasswords::forget(std::vector<std::string>& records, const Belongs& belongs,
                                 const std::string& key, const PasswordPart& part) const {
    // Records are stripped even without a vault, so a refused password is gone either way.
    drop(key);
    for (std::string& record : records)
        if (belongs(record))
            record = part.without(record);
}

void RememberedPasswords::drop(const std::string& key) const {
    if (!usesVault())
        return;
    const platform::VaultReply reply = vault_.remove(key);
    if (reply.status == Status::Failed && report_)
        report_({VaultTrouble::Kind::NotRemoved, key, reply.reason});
}

bool RememberedPasswords::store(const std::string& key, std::string_view password) const {
    if (!usesVault())
        return false;
    const platform::VaultReply reply = vault_.write(key, std::string(password));
    if (reply.done())
        return true;
    if (report_)
        report_({VaultTrouble::Kind::NotStored, key, reply.reason});
    return false;
}

} // namespace pv::accounts
