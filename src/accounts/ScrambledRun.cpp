/*
 * Reads and writes a settings run of records. Each is unscrambled on read and scrambled on write
 * with kRecordSeed, so callers see plain records in stored order.
 */
#include "accounts/ScrambledRun.h"

#include "accounts/Scrambling.h"
#include "platform/SettingsStore.h"

namespace pv::accounts {

std::vector<std::string> readScrambledRun(const platform::SettingsStore& settings,
                                          std::string_view prefix) {
    std::vector<std::string> records;
    for (const std::string& stored : settings.readRun(prefix))
        records.push_back(UnscrambleText(stored, kRecordSeed));
    return records;
}

void rewriteScrambledRun(platform::SettingsStore& settings, std::string_view prefix,
                         const std::vector<std::string>& records) {
    std::vector<std::string> scrambled;
    scrambled.reserve(records.size());
    // All records are scrambled before the one rewriteRun call, which replaces the run as a whole.
    for (const std::string& record : records)
        scrambled.push_back(ScrambleText(record, kRecordSeed));
    settings.rewriteRun(prefix, scrambled);
}

} // namespace pv::accounts
