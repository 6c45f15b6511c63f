#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

// Which running copy of the program may run on a settings folder.
namespace pv::platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Asks from another thread while this one runs the events that the first copy answers from.
bool askWhileServing(const SingleInstance& later) {
    auto asked =
        std::async(std::launch::async, [&later] { return later.askFirstToRaise(seconds(10)); });
    while (asked.wait_for(milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return asked.get();
}

// Counts the raise requests that reach a first copy.
struct RaiseCounter {
    explicit RaiseCounter(SingleInstance& first) {
        QObject::connect(&first, &SingleInstance::raiseRequested, [this] { ++raised; });
    }
    int raised = 0;
};

struct FolderCase {
    const char* name;
    std::string folderName;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class SingleInstanceFolders : public ::testing::TestWithParam<FolderCase> {
protected:
    fs::path folder() const {
        return fs::path(temporary_.path().toStdString()) / GetParam().folderName;
    }

private:
    QTemporaryDir temporary_;
};

TEST_P(SingleInstanceFolders, LaterCopyRaisesTheFirstAndTakesOverWhenItEnds) {
    auto first = std::make_unique<SingleInstance>(folder());
    ASSERT_TRUE(first->isFirst());
    RaiseCounter counter(*first);

    const SingleInstance later(folder());
    EXPECT_FALSE(later.isFirst());
    EXPECT_TRUE(askWhileServing(later));
    EXPECT_EQ(counter.raised, 1);

    first.reset();
    SingleInstance next(folder());
    EXPECT_TRUE(next.isFirst());
    RaiseCounter nextCounter(next);
    EXPECT_TRUE(askWhileServing(SingleInstance(folder())));
    EXPECT_EQ(nextCounter.raised, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleInstanceFolders,
                         ::testing::Values(FolderCase{"folder_to_create", "Tarnhold"},
                                           // Its socket path would not fit a socket address.
                                           FolderCase{"folder_too_deep_for_a_socket",
                                                      std::string(120, 'd')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingleInstance, FirstCopyThatDoesNotAnswerIsNotRunBeside) {
    QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    {
        // Its events never run while the later copy waits: as if it hung.
        const SingleInstance first(folder);
        ASSERT_TRUE(first.isFirst());
        const SingleInstance later(folder);
        EXPECT_FALSE(later.isFirst());
        EXPECT_FALSE(later.askFirstToRaise(milliseconds(300)));
    }
    // The lock is held by someone who does not listen at all.
    QLockFile foreign(QString::fromStdString((folder / "Pruneview.running").string()));
    ASSERT_TRUE(foreign.tryLock(0));
    const SingleInstance later(folder);
    EXPECT_FALSE(later.isFirst());
    EXPECT_FALSE(later.askFirstToRaise(milliseconds(300)));
}

TEST(SingleInstance, FolderThatCannotBeMadeThrows) {
    QTemporaryDir temporary;
    const fs::path file = fs::path(temporary.path().toStdString()) / "file";
    std::ofstream(file) << "not a folder";
    EXPECT_THROW(SingleInstance(file / "Tarnhold"), std::runtime_error);
}

// Run by the test below as a copy that dies holding the lock; does nothing on its own.
TEST(SingleInstanceChild, HoldsTheLockUntilKilled) {
    const char* folder = std::getenv("PV_SINGLE_INSTANCE_CHILD_FOLDER");
    if (!folder)
        GTEST_SKIP() << "only run as a child of SingleInstance.CopyThatDiedDoesNotBlock";
    const SingleInstance first(folder);
    std::cout << (first.isFirst() ? "first" : "refused") << std::endl;
    // Until the parent kills this process (or ends, closing the input).
    std::string ignored;
    std::getline(std::cin, ignored);
}

// The child's word among the test runner's own lines; empty when it ended without one.
QByteArray standingOf(QProcess& child) {
    for (;;) {
        while (!child.canReadLine())
            if (!child.waitForReadyRead(60000))
                return {};
        const QByteArray line = child.readLine().trimmed();
        if (line == "first" || line == "refused")
            return line;
    }
}

TEST(SingleInstance, CopyThatDiedDoesNotBlock) {
    QTemporaryDir temporary;
    const fs::path folder = fs::path(temporary.path().toStdString()) / "Tarnhold";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PV_SINGLE_INSTANCE_CHILD_FOLDER", QString::fromStdString(folder.string()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SingleInstanceChild.HoldsTheLockUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(60000)) << child.errorString().toStdString();
    ASSERT_EQ(standingOf(child), "first") << child.readAllStandardError().toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000));
    // What the dead copy left behind.
    EXPECT_TRUE(fs::exists(folder / "Pruneview.running"));
    EXPECT_TRUE(fs::exists(folder / "Pruneview.socket"));

    SingleInstance next(folder);
    EXPECT_TRUE(next.isFirst());
    RaiseCounter counter(next);
    EXPECT_TRUE(askWhileServing(SingleInstance(folder)));
    EXPECT_EQ(counter.raised, 1);
}

} // namespace
} // namespace pv::platform
