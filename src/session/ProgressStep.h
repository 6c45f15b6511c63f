#pragma once

namespace pv::session {

// The progress image (1 to 10) for a percentage: 1 below 10 %, 2 below 20 %, ..., 10 from 90 %
// to 100 % inclusive. A percentage outside 0..100 (or not a number) keeps the current step.
int ProgressStep(int currentStep, double percent);

} // namespace pv::session
