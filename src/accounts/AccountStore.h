#pragma once

#include "accounts/AccountRecord.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::platform {
class SettingsStore;
}

namespace pv::accounts {

// What the account dialog holds.
struct AccountInput {
    std::string description;
    std::string server;
    std::string user;
    bool savePassword = false;
    // Unset, as a record of the first layout: no encryption on the standard port. The dialog
    // offers SSL/TLS for a new account.
    platform::Security security = platform::Security::None;
    std::uint16_t port = kPlainPort;
};

enum class AccountField { Description, Server, User };

// Why the store refused a dialog's account, and the field the dialog puts the focus on.
struct EditResult {
    enum class Outcome { Done, MissingDetails, AlreadyExists, ContainsSeparator };
    Outcome outcome = Outcome::Done;
    AccountField field = AccountField::Description;

    bool done() const { return outcome == Outcome::Done; }
};

// What a connection with a stored account uses.
struct AccountLogin {
    std::string server;
    std::string user;
    bool savePassword = false;
    std::string storedPassword; // empty: ask for it
    AccountConnection connection;
};

// The account that Modify puts into the dialog, and where its record stands in the list.
struct AccountToEdit {
    AccountInput input;
    std::size_t index = 0;
};

// The user's POP3 accounts: the sorted list of records, kept in the settings as the values
// "Set0", "Set1", ... holding the scrambled records in list order. Every change is written at
// once, the whole run in one atomic step; when writing fails (platform::SettingsError) the list
// stays as it was, so what is shown never differs from what is stored. Remembered passwords live
// where `passwords` keeps them: in the password vault, or in the records.
class AccountStore {
public:
    explicit AccountStore(
        platform::SettingsStore& settings,
        const RememberedPasswords& passwords = RememberedPasswords::inRecordsOnly());

    // Replaces the list with the stored accounts, sorted.
    void LoadAccounts();
    void SaveAccounts();

    const std::vector<std::string>& AccountList() const { return records_; }

    // The account a connection uses; the description compares without regard to case and, should
    // several records match, the last one wins. Its stored password is the one its record carries,
    // else the vault's.
    std::optional<AccountLogin> findAccount(std::string_view accountName) const;
    std::optional<AccountToEdit> accountToModify(std::string_view accountName) const;

    // Adds the account (description upper-cased). Refused, with nothing changed, when a field is
    // empty, holds "|" (the record could not carry it) or the description is taken.
    EditResult createAccount(const AccountInput& input);
    // Replaces the record at the edited index (from accountToModify) by one built from the input
    // alone, so a stored password is dropped (from the vault too). The account may keep its own
    // description.
    EditResult saveAccount(std::optional<std::size_t> editedIndex, const AccountInput& input);
    // Removes every record of the account, and its password from the vault.
    void removeAccount(std::string_view accountName);
    // The user agreed once that this account's password travels unencrypted; stored with every
    // record of the account until the account is saved from the dialog again.
    void confirmPlainText(std::string_view accountName);

    // After a login with a password typed at the prompt: stores it for every record of the
    // account whose save-password setting is on, in the vault or else in those records. A password
    // holding "|" is not stored (a record could not carry it); it is then asked for again next
    // time. Returns whether it was stored.
    bool RememberPassword(std::string_view accountName, std::string_view password);
    // After a refused login with the stored password: removes it from the vault and exactly the
    // password part of every record of the account, so that the next connection asks for it.
    void ForgetPassword(std::string_view accountName);
    // After a login with the stored password: a password that the account's record still carries
    // moves into the vault, and the record loses it.
    void movePasswordToVault(std::string_view accountName);

private:
    std::optional<std::size_t> lastRecordOf(std::string_view accountName) const;
    EditResult check(const AccountInput& input, std::optional<std::size_t> ownIndex) const;
    // Changes a copy of the records and commits it when anything changed.
    void edit(const std::function<void(std::vector<std::string>&)>& change);
    // Sorts and writes the records, and takes them as the list once they are stored.
    void commit(std::vector<std::string> records);

    platform::SettingsStore& settings_;
    const RememberedPasswords& passwords_;
    std::vector<std::string> records_;
};

} // namespace pv::accounts
