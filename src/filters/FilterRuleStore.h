#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pv::platform {
class SettingsStore;
}

namespace pv::filters {

// The value name of the rule at a position; names compare without regard to case, so start-up
// may read the same values as "Rule" + n.
inline constexpr std::string_view RuleValuePrefix = "RULE";

// The program's filter rules, in stored order, and their place in the settings: one value per
// rule, "RULE0", "RULE1", ... up to the first missing or empty number.
class FilterRuleStore {
public:
    explicit FilterRuleStore(platform::SettingsStore& settings) : settings_(settings) {}

    // The rules the session tests every header against. Never sorted.
    const std::vector<std::string>& FilterRules() const { return rules_; }

    // Reads the stored run; the texts are not checked (the matcher skips what cannot be resolved).
    void LoadFilterRules();

    // Rewrites the whole run in one atomic change, then makes the list the program's rules. When
    // the change cannot be saved (platform::SettingsError, or std::invalid_argument for an empty
    // record) it throws and both the rules and the stored values stay as they were.
    void SaveFilterRules(const std::vector<std::string>& workList);

private:
    platform::SettingsStore& settings_;
    std::vector<std::string> rules_;
};

} // namespace pv::filters
