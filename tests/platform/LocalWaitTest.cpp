#include "platform/LocalWait.h"

#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

namespace pv::platform {
namespace {

using namespace std::chrono_literals;

// A limit that a job answering from the event loop never reaches; it only ends a broken test.
constexpr auto kGenerous = 60s;

TEST(LocalWait, AJobThatAnswersFromTheEventLoopHasFinished) {
    LocalWait wait(kGenerous);
    QTimer::singleShot(0, &wait, [&wait] { wait.finish(); });
    EXPECT_TRUE(wait.run());
}

TEST(LocalWait, AJobThatAnsweredAtOnceIsNotWaitedFor) {
    LocalWait wait(kGenerous);
    bool waited = false;
    QTimer::singleShot(0, &wait, [&waited] { waited = true; });
    wait.finish(); // a job that reports its end from inside its start
    EXPECT_TRUE(wait.run());
    EXPECT_FALSE(waited) << "the loop ran although the job had answered";
}

TEST(LocalWait, AJobThatNeverAnswersEndsTheWaitAtTheLimit) {
    LocalWait wait(1ms);
    EXPECT_FALSE(wait.run());
}

TEST(LocalWait, AnAnswerAfterTheWaitReachesNobody) {
    QObject job;
    bool reached = false;
    {
        LocalWait wait(1ms);
        QObject::connect(&job, &QObject::objectNameChanged, &wait, [&] {
            reached = true;
            wait.finish();
        });
        EXPECT_FALSE(wait.run());
    }
    job.setObjectName("finished late");
    EXPECT_FALSE(reached);
}

} // namespace
} // namespace pv::platform
