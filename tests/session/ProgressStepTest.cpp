/*
 * Checks that ProgressStep maps a percentage to one of ten steps, a tenth plus one, so 9.99 gives
 * 1, 33.3 gives 4 and 100 caps at 10, while values below 0, above 100 or NaN keep the current
 * step.
 */
#include "session/ProgressStep.h"

#include <gtest/gtest.h>
#include <limits>

namespace pv::session {
namespace {

struct StepCase {
    int current;
    double percent;
    int expected;
};

const StepCase kStepCases[] = {
    {5, 0.0, 1},
    {5, 9.99, 1},
    {5, 10.0, 2},
    {5, 33.3, 4},
    {5, 89.9, 9},
    {5, 90.0, 10},
    {5, 100.0, 10},
    {3, 101.0, 3},
    {7, -1.0, 7},
    {7, -0.01, 7},
    {4, std::numeric_limits<double>::quiet_NaN(), 4},
};

TEST(ProgressStep, MapsPercentagesToTenSteps) {
    for (const StepCase& c : kStepCases)
        EXPECT_EQ(ProgressStep(c.current, c.percent), c.expected)
            << "from step " << c.current << " at " << c.percent << " %";
}

} // namespace
} // namespace pv::session
