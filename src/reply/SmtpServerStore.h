#pragma once

#include "reply/SmtpServerRecord.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::platform {
class SettingsStore;
}

namespace pv::reply {

enum class SmtpField { Description, Server, FullName, Address, User, Port };

// What became of a change from the settings window, and the field the window puts the focus on.
struct SmtpEditResult {
    enum class Outcome {
        Done,
        MissingDescription,
        MissingServer,
        InvalidAddress,
        InvalidPort,       // no number from 1 to 65535
        ContainsSeparator, // the record could not carry "|"
        AlreadyExists,     // Add only: the description is taken
        NoSuchServer,      // Modify only: no record has the description; nothing changed
    };
    Outcome outcome = Outcome::Done;
    SmtpField field = SmtpField::Description;

    bool done() const { return outcome == Outcome::Done; }
};

// The user's outgoing servers: the list of records SmtpServerList, kept in the settings as the
// values "SMTP0", "SMTP1", ... holding the scrambled records in list order (the accounts' seed).
// Every change is written at once, the whole run in one atomic step; when writing fails
// (platform::SettingsError) the list stays as it was. Remembered passwords live where `passwords`
// keeps them: in the password vault, or in the records.
class SmtpServerStore {
public:
    explicit SmtpServerStore(platform::SettingsStore& settings,
                             const accounts::RememberedPasswords& passwords =
                                 accounts::RememberedPasswords::inRecordsOnly());

    // Replaces the list with the stored servers, in their stored order.
    void LoadSmtpServers();
    void SaveSmtpServers();

    const std::vector<std::string>& SmtpServerList() const { return records_; }
    // Reply is possible only with a server to send through.
    bool hasServers() const { return !records_.empty(); }

    // Ascending by the whole record text, in the accounts' order. In memory only: the stored run
    // follows with the next change.
    void sortServers();

    // Checks the input (description, server, address, port, "|", then whether the description
    // is taken), appends its record, sorts and saves. Refused with nothing changed.
    SmtpEditResult addServer(const SmtpServerInput& input);
    // Checks the input as Add does, but a description may become one that another server has.
    // The last record of the description is replaced by the input's (without a remembered
    // password, also in the vault), then the list is sorted and saved.
    SmtpEditResult modifyServer(std::string_view description, const SmtpServerInput& input);
    // Removes every record of the description, and its password from the vault, and saves.
    void removeServer(std::string_view description);

    // The remembered password of a record: the one it carries, else the vault's where the record
    // saves its password. Empty when there is none: the password window asks for it.
    std::string rememberedPassword(std::string_view record) const;
    // After the server took a password typed at the password window: stores it for every record
    // of the description whose password is to be saved, in the vault or else in those records. A
    // password holding "|" is not stored (a record could not carry it); it is asked for again
    // next time. Returns whether it was stored.
    bool RememberPassword(std::string_view description, std::string_view password);
    // After the server refused the remembered password: removes it from the vault and empties the
    // password part of every record of the description, so that the next send asks for it.
    void ForgetPassword(std::string_view description);
    // After the server took the remembered password: one that the server's record still carries
    // moves into the vault, and the record loses it.
    void movePasswordToVault(std::string_view description);

private:
    // Changes a copy of the records and commits it when anything changed.
    void edit(const std::function<void(std::vector<std::string>&)>& change);
    // Writes the records and takes them as the list once they are stored.
    void commit(std::vector<std::string> records);

    platform::SettingsStore& settings_;
    const accounts::RememberedPasswords& passwords_;
    std::vector<std::string> records_;
};

} // namespace pv::reply
