#pragma once

#include "accounts/RememberedPasswords.h"
#include "lang/Language.h"

#include <string>

namespace pv::app {

// The log line for something the keyring did not do: what became of the password, the entry's
// key and the keyring's reason.
std::string keyringLogLine(lang::Language language, const accounts::VaultTrouble& trouble);

} // namespace pv::app
