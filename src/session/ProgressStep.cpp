/*
 * Maps a percentage to step percent/10 + 1, capped at 10; NaN fails both comparisons and keeps the
 * step.
 */
#include "session/ProgressStep.h"

#include <algorithm>

namespace pv::session {

int ProgressStep(int currentStep, double percent) {
    if (!(percent >= 0.0 && percent <= 100.0))
        return currentStep;
    return std::min(static_cast<int>(percent / 10.0) + 1, 10);
}

} // namespace pv::session
