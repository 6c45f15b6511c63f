/*
 * Checks that runCommand finds a name in a CommandRow table by exact, case-sensitive match, runs
 * only the first matching row's action on the given state, and reports whether any row matched.
 * kRows repeats "btn_first", so its later, shadowed row must never run.
 */
#include "platform/gui/CommandTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pv::platform::gui {
namespace {

struct Log {
    std::vector<std::string> ran;
};

constexpr CommandRow<Log> kRows[] = {
    {"btn_first", [](Log& log) { log.ran.push_back("first"); }},
    {"btn_second", [](Log& log) { log.ran.push_back("second"); }},
    {"btn_first", [](Log& log) { log.ran.push_back("shadowed"); }},
};

TEST(CommandTable, RunsTheFirstRowOfExactlyThatName) {
    const struct {
        const char* name;
        bool found;
        std::vector<std::string> ran;
    } cases[] = {
        {"btn_second", true, {"second"}},
        {"btn_first", true, {"first"}},
        {"BTN_FIRST", false, {}},
        {"btn_firs", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Log per case, so ran shows only this call's effect, and stays empty when no row
        // matches.
        Log log;
        EXPECT_EQ(runCommand<Log>(kRows, log, c.name), c.found);
        EXPECT_EQ(log.ran, c.ran);
    }
}

} // namespace
} // namespace pv::platform::gui
