#pragma once

#include <cstdlib>

namespace pv::test {

// Every test finds the sources and the build through the environment, and windows stay offscreen;
// set here so that a test binary run by hand behaves as it does under ctest.
inline void setUpTestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("PV_SOURCE_DIR", PV_TEST_SOURCE_DIR, 0);
    setenv("PV_BINARY_DIR", PV_TEST_BINARY_DIR, 0);
}

} // namespace pv::test
