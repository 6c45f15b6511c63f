/*
 * Keeps the account records in memory, sorted, and mirrors every change to the settings as a
 * scrambled run of values under the prefix "Set". Each mutating method works on a copy.
 * saveAccount and removeAccount build the new list themselves, while the password and confirmation
 * methods go through edit, which commits only when the copy differs. commit sorts the copy, swaps
 * it in and writes, and swaps back if writing throws. Lookups take the last record whose
 * description matches, and password handling goes to RememberedPasswords with the account's vault
 * key and the record's password accessors.
 */
#include "accounts/AccountStore.h"

#include "accounts/AccountOrder.h"
#include "accounts/AccountRecord.h"
#include "accounts/ScrambledRun.h"
#include "platform/SettingsStore.h"

namespace pv::accounts {
namespace {

constexpr std::string_view kValuePrefix = "Set";

// The predicate holds the name as a view, so the caller's name must outlive the predicate.
RememberedPasswords::Belongs belongsTo(std::string_view accountName) {
    return [accountName](const std::string& record) { return describes(record, accountName); };
}

} // namespace

AccountStore::AccountStore(platform::SettingsStore& settings, const RememberedPasswords& passwords)
    : settings_(settings), passwords_(passwords) {}

void AccountStore::LoadAccounts() {
    // Sorted on load, so the list and the "Set" indices written later follow the collation order.
    std::vector<std::string> records = readScrambledRun(settings_, kValuePrefix);
    sortAccountRecords(records);
    records_ = std::move(records);
}

void AccountStore::SaveAccounts() {
    rewriteScrambledRun(settings_, kValuePrefix, records_);
}

std::optional<AccountLogin> AccountStore::findAccount(std::string_view accountName) const {
    const std::optional<std::size_t> index = lastRecordOf(accountName);
    if (!index)
        return std::nullopt;
    const std::string& record = records_[*index];
    return AccountLogin{
        GetAccountPart(kServerKey, record), GetAccountPart(kUserKey, record), savesPassword(record),
        passwords_.passwordOf(record, savesPassword(record), accountPasswordKey(accountName),
                              kAccountPasswordPart),
        connectionOf(record)};
}

std::optional<AccountToEdit> AccountStore::accountToModify(std::string_view accountName) const {
    const std::optional<std::size_t> index = lastRecordOf(accountName);
    if (!index)
        return std::nullopt;
    const std::string& record = records_[*index];
    const AccountConnection connection = connectionOf(record);
    // A first-layout record has port 0, which the dialog shows as 110.
    return AccountToEdit{{GetAccountPart(kDescriptionKey, record),
                          GetAccountPart(kServerKey, record), GetAccountPart(kUserKey, record),
                          savesPassword(record), connection.security,
                          connection.port ? connection.port : kPlainPort},
                         *index};
}

EditResult AccountStore::createAccount(const AccountInput& input) {
    return saveAccount(std::nullopt, input);
}

EditResult AccountStore::saveAccount(std::optional<std::size_t> editedIndex,
                                     const AccountInput& input) {
    // An out-of-range index is treated as creating an account, so no record is erased.
    if (editedIndex && *editedIndex >= records_.size())
        editedIndex.reset();
    const EditResult result = check(input, editedIndex);
    if (!result.done())
        return result;
    // Works on a copy, so a refusal or a failed write in commit leaves records_ untouched.
    std::vector<std::string> records = records_;
    std::optional<std::string> formerName;
    if (editedIndex) {
        formerName = GetAccountPart(kDescriptionKey, records[*editedIndex]);
        // The old record is removed and a fresh one appended. commit's sort puts it in place, so
        // the edited index is stale afterwards.
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(*editedIndex));
    }
    records.push_back(makeAccountRecord(input.description, input.server, input.user,
                                        input.savePassword, {input.security, input.port, false}));
    commit(std::move(records));
    // The new record has no password, and none may wait in the vault under either name: an
    // account of a name that was used before starts afresh.
    const std::string key = accountPasswordKey(input.description);
    // Dropped only after commit returns, so a failed write throws before any vault entry is lost.
    passwords_.drop(key);
    // Renaming "Shop" to "shop" yields the same key "pop3:SHOP", so only one drop happens.
    if (formerName && accountPasswordKey(*formerName) != key)
        passwords_.drop(accountPasswordKey(*formerName));
    return result;
}

void AccountStore::removeAccount(std::string_view accountName) {
    std::vector<std::string> records = records_;
    std::erase_if(records,
                  [accountName](const std::string& r) { return describes(r, accountName); });
    // When no record matched, nothing is written and the vault is left alone.
    if (records.size() == records_.size())
        return;
    commit(std::move(records));
    passwords_.drop(accountPasswordKey(accountName));
}

void AccountStore::confirmPlainText(std::string_view accountName) {
    edit([accountName](std::vector<std::string>& records) {
        for (std::string& record : records) {
            if (!describes(record, accountName))
                continue;
            AccountConnection connection = connectionOf(record);
            connection.plainTextConfirmed = true;
            // A first-layout record gains an empty password part and three connection parts here,
            // because the first layout cannot carry a confirmation.
            record = withConnection(record, connection);
        }
    });
}

bool AccountStore::RememberPassword(std::string_view accountName, std::string_view password) {
    const auto saves = [accountName](const std::string& record) {
        return describes(record, accountName) && savesPassword(record);
    };
    bool stored = false;
    // `stored` takes remember's answer whether or not the records changed and get written.
    edit([&](std::vector<std::string>& records) {
        stored = passwords_.remember(records, saves, accountPasswordKey(accountName), password,
                                     kAccountPasswordPart);
    });
    return stored;
}

void AccountStore::ForgetPassword(std::string_view accountName) {
    edit([&](std::vector<std::string>& records) {
        passwords_.forget(records, belongsTo(accountName), accountPasswordKey(accountName),
                          kAccountPasswordPart);
    });
}

void AccountStore::movePasswordToVault(std::string_view accountName) {
    edit([&](std::vector<std::string>& records) {
        passwords_.moveToVault(records, belongsTo(accountName), accountPasswordKey(accountName),
                               kAccountPasswordPart);
    });
}

std::optional<std::size_t> AccountStore::lastRecordOf(std::string_view accountName) const {
    // Walks backwards so the last matching record wins. `i-- > 0` stops after index 0 without
    // wrapping.
    for (std::size_t i = records_.size(); i-- > 0;) {
        if (describes(records_[i], accountName))
            return i;
    }
    return std::nullopt;
}

EditResult AccountStore::check(const AccountInput& input,
                               std::optional<std::size_t> ownIndex) const {
    using Outcome = EditResult::Outcome;
    // Every emptiness check runs before any separator check, so an empty server is reported before
    // a "|" in the description.
    const struct {
        const std::string& text;
        AccountField field;
    } fields[] = {{input.description, AccountField::Description},
                  {input.server, AccountField::Server},
                  {input.user, AccountField::User}};
    for (const auto& f : fields) {
        if (f.text.empty())
            return {Outcome::MissingDetails, f.field};
    }
    for (const auto& f : fields) {
        if (containsSeparator(f.text))
            return {Outcome::ContainsSeparator, f.field};
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        // `i != ownIndex` is true for every i when ownIndex is empty, so a new account is checked
        // against all records, while an edited one skips its own.
        if (i != ownIndex && describes(records_[i], input.description))
            return {Outcome::AlreadyExists, AccountField::Description};
    }
    return {};
}

void AccountStore::edit(const std::function<void(std::vector<std::string>&)>& change) {
    std::vector<std::string> records = records_;
    change(records);
    // Comparing first avoids a write, and a possible settings error, when the change did nothing.
    if (records != records_)
        commit(std::move(records));
}

void AccountStore::commit(std::vector<std::string> records) {
    // Sorted before the swap, so records_ always stays in collation order. After the swap,
    // `records` holds the previous list for restoring.
    sortAccountRecords(records);
    std::swap(records_, records);
    try {
        SaveAccounts();
    } catch (...) {
        // Puts the previous list back before rethrowing.
        std::swap(records_, records);
        throw;
    }
}

} // namespace pv::accounts
