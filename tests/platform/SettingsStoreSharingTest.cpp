/*
 * Checks that SettingsStore objects sharing one file, in one process or in several, see each
 * other's writes and lose none of them. The tests require every write to keep values another store
 * wrote meanwhile. They also require every read to notice changes, even ones that keep the file
 * size. The process test starts this test binary again twice, filtered to
 * SettingsStoreChild.WritesItsShare, and passes the file and the writer name through environment
 * variables while the parent writes its own share at the same time.
 */
#include "SettingsFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>

// Several running copies of the program share one settings file.
namespace pv::platform {
namespace {

// Each writer writes this many distinct names, so a lost update shows up as a missing or wrong
// name.
constexpr int valuesPerWriter = 40;

// For example, childA and 3 give childA_3, so two writers never share a name.
std::string valueName(const std::string& writer, int number) {
    return writer + "_" + std::to_string(number);
}

void writeShare(SettingsStore& store, const std::string& writer) {
    for (int i = 0; i < valuesPerWriter; ++i)
        store.write(valueName(writer, i), writer + " wrote " + std::to_string(i));
}

using SettingsSharing = SettingsFixture;

TEST_F(SettingsSharing, TwoStoresOnOneFileLoseNothingAndSeeEachOther) {
    SettingsStore first(file());
    SettingsStore second(file());
    // Writes alternate between the stores, and each is checked by the other at once. The second
    // loop then confirms that no later write by one store dropped the other's earlier values.
    for (int i = 0; i < valuesPerWriter; ++i) {
        first.write(valueName("first", i), "1");
        EXPECT_EQ(second.find(valueName("first", i)), "1");
        second.write(valueName("second", i), "2");
        EXPECT_EQ(first.find(valueName("second", i)), "2");
    }
    for (int i = 0; i < valuesPerWriter; ++i) {
        EXPECT_EQ(first.find(valueName("second", i)), "2");
        EXPECT_EQ(second.find(valueName("first", i)), "1");
    }
}

TEST_F(SettingsSharing, ReaderSeesEveryQuickChangeOfTheSameSize) {
    // Each change keeps the size and comes faster than the clock of the file times may tick.
    SettingsStore reader(file());
    SettingsStore writer(file());
    for (int i = 0; i < 10; ++i) {
        // Language alternates between two three-letter values and XPos stays one digit, so the
        // file size never changes between rounds.
        writer.write("Language", i % 2 ? "ger" : "eng");
        writer.writeInt("XPos", i);
        EXPECT_EQ(reader.read("Language"), i % 2 ? "ger" : "eng");
        EXPECT_EQ(reader.readInt("XPos", -1), i);
    }
}

// Run by the test below as a second process; does nothing on its own.
TEST(SettingsStoreChild, WritesItsShare) {
    const char* file = std::getenv("PV_SETTINGS_CHILD_FILE");
    const char* writer = std::getenv("PV_SETTINGS_CHILD_WRITER");
    // Without the variables the test is skipped, so a normal run of the whole suite does nothing
    // here.
    if (!file || !writer)
        GTEST_SKIP() << "only run as a child of SettingsSharing.ProcessesWritingAtOnceLoseNothing";
    SettingsStore store(file);
    // A long lock timeout lets this writer wait while the other two processes hold the lock,
    // instead of failing.
    store.setLockTimeout(std::chrono::minutes(2));
    writeShare(store, writer);
}

TEST_F(SettingsSharing, ProcessesWritingAtOnceLoseNothing) {
    const std::vector<std::string> children = {"childA", "childB"};
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const std::string& writer : children) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PV_SETTINGS_CHILD_FILE", QString::fromStdString(file().string()));
        environment.insert("PV_SETTINGS_CHILD_WRITER", QString::fromStdString(writer));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same binary filtered to the child test. The merged channels let a failing
        // child's output be printed below.
        process->start(QCoreApplication::applicationFilePath(),
                       {"--gtest_filter=SettingsStoreChild.WritesItsShare"});
        ASSERT_TRUE(process->waitForStarted(60000)) << process->errorString().toStdString();
        processes.push_back(std::move(process));
    }
    // The parent writes while the children are still running, so all three compete for the file.
    SettingsStore store(file());
    store.setLockTimeout(std::chrono::minutes(2));
    writeShare(store, "parent");

    for (auto& process : processes) {
        ASSERT_TRUE(process->waitForFinished(300000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAll().toStdString();
    }
    // Read through a fresh store after all three writers have ended, so only what reached the file
    // counts.
    const SettingsStore reader(file());
    const std::string writers[] = {"parent", "childA", "childB"};
    for (const std::string& writer : writers)
        for (int i = 0; i < valuesPerWriter; ++i)
            EXPECT_EQ(reader.find(valueName(writer, i)), writer + " wrote " + std::to_string(i));
}

} // namespace
} // namespace pv::platform
