// Pictures of the main window for the README: idle, and connected with a list of messages.
// Runs only when PV_SCREENSHOT_DIR names a folder to write them to. Taken under Xvfb, at 100 %
// (then again with QT_SCALE_FACTOR=2 and PV_SCREENSHOT_SUFFIX=-200 for 200 %):
//   xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb
//       PV_SCREENSHOT_DIR=docs/screenshots app_tests --gtest_filter='ScreenshotTest.*'

#include "app/SplashWindow.h"
#include "pop3/FakePop3Server.h"
#include "reply/SmtpServerStore.h"
#include "reply/ui/Form_email.h"
#include "session/ui/ProgramHarness.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QTreeWidget>
#include <cstdlib>

namespace pv::test {
namespace {

// One sample message: its header fields, and how many identical filler lines make up its body,
// which sets the size the list shows.
struct Sample {
    const char* date;
    const char* from;
    const char* subject;
    int bodyLines;
};

// Twelve samples whose bodies range from 3 to 9000 lines, so sizes in the list differ widely. One
// From field is an RFC 2047 encoded word, and the second subject carries the [SPAM] text used in
// the rule that ConnectedWithMessages writes.
constexpr Sample kSamples[] = {
    {"Mon, 7 Dec 2026 08:12:00 +0100", "Anna Berger <anna@example.org>",
     "Minutes of Friday's meeting", 40},
    {"Mon, 7 Dec 2026 09:03:00 +0100", "Newsletter <news@shop.example>",
     "[SPAM] Last chance: 70% off", 300},
    {"Mon, 7 Dec 2026 09:45:00 +0100", "Tom Fischer <tom@example.net>", "Re: Holiday plans", 12},
    {"Mon, 7 Dec 2026 10:20:00 +0100", "Build Server <ci@example.com>",
     "Nightly build #4711 passed", 25},
    {"Tue, 8 Dec 2026 07:58:00 +0100", "=?ISO-8859-1?Q?J=FCrgen_M=FCller?= <jm@example.de>",
     "Fotos vom Wochenende", 9000},
    {"Tue, 8 Dec 2026 11:30:00 +0100", "Bank <service@bank.example>", "Your statement is ready",
     30},
    {"Tue, 8 Dec 2026 14:02:00 +0100", "Lisa Wong <lisa@example.org>", "Slides for Thursday", 2500},
    {"Wed, 9 Dec 2026 06:40:00 +0100", "Airline <noreply@air.example>", "Boarding pass BER-LIS",
     60},
    {"Wed, 9 Dec 2026 12:15:00 +0100", "Mark Stone <mark@example.com>", "Lunch?", 3},
    {"Wed, 9 Dec 2026 16:48:00 +0100", "Forum <digest@forum.example>",
     "Weekly digest: 14 new topics", 180},
    {"Thu, 10 Dec 2026 08:05:00 +0100", "Anna Berger <anna@example.org>",
     "Re: Minutes of Friday's meeting", 22},
    {"Thu, 10 Dec 2026 10:10:00 +0100", "Shop <orders@shop.example>", "Your order has shipped", 45},
};

// Builds a CRLF-separated message: the sample headers, a fixed To, a Message-ID made from the hash
// of the subject, an empty line, then bodyLines copies of one filler line. Equal subjects would
// give equal IDs; the two related subjects here differ by their "Re: " prefix.
std::string sampleMail(const Sample& sample) {
    std::string text =
        std::string("Date: ") + sample.date + "\r\nFrom: " + sample.from +
        "\r\nTo: me@example.org\r\nSubject: " + sample.subject + "\r\nMessage-ID: <" +
        std::to_string(std::hash<std::string>()(sample.subject)) + "@example>\r\n\r\n";
    for (int line = 0; line < sample.bodyLines; ++line)
        text += "Lorem ipsum dolor sit amet, consectetur adipiscing elit.\r\n";
    return text;
}

class ScreenshotTest : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp stops every test body when PV_SCREENSHOT_DIR is unset or empty, so
    // ordinary runs write no files. mkpath also creates missing parent folders, and the optional
    // suffix is added to every file name.
    void SetUp() override {
        const char* dir = std::getenv("PV_SCREENSHOT_DIR");
        if (!dir || !*dir)
            GTEST_SKIP() << "PV_SCREENSHOT_DIR is not set";
        directory = dir;
        QDir().mkpath(directory);
        const char* suffix = std::getenv("PV_SCREENSHOT_SUFFIX");
        this->suffix = suffix ? suffix : "";
    }
    void save(ProgramHarness& harness, const QString& name) {
        // The always-true wait and processEvents let queued events run, so the window is laid out
        // and painted before grab().
        harness.waitFor([] { return true; });
        QApplication::processEvents();
        // The file is directory/name+suffix.png; for example "main-idle" with suffix "-200"
        // becomes main-idle-200.png. ASSERT fails the test if the PNG cannot be written.
        ASSERT_TRUE(harness.window().grab().save(directory + "/" + name + suffix + ".png"));
    }

    QString directory;
    QString suffix;
};

TEST_F(ScreenshotTest, Splash) {
    // The splash is grabbed directly rather than through a harness; it is shown and moved to step
    // 5 of windowCount before the picture.
    app::SplashWindow splash(app::Program::windowCount);
    splash.show();
    splash.setStep(5);
    ASSERT_TRUE(splash.grab().save(directory + "/splash" + suffix + ".png"));
}

TEST_F(ScreenshotTest, Idle) {
    ProgramHarness harness;
    // Two accounts and no connection give the idle list of accounts.
    harness.addAccount("home mail", "pop.example.org", "anna", true);
    harness.addAccount("work", "mail.example.com", "aberger", true);
    harness.start();
    save(harness, "main-idle");
}

// The English pictures, and beside them ("-de") the German ones of the main window and the viewer.
struct Language {
    app::KeyboardAndLocale desktop;
    QString tag;
};
// The English entry has an empty tag, so its files get no language suffix; the German entry adds
// "-de". Layout and locale choose the language as DefaultLanguageTest shows.
const Language kLanguages[] = {{{"us", "", "en_US"}, ""}, {{"de", "", "de_DE"}, "-de"}};

// Each language gets a fresh fake server and harness, so the two passes share no state. The server
// holds all twelve samples, a rule is stored before start, and rows 2 and 5 are selected before
// the grab.
TEST_F(ScreenshotTest, ConnectedWithMessages) {
    for (const Language& language : kLanguages) {
        FakePop3Server server;
        for (const Sample& sample : kSamples)
            server.addMessage(sampleMail(sample));
        ProgramHarness harness;
        harness.addAccount("home mail", FakePop3Server::host(), "user", true, "secret");
        harness.settings().rewriteRun("RULE", {"spam|0|2|[SPAM]"});
        harness.start(language.desktop);
        // The port is set after start() and before connecting, so the account reaches this pass's
        // fake server.
        harness.usePort(server.portText());
        harness.click("btn_connect");
        harness.selectRows({2, 5});
        save(harness, "main-connected" + language.tag);
    }
}

// The viewer on a message with an attachment, then (in English) the log window after that
// connection.
TEST_F(ScreenshotTest, ViewerAndLog) {
    // Each pass serves two messages: the first sample and a multipart message with a text part and
    // one base64 attachment.
    for (const Language& language : kLanguages) {
        FakePop3Server server;
        server.addMessage(sampleMail(kSamples[0]));
        server.addMessage("Date: Tue, 8 Dec 2026 14:02:00 +0100\r\n"
                          "From: Lisa Wong <lisa@example.org>\r\n"
                          "Subject: Slides for Thursday\r\n"
                          "MIME-Version: 1.0\r\n"
                          "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                          "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
                          "Hi Anna,\r\n\r\nthe slides for Thursday are attached; the figures on\r\n"
                          "page 4 are still the ones from November.\r\n\r\nLisa\r\n"
                          "--b\r\nContent-Type: application/pdf\r\n"
                          "Content-Disposition: attachment; filename=\"slides.pdf\"\r\n"
                          "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n--b--\r\n");
        ProgramHarness harness;
        harness.addAccount("home mail", FakePop3Server::host(), "user", true, "secret");
        harness.start(language.desktop);
        harness.usePort(server.portText());
        harness.click("btn_connect");
        // The English pass grabs two modal dialogs, the viewer and then the log window; the German
        // pass grabs only the viewer. In both cases next must reach names.size().
        const QStringList names = language.tag.isEmpty() ? QStringList{"viewer", "log-window"}
                                                         : QStringList{"viewer" + language.tag};
        int next = 0;
        // The responder saves the first names.size() modal dialogs in the order they appear and
        // returns an empty response for every request.
        harness.answer = [&](const prompts::Request& request) {
            if (request.kind == prompts::Request::Kind::Modal && next < names.size()) {
                QApplication::processEvents();
                EXPECT_TRUE(
                    request.dialog->grab().save(directory + "/" + names[next++] + suffix + ".png"));
            }
            return prompts::Response{};
        };
        // Row 1 is the multipart message, so the viewer shows the attachment.
        harness.selectRows({1});
        harness.trigger("men_show_email");
        // Only the English pass dispatches memo_log, which opens the log window as the second
        // modal.
        if (language.tag.isEmpty())
            app::DispatchCommand(harness.program(), "memo_log");
        EXPECT_EQ(next, names.size());
    }
}

// The outgoing server window, and the reply composer opened from the viewer.
TEST_F(ScreenshotTest, OutgoingServerAndReply) {
    // Sample 8 has a three-line body, enough for a short reply.
    FakePop3Server server;
    server.addMessage(sampleMail(kSamples[8]));
    ProgramHarness harness;
    harness.addAccount("home mail", FakePop3Server::host(), "user", true, "secret");
    {
        reply::SmtpServerStore store(harness.settings());
        store.LoadSmtpServers();
        ASSERT_TRUE(store
                        .addServer({"Home",
                                    "smtp.example.org",
                                    "Anna Berger",
                                    "anna@example.org",
                                    "anna",
                                    {platform::Security::StartTls, 587, true}})
                        .done());
    }
    harness.start();
    harness.usePort(server.portText());
    harness.click("btn_connect");
    // The viewer is handled by clicking reply and then close; the reply click brings up the
    // composer as another modal. Any other modal is saved, as reply-composer if its object name is
    // Form_reply and as smtp-settings otherwise.
    harness.answer = [&](const prompts::Request& request) {
        if (request.kind != prompts::Request::Kind::Modal)
            return prompts::Response{};
        QApplication::processEvents();
        if (auto* viewer = qobject_cast<reply::ui::Form_email*>(request.dialog)) {
            viewer->btn_email_reply->click();
            viewer->btn_email_close->click();
        } else {
            const bool composer = request.dialog->objectName() == "Form_reply";
            // The server selected, so that its details and security show.
            if (auto* tree = request.dialog->findChild<QTreeWidget*>("tree_smtp"))
                tree->setCurrentItem(tree->topLevelItem(0));
            const QString name = composer ? "reply-composer" : "smtp-settings";
            EXPECT_TRUE(request.dialog->grab().save(directory + "/" + name + suffix + ".png"));
        }
        return prompts::Response{};
    };
    // The server window is opened first, so its picture is taken before the viewer and composer.
    harness.trigger("men_smtp");
    harness.selectRows({0});
    harness.trigger("men_show_email");
}

// Each dialog as its command shows it; the filter list opens the rule definition from inside.
TEST_F(ScreenshotTest, Dialogs) {
    // Two stored rules give the filter list rows to show.
    ProgramHarness harness;
    harness.settings().rewriteRun("RULE", {"Newsletter|0|2|[News]", "No spam|1|0|@spam.example"});
    harness.start();
    // The names follow the order in which the dialogs appear: add account, quick connect, filter
    // list, then the definition opened from inside the list.
    std::vector<QString> names = {"account-dialog", "quick-connect", "filter-list",
                                  "filter-definition"};
    std::size_t next = 0;
    harness.answer = [&](const prompts::Request& request) {
        if (request.kind == prompts::Request::Kind::Modal && next < names.size()) {
            QDialog* dialog = request.dialog;
            const QString name = names[next++];
            QApplication::processEvents();
            EXPECT_TRUE(dialog->grab().save(directory + "/" + name + suffix + ".png"));
            // Clicking New while the list is still handled opens the definition dialog, which
            // arrives as the fourth modal.
            if (name == "filter-list")
                dialog->findChild<QAbstractButton*>("btn_filter_new")->click();
        }
        return prompts::Response{};
    };
    harness.click("btn_tree_add");
    harness.trigger("men_quick_connect");
    harness.trigger("men_filter");
    // All four pictures must have been taken.
    EXPECT_EQ(next, names.size());
}

} // namespace
} // namespace pv::test
