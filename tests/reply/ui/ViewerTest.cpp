// The message viewer in the whole program, driven by name offscreen: opened from the list against
// the fake POP3 server and a real Dovecot, its text and attachments saved, deleted on the server.

#include "dovecot/DovecotServer.h"
#include "pop3/FakePop3Server.h"
#include "reply/ui/Form_email.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"
#include "session/ui/SessionMail.h"

#include <QListWidget>
#include <QTabWidget>
#include <fstream>
#include <sstream>

namespace pv::test {
namespace {

using reply::ui::Form_email;
using session::ui_state::Connected;
using session::ui_state::Idle;

// A picture that is not text in any charset, to check the bytes come back as they were.
const std::string kPicture("\x89PNG\r\n\x1a\n\0\x01\xff\xfe end", 16);

// Builds message n as multipart/mixed with a plain text part and one base64 attachment; n changes
// only the sender and subject. The attachment's file name carries a parent-directory step and a
// leading dot. The test below expects the decoded bytes to equal kPicture and the proposed name to
// come out as pic.png.
std::string withAttachment(int n) {
    return "Date: Mon, 7 Dec 2026 12:00:00 +0100\r\n"
           "From: Sender " +
           std::to_string(n) +
           " <s@example.org>\r\n"
           "Subject: Picture " +
           std::to_string(n) +
           "\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"cut\"\r\n"
           "\r\n"
           "--cut\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "\r\n"
           "Hello,\r\n"
           "\r\n"
           "here it is.\r\n"
           "--cut\r\n"
           "Content-Type: image/png; name=\"../.pic.png\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"../.pic.png\"\r\n"
           "\r\n"
           "iVBORw0KGgoAAf/+IGVuZA==\r\n"
           "--cut--\r\n";
}

// Reads the whole file in binary mode so CRLF pairs and zero bytes survive the comparison; a file
// that cannot be opened gives an empty string.
std::string contents(const QString& file) {
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ViewerTest : public ::testing::Test {
protected:
    // Stores one account whose host is the fake server, starts the program, points it at the given
    // port and connects. The ASSERT returns only from this helper, so a failed connect still lets
    // the calling test run on.
    void startWith(const std::string& port) {
        harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
        harness.start();
        harness.usePort(port);
        harness.click("btn_connect");
        ASSERT_EQ(harness.session().uiState(), Connected);
    }
    // Opens the message of a row; `inViewer` runs while the viewer is shown.
    void open(int row, std::function<void(Form_email&)> inViewer) {
        // The viewer is shown modally, so every check on it has to run inside this prompt hook,
        // which records the session state and whether the message list was enabled at that moment
        // before handing the viewer to the test.
        harness.answer = [this, inViewer](const prompts::Request& request) {
            if (request.kind == prompts::Request::Kind::Modal) {
                if (auto* viewer = qobject_cast<Form_email*>(request.dialog)) {
                    ++viewerShown;
                    stateWhileShown = harness.session().uiState();
                    emailsEnabledWhileShown = harness.enabled("grp_emails");
                    inViewer(*viewer);
                }
                return prompts::Response{};
            }
            // Each save dialog logs the file name the program proposed and answers as if the user
            // accepted saveAs, so saveAs must be set before a save button is clicked.
            if (request.kind == prompts::Request::Kind::SaveFile) {
                proposed << request.text;
                return prompts::Response{true, saveAs};
            }
            return prompts::Response{};
        };
        // The viewer opens for the selected row, so the selection comes before the menu action.
        harness.selectRows({row});
        harness.trigger("men_show_email");
    }
    QString saveTarget(const QString& name) { return harness.dir() + "/" + name; }
    // Only Message prompts count as reported errors; modal and save prompts are also in
    // harness.shown and are filtered out.
    std::vector<ShownPrompt> messages() {
        std::vector<ShownPrompt> found;
        for (const ShownPrompt& p : harness.shown)
            if (p.kind == prompts::Request::Kind::Message)
                found.push_back(p);
        return found;
    }

    ProgramHarness harness;
    // Counts the times the viewer was shown, so a test can check it opened exactly once or not at
    // all.
    int viewerShown = 0;
    // Stays -1 if the viewer never appeared.
    int stateWhileShown = -1;
    // Starts true, so false proves the list was disabled while the viewer was up.
    bool emailsEnabledWhileShown = true;
    QString saveAs;
    // File names proposed by the save dialogs, in the order they were asked.
    QStringList proposed;
};

TEST_F(ViewerTest, ShowsTheMessageAndSavesTextAndAttachmentByteForByte) {
    FakePop3Server server;
    server.addMessage(mail(1));
    server.addMessage(withAttachment(2));
    startWith(server.portText());
    // Row 1 holds the second message added, the one with the attachment. The shown text has its
    // CRLFs turned into single line breaks and loses the final one, while the saved file keeps the
    // CRLFs.
    open(1, [&](Form_email& viewer) {
        EXPECT_EQ(viewer.lbl_show_sender->text(), "Sender 2 <s@example.org>");
        EXPECT_EQ(viewer.lbl_show_subject->text(), "Picture 2");
        EXPECT_EQ(viewer.memo_email->toPlainText(), "Hello,\n\nhere it is.");
        EXPECT_TRUE(viewer.header_page->isTabVisible(1));
        ASSERT_EQ(viewer.attachment_list->count(), 1);
        EXPECT_FALSE(viewer.btn_email_reply->isEnabled()); // no outgoing server stored

        saveAs = saveTarget("text.txt");
        viewer.btn_save_email->click();
        viewer.btn_save_email->click(); // the second save proposes ".txt" again
        // Both attachment saves write picture.png. The first, with no line selected, is proposed
        // an empty name; the second, with row 0 selected, is proposed the attachment's own name
        // reduced to pic.png.
        saveAs = saveTarget("picture.png");
        viewer.btn_save_attach->click(); // no line selected: the first attachment
        viewer.attachment_list->setCurrentRow(0);
        viewer.btn_save_attach->click();
        viewer.btn_email_close->click();
    });
    EXPECT_EQ(viewerShown, 1);
    // While the viewer was up the session sat in Downloading with the message list disabled; after
    // closing it is Connected and enabled again.
    EXPECT_EQ(stateWhileShown, session::ui_state::Downloading);
    EXPECT_FALSE(emailsEnabledWhileShown);
    EXPECT_EQ(contents(saveTarget("text.txt")), "Hello,\r\n\r\nhere it is.\r\n");
    EXPECT_EQ(contents(saveTarget("picture.png")), kPicture);
    // The attachment's own name is made safe before it is proposed.
    EXPECT_EQ(proposed, (QStringList{".txt", ".txt", "", "pic.png"}));
    const QStringList log = harness.sessionLog();
    // The last two log lines are the download and the showing of message 2.
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{"-- Downloading mail # 2", "-- Showing mail # 2"}));
    EXPECT_EQ(harness.session().uiState(), Connected);
    EXPECT_TRUE(harness.enabled("grp_emails"));
    EXPECT_TRUE(messages().empty());
}

// A target in a folder that does not exist and one under /proc both fail; each failure is reported
// once with the same message and the viewer stays open.
TEST_F(ViewerTest, AFileThatCannotBeWrittenIsReportedAndTheWindowStays) {
    FakePop3Server server;
    server.addMessage(withAttachment(1));
    startWith(server.portText());
    bool stillOpen = false;
    open(0, [&](Form_email& viewer) {
        saveAs = saveTarget("no/such/folder/text.txt");
        viewer.btn_save_email->click();
        saveAs = "/proc/pruneview-cannot-be-here.png";
        viewer.btn_save_attach->click();
        stillOpen = viewer.isVisible();
        viewer.btn_email_close->click();
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, "Cannot save to specified file.");
    EXPECT_EQ(messages()[1].text, "Cannot save to specified file.");
}

TEST_F(ViewerTest, DeleteMovesTheRowAndDisconnectCarriesItOut) {
    FakePop3Server server;
    for (int n = 1; n <= 3; ++n)
        server.addMessage(mail(n));
    startWith(server.portText());
    // Deleting from the viewer sends DELE 2 at once and moves the row to the deleted list, but the
    // server keeps the message until QUIT at disconnect, after which two remain.
    open(1, [](Form_email& viewer) { viewer.btn_email_delete->click(); });

    EXPECT_EQ(verbsOf(server.commands(), "DELE"), (std::vector<std::string>{"DELE 2"}));
    EXPECT_EQ(harness.column("email_list", 0), (QStringList{"1", "3"}));
    EXPECT_EQ(harness.column("email_list_deleted", 0), (QStringList{"2"}));
    EXPECT_EQ(harness.statusText(2), "Deleting mail # 2");
    EXPECT_EQ(harness.sessionLog().last(), "Mail was deleted successfully.");
    EXPECT_EQ(harness.session().uiState(), Connected);
    EXPECT_TRUE(harness.enabled("btn_restore")); // Restore takes it back like any deletion
    harness.click("btn_disconnect");
    EXPECT_TRUE(server.waitUntilHandled("QUIT"));
    EXPECT_EQ(server.messages().size(), 2u);
}

TEST_F(ViewerTest, DeletingTheLastMessageEndsTheConnection) {
    FakePop3Server server;
    server.addMessage(mail(1));
    startWith(server.portText());
    // With its only message deleted the session logs the termination, sends QUIT and returns to
    // Idle, and the server ends empty.
    open(0, [](Form_email& viewer) { viewer.btn_email_delete->click(); });
    const QStringList log = harness.sessionLog();
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"Mail was deleted successfully.",
                                                    "Your connection has been terminated."}));
    EXPECT_EQ(harness.session().uiState(), Idle);
    EXPECT_TRUE(server.waitUntilHandled("QUIT"));
    EXPECT_TRUE(server.messages().empty());
}

TEST_F(ViewerTest, ARefusedDownloadShowsNoViewer) {
    FakePop3Server server;
    server.addMessage(mail(1));
    server.addMessage(mail(2));
    // Every RETR is refused with this text, so nothing is downloaded and the viewer is never
    // shown; the session drops to Idle with Connect usable again and the server text logged behind
    // a POP: prefix.
    server.on("RETR", Pop3Action::refuse("Message is locked"));
    startWith(server.portText());
    open(0, [](Form_email&) {});
    EXPECT_EQ(viewerShown, 0);
    EXPECT_EQ(harness.session().uiState(), Idle);
    EXPECT_TRUE(harness.sessionLog().contains("POP: Message is locked"));
    EXPECT_TRUE(harness.enabled("grp_emails"));
    EXPECT_TRUE(harness.enabled("btn_connect"));
    EXPECT_TRUE(harness.shown.empty() || messages().empty());
}

TEST_F(ViewerTest, AgainstDovecotTheDeletionReachesTheMaildirAtDisconnect) {
    PV_SKIP_WITHOUT_DOVECOT();
    DovecotServer dovecot;
    dovecot.addMessage("alice", mail(1));
    dovecot.addMessage("alice", withAttachment(2));
    dovecot.addMessage("alice", mail(3));
    harness.addAccount("dovecot", DovecotServer::host(), "alice", true, "secret");
    harness.start();
    harness.usePort(dovecot.portText());
    harness.click("btn_connect");
    ASSERT_EQ(harness.session().uiState(), Connected) << dovecot.log();
    // Row 1 again is message 2; saving its attachment from a real server must give the same bytes
    // as from the fake one.
    open(1, [&](Form_email& viewer) {
        EXPECT_EQ(viewer.memo_email->toPlainText(), "Hello,\n\nhere it is.");
        saveAs = saveTarget("picture.png");
        viewer.btn_save_attach->click();
        viewer.btn_email_delete->click();
    });
    EXPECT_EQ(contents(saveTarget("picture.png")), kPicture);
    harness.click("btn_disconnect");
    // The deletion reaches the maildir only after disconnect, so the wait is for two files to
    // remain, and none of them may still hold message 2's subject.
    ASSERT_TRUE(dovecot.waitForMessageCount("alice", 2)) << dovecot.log();
    for (const auto& file : dovecot.messageFiles("alice"))
        EXPECT_EQ(contents(QString::fromStdString(file.string())).find("Picture 2"),
                  std::string::npos);
}

} // namespace
} // namespace pv::test
