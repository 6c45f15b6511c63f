// The built program started more than once for one user, each start a process of its own.

#include "accounts/AccountRecord.h"
#include "accounts/AccountStore.h"
#include "filters/FilterRuleStore.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>

namespace pv::test {
namespace {

namespace fs = std::filesystem;

// Every wait of the test, in milliseconds as the Qt calls and askFirstToRaise take it: one minute
// for each start, end, lock poll and raise request.
constexpr int processWait = 60000;
const std::vector<std::string> storedRules = {"Newsletter|0|2|[News]"};

// Each test gets a fresh temporary home, which start() passes to every copy as HOME and, with
// config below it, as XDG_CONFIG_HOME, so all copies share one settings folder.
class RunningCopies : public ::testing::Test {
protected:
    fs::path settingsFolder() const {
        return fs::path(home_.path().toStdString()) / "config" / "Tarnhold";
    }
    fs::path settingsFile() const { return settingsFolder() / "Pruneview.conf"; }

    // Read in binary so that any rewrite of the file shows as a difference; a missing file reads
    // as empty.
    std::string settingsBytes() const {
        std::ifstream in(settingsFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // An account with a remembered password and a filter rule, as a user has them.
    void seedSettings() const {
        platform::SettingsStore settings(settingsFile());
        accounts::AccountStore accounts(settings);
        // The account is created as "home", yet its password is remembered under "HOME", the name
        // expectSeededSettings expects. An ASSERT here returns only from this helper, hence the
        // ASSERT_NO_FATAL_FAILURE around the call.
        ASSERT_TRUE(accounts.createAccount({"home", "pop.example.org", "bob", true}).done());
        ASSERT_TRUE(accounts.RememberPassword("HOME", "secret"));
        filters::FilterRuleStore rules(settings);
        rules.SaveFilterRules(storedRules);
    }

    void expectSeededSettings() const {
        platform::SettingsStore settings(settingsFile());
        accounts::AccountStore accounts(settings);
        accounts.LoadAccounts();
        EXPECT_EQ(
            accounts.AccountList(),
            std::vector<std::string>{accounts::withPassword(
                accounts::makeAccountRecord("HOME", "pop.example.org", "bob", true), "secret")});
        filters::FilterRuleStore rules(settings);
        rules.LoadFilterRules();
        EXPECT_EQ(rules.FilterRules(), storedRules);
    }

    std::unique_ptr<QProcess> start() const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home_.path());
        environment.insert("XDG_CONFIG_HOME", home_.path() + "/config");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(environment);
        process->start(QString::fromLocal8Bit(std::getenv("PV_BINARY_DIR")) + "/src/app/pruneview");
        // EXPECT, not ASSERT: a copy that failed to start is still returned, and the caller's
        // waits then fail.
        EXPECT_TRUE(process->waitForStarted(processWait)) << process->errorString().toStdString();
        return process;
    }

    // Whether the copy holds the lock and answers a later copy from its event loop.
    bool answers(const QProcess& copy) const {
        const fs::path lockFile = settingsFolder() / "Pruneview.running";
        const QDeadlineTimer deadline(processWait);
        // Polls until the lock file's first line is this copy's process id, giving up as soon as
        // the copy stops running or the deadline passes.
        while (lockOwner(lockFile) != std::to_string(copy.processId())) {
            if (deadline.hasExpired() || copy.state() != QProcess::Running)
                return false;
            QThread::msleep(50);
        }
        // Only once the copy owns the lock does a second instance on the same folder have to find
        // itself not first and get its raise request answered.
        const platform::SingleInstance later(settingsFolder());
        return !later.isFirst() && later.askFirstToRaise(std::chrono::milliseconds(processWait));
    }

private:
    // A missing or empty lock file gives an empty string, which matches no process id.
    static std::string lockOwner(const fs::path& lockFile) {
        std::ifstream in(lockFile);
        std::string pid;
        std::getline(in, pid);
        return pid;
    }

    QTemporaryDir home_;
};

TEST_F(RunningCopies, LaterCopyEndsAndTheSettingsKeepWhatTheFirstHas) {
    ASSERT_NO_FATAL_FAILURE(seedSettings());
    // Taken before any copy runs, so each later comparison shows whether a copy rewrote the file.
    const std::string seeded = settingsBytes();
    const std::unique_ptr<QProcess> first = start();
    ASSERT_TRUE(answers(*first)) << first->readAllStandardError().toStdString();

    const std::unique_ptr<QProcess> second = start();
    ASSERT_TRUE(second->waitForFinished(processWait));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(settingsBytes(), seeded);

    // A first copy that hangs is not run beside either.
    ::kill(pid_t(first->processId()), SIGSTOP);
    // The first copy, stopped by SIGSTOP above, still holds the lock but cannot answer; the third
    // is expected to give up with a nonzero code and "already running" on its standard error.
    const std::unique_ptr<QProcess> third = start();
    const bool thirdEnded = third->waitForFinished(processWait);
    ::kill(pid_t(first->processId()), SIGCONT);
    // The first copy is resumed before this assert, so a failing third copy never leaves it
    // stopped.
    ASSERT_TRUE(thirdEnded);
    EXPECT_NE(third->exitCode(), 0);
    EXPECT_TRUE(third->readAllStandardError().contains("already running"));
    EXPECT_EQ(settingsBytes(), seeded);

    first->terminate();
    ASSERT_TRUE(first->waitForFinished(processWait));
    expectSeededSettings();

    // The lock of the copy that was ended does not keep the next start out.
    const std::unique_ptr<QProcess> next = start();
    // answers waits until the lock names the new copy's process id, so the copy that was ended
    // must not keep it from taking the lock.
    EXPECT_TRUE(answers(*next)) << next->readAllStandardError().toStdString();
    next->terminate();
    ASSERT_TRUE(next->waitForFinished(processWait));
    expectSeededSettings();
}

} // namespace
} // namespace pv::test
