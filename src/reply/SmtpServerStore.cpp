/*
 * Keeps the outgoing server records in memory and mirrors every change into the settings run named
 * by kValuePrefix. Add, Modify, Remove and the password methods build a changed copy of records_
 * and hand it to commit, which writes the run first and only then takes the copy as the list. Add
 * and Modify run the shared input checks before any copy is made. After committing, Add, Modify
 * and Remove drop the password kept under the description's key. The password methods go through
 * edit, which skips the write when the RememberedPasswords call left the copy equal to records_.
 */
#include "reply/SmtpServerStore.h"

#include "accounts/AccountOrder.h"
#include "accounts/ScrambledRun.h"

#include <algorithm>

namespace pv::reply {
namespace {

// Load, Save and commit all pass this prefix, so they read and write the same run.
constexpr std::string_view kValuePrefix = "SMTP";

// Adapts describesServer to the predicate RememberedPasswords takes, selecting each record of the
// description. The lambda holds the string_view, so the predicate is only valid while that
// description is. ForgetPassword and movePasswordToVault use it only inside their edit call.
accounts::RememberedPasswords::Belongs ofServer(std::string_view description) {
    return
        [description](const std::string& record) { return describesServer(record, description); };
}

// The checks that Add and Modify share, in their order: description, server name, address, port,
// and no "|" in any field.
SmtpEditResult checkSmtpInput(const SmtpServerInput& input) {
    using Outcome = SmtpEditResult::Outcome;
    // The first failing check wins. An input missing both description and server reports only
    // MissingDescription.
    if (input.description.empty())
        return {Outcome::MissingDescription, SmtpField::Description};
    if (input.server.empty())
        return {Outcome::MissingServer, SmtpField::Server};
    if (!isAcceptedAddress(input.address))
        return {Outcome::InvalidAddress, SmtpField::Address};
    // Only zero is refused here; any other port value passes.
    if (input.connection.port == 0)
        return {Outcome::InvalidPort, SmtpField::Port};
    // The separator test runs last, in this field order. A "|" in both server and user reports
    // Server. The port is not in the table, since it is a number.
    const struct {
        const std::string& text;
        SmtpField field;
    } fields[] = {{input.description, SmtpField::Description},
                  {input.server, SmtpField::Server},
                  {input.fullName, SmtpField::FullName},
                  {input.address, SmtpField::Address},
                  {input.user, SmtpField::User}};
    for (const auto& f : fields) {
        if (accounts::containsSeparator(f.text))
            return {Outcome::ContainsSeparator, f.field};
    }
    // The default result is Done, with the Description field.
    return {};
}

} // namespace

// Only references are kept, so the settings store and the password keeper must outlive this
// object.
SmtpServerStore::SmtpServerStore(platform::SettingsStore& settings,
                                 const accounts::RememberedPasswords& passwords)
    : settings_(settings), passwords_(passwords) {}

// The stored order is kept as is; sorting is the separate sortServers step.
void SmtpServerStore::LoadSmtpServers() {
    records_ = accounts::readScrambledRun(settings_, kValuePrefix);
}

// Writes records_ as they are, including an order that sortServers changed only in memory.
void SmtpServerStore::SaveSmtpServers() {
    accounts::rewriteScrambledRun(settings_, kValuePrefix, records_);
}

void SmtpServerStore::sortServers() {
    accounts::sortAccountRecords(records_);
}

SmtpEditResult SmtpServerStore::addServer(const SmtpServerInput& input) {
    const SmtpEditResult result = checkSmtpInput(input);
    if (!result.done())
        return result;
    // The duplicate test comes after the input checks, so a taken description is reported only for
    // otherwise valid input.
    if (std::any_of(records_.begin(), records_.end(), [&input](const std::string& record) {
            return describesServer(record, input.description);
        }))
        return {SmtpEditResult::Outcome::AlreadyExists, SmtpField::Description};
    // The change is made on a copy, so a commit that throws leaves records_ as it was.
    std::vector<std::string> records = records_;
    records.push_back(makeSmtpRecord(input));
    accounts::sortAccountRecords(records);
    commit(std::move(records));
    // A server of a name that was used before starts without a password.
    passwords_.drop(serverPasswordKey(input.description));
    return result;
}

SmtpEditResult SmtpServerStore::modifyServer(std::string_view description,
                                             const SmtpServerInput& input) {
    const SmtpEditResult result = checkSmtpInput(input);
    if (!result.done())
        return result;
    // Searching from the back finds the last record of the description, which is the one replaced
    // when several share it.
    const auto last =
        std::find_if(records_.rbegin(), records_.rend(), [description](const std::string& record) {
            return describesServer(record, description);
        });
    if (last == records_.rend())
        return {SmtpEditResult::Outcome::NoSuchServer, SmtpField::Description};
    // base() of a reverse iterator points one past the record it names, hence the minus one. For a
    // match at the last of three records, base() is end(), the distance is 3 and the index is 2.
    const auto index = std::distance(records_.begin(), last.base()) - 1;
    std::vector<std::string> records = records_;
    records.erase(records.begin() + index);
    records.push_back(makeSmtpRecord(input));
    accounts::sortAccountRecords(records);
    commit(std::move(records));
    // The new record has no password, and none may wait in the vault under either name.
    const std::string key = serverPasswordKey(input.description);
    passwords_.drop(key);
    // A rename drops the keys of both descriptions; an unchanged description drops its one key
    // once.
    if (serverPasswordKey(description) != key)
        passwords_.drop(serverPasswordKey(description));
    return result;
}

// Nothing is checked. An unknown description still rewrites the unchanged run and drops its key.
void SmtpServerStore::removeServer(std::string_view description) {
    std::vector<std::string> records = records_;
    std::erase_if(records, [description](const std::string& record) {
        return describesServer(record, description);
    });
    commit(std::move(records));
    passwords_.drop(serverPasswordKey(description));
}

std::string SmtpServerStore::rememberedPassword(std::string_view record) const {
    // The vault key comes from the record's own description part, so it is the same key that Add,
    // Modify and Remove drop.
    return passwords_.passwordOf(record, connectionOf(record).savePassword,
                                 serverPasswordKey(GetSmtpPart(kDescriptionKey, record)),
                                 kSmtpPasswordPart);
}

bool SmtpServerStore::RememberPassword(std::string_view description, std::string_view password) {
    const auto saves = [description](const std::string& record) {
        return describesServer(record, description) && connectionOf(record).savePassword;
    };
    // stored is set only inside the callback, so it carries remember's result. edit writes the run
    // only if remember changed the copied records.
    bool stored = false;
    edit([&](std::vector<std::string>& records) {
        stored = passwords_.remember(records, saves, serverPasswordKey(description), password,
                                     kSmtpPasswordPart);
    });
    return stored;
}

void SmtpServerStore::ForgetPassword(std::string_view description) {
    edit([&](std::vector<std::string>& records) {
        passwords_.forget(records, ofServer(description), serverPasswordKey(description),
                          kSmtpPasswordPart);
    });
}

void SmtpServerStore::movePasswordToVault(std::string_view description) {
    edit([&](std::vector<std::string>& records) {
        passwords_.moveToVault(records, ofServer(description), serverPasswordKey(description),
                               kSmtpPasswordPart);
    });
}

// The whole vector is compared, so a change that leaves every record text equal costs no write.
void SmtpServerStore::edit(const std::function<void(std::vector<std::string>&)>& change) {
    std::vector<std::string> records = records_;
    change(records);
    if (records != records_)
        commit(std::move(records));
}

void SmtpServerStore::commit(std::vector<std::string> records) {
    // The write comes before the assignment. If it throws, records_ keeps the old list, and the
    // caller's later password drops do not run.
    accounts::rewriteScrambledRun(settings_, kValuePrefix, records);
    records_ = std::move(records);
}

} // namespace pv::reply
