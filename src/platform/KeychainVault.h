#pragma once

#include "platform/PasswordVault.h"

#include <chrono>
#include <memory>

namespace pv::platform {

// The desktop's Secret Service through QtKeychain: every password under the service name
// "Pruneview" and its own key. Each call waits for the keyring in a local event loop
// (LocalWait); a keyring that has not answered within the limit counts as failed.
class KeychainVault final : public PasswordVault {
public:
    // Long enough for the user to unlock the keyring at its own prompt.
    static constexpr std::chrono::seconds kDefaultLimit{30};

    explicit KeychainVault(std::chrono::milliseconds limit = kDefaultLimit) : limit_(limit) {}

    bool available() const override { return true; }
    VaultReply read(const std::string& key) override;
    VaultReply write(const std::string& key, const std::string& password) override;
    VaultReply remove(const std::string& key) override;

private:
    std::chrono::milliseconds limit_;
};

// Whether the session's D-Bus offers a Secret Service (org.freedesktop.secrets, as GNOME Keyring
// and recent KWallets do, or KWallet's own interface, which QtKeychain prefers on KDE), running or
// ready to be started. Asks the bus only: the keyring itself is not touched, so nothing prompts
// at start-up.
bool secretServiceOffered();

// The vault for this run, chosen once at start-up: the Secret Service where the desktop offers
// one, else none (passwords stay scrambled in the settings).
std::unique_ptr<PasswordVault> openPasswordVault();

} // namespace pv::platform
