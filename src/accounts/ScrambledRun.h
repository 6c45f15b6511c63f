#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pv::platform {
class SettingsStore;
}

namespace pv::accounts {

// A list of records kept in the settings as the run prefix+"0", prefix+"1", ... in list order,
// each scrambled with kRecordSeed (accounts under "Set", SMTP servers under "SMTP").
std::vector<std::string> readScrambledRun(const platform::SettingsStore& settings,
                                          std::string_view prefix);
// Rewrites the whole run in one atomic change. When it cannot be saved (platform::SettingsError)
// the stored run is as it was.
void rewriteScrambledRun(platform::SettingsStore& settings, std::string_view prefix,
                         const std::vector<std::string>& records);

} // namespace pv::accounts
