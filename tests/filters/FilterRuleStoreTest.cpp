/*
 * Checks that FilterRuleStore keeps filter rules as a numbered run of settings values named RULE0,
 * RULE1 and so on, in a Pruneview.conf file inside a temporary directory. Each test writes through
 * the fixture's settings_ and store_. It then compares the store's in-memory list with what a
 * fresh SettingsStore and FilterRuleStore load from the same file, so a change that lives only in
 * memory is caught. The cases cover how a run ends at a gap or an empty value, names in any case,
 * the removal of old values, and a failed or refused save leaving both copies unchanged.
 */
#include "filters/FilterRuleStore.h"

#include "platform/SettingsFile.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pv::filters {
namespace {

using Rules = std::vector<std::string>;

class FilterRuleStoreTest : public testing::Test {
protected:
    std::filesystem::path file() const {
        return std::filesystem::path(dir_.path().toStdString()) / "Pruneview.conf";
    }

    // What the next start of the program would read.
    Rules loadedAfterRestart() const {
        // A second SettingsStore on the same path, so the result comes from the file and not from
        // the memory of settings_ or store_.
        platform::SettingsStore settings(file());
        FilterRuleStore store(settings);
        store.LoadFilterRules();
        return store.FilterRules();
    }

    // Declared before settings_ and store_ because members are built in declaration order:
    // settings_ calls file(), which needs dir_'s path, and store_ is built over settings_.
    QTemporaryDir dir_;
    platform::SettingsStore settings_{file()};
    FilterRuleStore store_{settings_};
};

TEST_F(FilterRuleStoreTest, NothingStoredLoadsNoRules) {
    store_.LoadFilterRules();
    EXPECT_TRUE(store_.FilterRules().empty());
}

TEST_F(FilterRuleStoreTest, SavedRulesComeBackWholeAndInOrder) {
    // The list holds a parameter with its own |, two rules with the same name and a parameter with
    // blanks around it, and all of them must come back unchanged.
    const Rules rules{"Newsletter|0|2|[News]", "bar|0|0|a|b", "same|1|1|x", "same|2|3| y "};
    store_.SaveFilterRules(rules);
    EXPECT_EQ(store_.FilterRules(), rules);
    EXPECT_EQ(loadedAfterRestart(), rules);
    // The second rule is stored under RULE1, so values are numbered from 0 in list order.
    EXPECT_EQ(settings_.read("RULE1"), "bar|0|0|a|b");
}

TEST_F(FilterRuleStoreTest, ValuesWrittenAsRuleInAnyCaseAreTheSameValues) {
    settings_.write("rule0", "a|0|0|x");
    settings_.write("Rule1", "b|0|0|y");
    store_.LoadFilterRules();
    // rule0 and Rule1 are read as the first two values of the run, whatever the case of their
    // names.
    EXPECT_EQ(store_.FilterRules(), (Rules{"a|0|0|x", "b|0|0|y"}));

    // After one rule is saved, neither the old rule0 nor the old Rule1 may be read back as a
    // second rule.
    store_.SaveFilterRules({"c|0|0|z"});
    EXPECT_EQ(loadedAfterRestart(), Rules{"c|0|0|z"});
}

TEST_F(FilterRuleStoreTest, AGapEndsTheRunAndAStrayValueNeverJoinsIt) {
    settings_.write("RULE0", "a|0|0|x");
    settings_.write("RULE1", "b|0|0|y");
    settings_.write("RULE3", "stray|0|0|z");
    // RULE2 is missing, so loading stops after RULE1 and RULE3 is left out.
    store_.LoadFilterRules();
    EXPECT_EQ(store_.FilterRules(), (Rules{"a|0|0|x", "b|0|0|y"}));

    // Three rules fill the gap at 2; the old value 3 must not come back as a fourth rule.
    const Rules three{"a|0|0|x", "b|0|0|y", "c|0|0|w"};
    store_.SaveFilterRules(three);
    EXPECT_EQ(loadedAfterRestart(), three);
}

TEST_F(FilterRuleStoreTest, AnEmptyValueEndsTheRun) {
    settings_.write("RULE0", "a|0|0|x");
    // An empty value stops the run like a missing one, so RULE2 is never read even though it holds
    // a rule.
    settings_.write("RULE1", "");
    settings_.write("RULE2", "c|0|0|z");
    store_.LoadFilterRules();
    EXPECT_EQ(store_.FilterRules(), Rules{"a|0|0|x"});
}

TEST_F(FilterRuleStoreTest, SavingAnEmptyListRemovesEveryValue) {
    store_.SaveFilterRules({"a|0|0|x", "b|0|0|y", "c|0|0|z"});
    store_.SaveFilterRules({});
    EXPECT_TRUE(store_.FilterRules().empty());
    // Each name of the earlier three-value run must be gone from the settings, not just set to an
    // empty value.
    for (const char* name : {"RULE0", "RULE1", "RULE2"})
        EXPECT_FALSE(settings_.find(name)) << name;
    EXPECT_TRUE(loadedAfterRestart().empty());
}

TEST_F(FilterRuleStoreTest, AFailedSaveKeepsTheOldRulesEverywhere) {
    const Rules old{"a|0|0|x", "b|0|0|y"};
    store_.SaveFilterRules(old);

    // Settings writes fail with ENOSPC until the call with 0, so the reset follows the throw check
    // directly and later steps write normally.
    platform::settings_file::failWritesForTesting(ENOSPC);
    EXPECT_THROW(store_.SaveFilterRules({"new|0|0|z"}), platform::SettingsError);
    platform::settings_file::failWritesForTesting(0);

    EXPECT_EQ(store_.FilterRules(), old);
    EXPECT_EQ(loadedAfterRestart(), old);
}

TEST_F(FilterRuleStoreTest, AnEmptyRecordIsRefusedBeforeAnythingChanges) {
    const Rules old{"a|0|0|x"};
    store_.SaveFilterRules(old);
    // The empty record sits in the middle, so the whole list must be refused with invalid_argument
    // before b is stored anywhere.
    EXPECT_THROW(store_.SaveFilterRules({"b|0|0|y", "", "c|0|0|z"}), std::invalid_argument);
    EXPECT_EQ(store_.FilterRules(), old);
    EXPECT_EQ(loadedAfterRestart(), old);
}

} // namespace
} // namespace pv::filters
