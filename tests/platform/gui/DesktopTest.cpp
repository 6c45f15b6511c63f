/*
 * Exercises openWithDesktop, which sorts a target text into starting a program or opening a URL.
 * setDesktopHandler installs a recorder, so each DesktopRequest is captured instead of acted on.
 * SetUp fills a temporary folder with scripts, a binary, documents and a subfolder, and makes it
 * the current folder so relative targets resolve there. The table-driven test checks the kind and
 * the program path or URL of each request; further tests cover finding a bare name on PATH and,
 * without a handler, that a program really runs.
 */
#include "platform/gui/Desktop.h"

#include "platform/EventPump.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace pv::platform {
namespace {

// Nothing means openWithDesktop must make no request at all.
enum class Expect { Nothing, Program, Address, LocalFile };

struct OpenCase {
    const char* what;
    const char* target; // "%DIR%" stands for the test's folder, which is also the current folder
    Expect expect;
    const char* expected; // the program path, the address, or the local file
};

const OpenCase openCases[] = {
    {"empty target", "", Expect::Nothing, ""},
    {"blanks only", "   ", Expect::Nothing, ""},
    {"web address", "https://www.example.com/pruneview?x=1", Expect::Address,
     "https://www.example.com/pruneview?x=1"},
    {"scheme in capitals", "HTTP://example.com/", Expect::Address, "http://example.com/"},
    {"mail address", "mailto:support@example.com", Expect::Address, "mailto:support@example.com"},
    {"mailto in mixed case", "MailTo:a@example.com", Expect::Address, "mailto:a@example.com"},
    {"file URL", "file:///tmp/some.txt", Expect::Address, "file:///tmp/some.txt"},
    {"script with #!", "%DIR%/client.sh", Expect::Program, "%DIR%/client.sh"},
    {"binary", "%DIR%/client", Expect::Program, "%DIR%/client"},
    {"blanks around a program", "  %DIR%/client  ", Expect::Program, "%DIR%/client"},
    {"text file with an execute bit is a document", "%DIR%/notes.txt", Expect::LocalFile,
     "%DIR%/notes.txt"},
    {"document", "%DIR%/report.pdf", Expect::LocalFile, "%DIR%/report.pdf"},
    {"document with a blank in its name", "%DIR%/my letter.txt", Expect::LocalFile,
     "%DIR%/my letter.txt"},
    {"relative document", "report.pdf", Expect::LocalFile, "%DIR%/report.pdf"},
    {"relative program", "./client.sh", Expect::Program, "%DIR%/client.sh"},
    {"missing file goes to the desktop, which reports it", "%DIR%/gone.doc", Expect::LocalFile,
     "%DIR%/gone.doc"},
    {"folder", "%DIR%/folder", Expect::LocalFile, "%DIR%/folder"},
    {"colon without slashes is a file name", "notes:draft", Expect::LocalFile, "%DIR%/notes:draft"},
};

class DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        plant("client.sh", "#!/bin/sh\nexit 0\n", true);
        // Unlike notes.txt, this file's content makes it a program, though both carry the execute
        // bit.
        plant("client", QByteArray("\x7F\x45\x4C\x46\x02\x01\x01", 7), true);
        plant("notes.txt", "just text\n", true);
        plant("report.pdf", "%PDF-1.4\n", false);
        plant("my letter.txt", "Dear\n", false);
        QDir(folder_.path()).mkdir("folder");
        previousFolder_ = QDir::currentPath();
        // Switching the current folder lets "report.pdf" and "./client.sh" resolve inside folder_;
        // TearDown switches back.
        QDir::setCurrent(folder_.path());
        setDesktopHandler([this](const DesktopRequest& request) { requests_.push_back(request); });
    }

    void TearDown() override {
        // Clearing the handler restores openWithDesktop's real behaviour for whatever runs
        // afterwards.
        setDesktopHandler({});
        QDir::setCurrent(previousFolder_);
    }

    void plant(const QString& name, const QByteArray& bytes, bool executable) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        file.setPermissions(permissions);
    }

    QString expand(const char* text) const {
        // canonicalPath resolves links in the temporary folder's path, so expected values match
        // the canonical paths the requests carry.
        return QString::fromUtf8(text).replace("%DIR%", QDir(folder_.path()).canonicalPath());
    }

    QTemporaryDir folder_;
    QString previousFolder_;
    std::vector<DesktopRequest> requests_;
};

TEST_F(DesktopTest, TargetsGoWhereTheyBelong) {
    for (const OpenCase& c : openCases) {
        SCOPED_TRACE(c.what);
        requests_.clear();
        openWithDesktop(expand(c.target));
        if (c.expect == Expect::Nothing) {
            EXPECT_TRUE(requests_.empty());
            continue;
        }
        ASSERT_EQ(requests_.size(), 1u);
        const DesktopRequest& request = requests_.front();
        switch (c.expect) {
        case Expect::Program:
            EXPECT_EQ(request.kind, DesktopRequest::Kind::StartProgram);
            // The program path is made canonical before comparing, since a relative "./client.sh"
            // may come back spelled differently.
            EXPECT_EQ(QFileInfo(request.program).canonicalFilePath(), expand(c.expected));
            break;
        case Expect::Address:
            EXPECT_EQ(request.kind, DesktopRequest::Kind::OpenUrl);
            EXPECT_EQ(request.url.toString(), expand(c.expected));
            break;
        case Expect::LocalFile:
            EXPECT_EQ(request.kind, DesktopRequest::Kind::OpenUrl);
            // The whole QUrl is compared with a file URL of the canonical path, so a blank in a
            // name must be encoded just as QUrl::fromLocalFile encodes it.
            EXPECT_EQ(request.url, QUrl::fromLocalFile(expand(c.expected)))
                << request.url.toString().toStdString();
            break;
        case Expect::Nothing:
            break;
        }
    }
}

TEST_F(DesktopTest, BareProgramNameIsFoundOnThePath) {
    // Relies on sh being on PATH; the request must carry the full path that the PATH lookup finds,
    // not the bare name.
    const QString onPath = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(onPath.isEmpty());
    openWithDesktop("sh");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_.front().kind, DesktopRequest::Kind::StartProgram);
    EXPECT_EQ(requests_.front().program, onPath);
}

TEST_F(DesktopTest, ProgramIsReallyStartedWithoutAHandler) {
    const QString marker = folder_.filePath("started");
    plant("touch.sh", QString("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8(), true);
    setDesktopHandler({});
    openWithDesktop(folder_.filePath("touch.sh"));
    // The program starts asynchronously and writes the marker file, so pending events are pumped
    // and the file polled for up to 60 seconds.
    QDeadlineTimer deadline(60000);
    while (!QFile::exists(marker) && !deadline.hasExpired()) {
        processPendingEvents();
        QThread::msleep(20); // polls a condition, with a generous deadline
    }
    EXPECT_TRUE(QFile::exists(marker));
}

} // namespace
} // namespace pv::platform
