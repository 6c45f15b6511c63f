#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Sockets and timers need an application object even where no window is shown.
int main(int argc, char** argv) {
    pv::test::setUpTestEnvironment();
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
