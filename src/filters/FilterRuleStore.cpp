#include "filters/FilterRuleStore.h"

#include "platform/SettingsStore.h"

namespace pv::filters {

void FilterRuleStore::LoadFilterRules() {
    rules_ = settings_.readRun("Rule");
}

void FilterRuleStore::SaveFilterRules(const std::vector<std::string>& workList) {
    // Stored first: a failed write must not leave the program filtering with rules it never kept.
    settings_.rewriteRun(RuleValuePrefix, workList);
    rules_ = workList;
}

} // namespace pv::filters
