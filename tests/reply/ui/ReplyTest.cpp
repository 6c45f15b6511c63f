// The reply composer in the whole program: a message opened in the viewer is answered through a
// stored outgoing server, against a real SMTP server (aiosmtpd) and a scripted one for every
// outcome the composer shows.

#include "mail/smtp/SmtpClient.h"
#include "pop3/FakePop3Server.h"
#include "reply/SmtpServerStore.h"
#include "reply/ui/Form_email.h"
#include "reply/ui/Form_reply.h"
#include "session/ui/ProgramHarness.h"
#include "session/ui/SessionMail.h"
#include "smtp/AiosmtpdServer.h"
#include "smtp/FakeSmtpServer.h"

#include <QComboBox>
#include <QLineEdit>

namespace pv::test {
namespace {

using reply::ui::Form_email;
using reply::ui::Form_reply;

const QString kGeneralError = "General Error! Do you wish to end the programm?";

std::string original() {
    return "Date: Mon, 7 Dec 2026 12:00:00 +0100\r\n"
           "From: Ann Example <ann@example.org>\r\n"
           "To: me@example.org\r\n"
           "Subject: Lunch on Friday?\r\n"
           "Message-ID: <lunch-1@example.org>\r\n"
           "\r\n"
           "Shall we meet at noon?\r\n"
           ".and a line with a dot\r\n";
}

// The program with one account whose mailbox holds the message to answer.
struct ReplyRun {
    ReplyRun() {
        pop3.addMessage(original());
        harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
    }
    void addServer(const std::string& description, const std::string& host, const std::string& name,
                   const std::string& address) {
        reply::SmtpServerStore store(harness.settings());
        store.LoadSmtpServers();
        ASSERT_TRUE(store.addServer({description, host, name, address, "pruneview"}).done());
    }
    // Connects, opens the message in the viewer and presses Reply; `inComposer` runs while the
    // composer is shown, with the SMTP port to send to set.
    void reply(std::uint16_t smtpPort, std::function<void(Form_reply&)> inComposer) {
        harness.start();
        harness.usePort(pop3.portText());
        harness.click("btn_connect");
        harness.answer = [=, this](const prompts::Request& request) {
            if (request.kind == prompts::Request::Kind::Modal) {
                if (auto* viewer = qobject_cast<Form_email*>(request.dialog)) {
                    replyEnabled = viewer->btn_email_reply->isEnabled();
                    viewer->btn_email_reply->click();
                    viewer->btn_email_close->click();
                } else if (auto* composer = qobject_cast<Form_reply*>(request.dialog)) {
                    composer->smtp().Port = smtpPort;
                    composer->smtp().TimeOut = std::chrono::seconds(3);
                    inComposer(*composer);
                    composerOpenAfter = composer->isVisible();
                    sendEnabledAfter = composer->btn_send->isEnabled();
                    composer->close();
                }
                return prompts::Response{};
            }
            if (request.kind == prompts::Request::Kind::YesNo)
                return prompts::Response{false, {}};
            return prompts::Response{};
        };
        harness.selectRows({0});
        harness.trigger("men_show_email");
    }
    // The log lines that the composer wrote (they begin with "SMTP: ").
    QStringList smtpLog() {
        QStringList lines;
        for (const QString& line : harness.sessionLog())
            if (line.startsWith("SMTP: "))
                lines << line;
        return lines;
    }
    QStringList boxes() {
        QStringList texts;
        for (const ShownPrompt& shown : harness.shown)
            if (shown.kind != prompts::Request::Kind::Modal)
                texts << shown.text;
        return texts;
    }

    FakePop3Server pop3;
    ProgramHarness harness;
    bool replyEnabled = false;
    bool composerOpenAfter = false;
    bool sendEnabledAfter = false;
};

TEST(ReplyTest, AnAnswerReachesARealServerInItsThread) {
    PV_SKIP_WITHOUT_AIOSMTPD();
    ReplyRun run;
    AiosmtpdServer server;
    run.addServer("Home", AiosmtpdServer::host(), "Me Myself", "me@example.org");
    run.reply(server.port(), [](Form_reply& composer) {
        EXPECT_EQ(composer.lbl_send_to->text(), "Ann Example <ann@example.org>");
        EXPECT_EQ(composer.edit_send_subject->text(), "FW: Lunch on Friday?");
        EXPECT_EQ(composer.box_smtp->currentText(), "Home \"Me Myself <me@example.org>\"");
        composer.memo_email->insertPlainText("Gern, um zwölf!");
        composer.btn_send->click();
    });
    EXPECT_TRUE(run.replyEnabled);
    EXPECT_FALSE(run.composerOpenAfter);
    EXPECT_EQ(run.smtpLog(), (QStringList{"SMTP: Message sent"}));
    EXPECT_TRUE(run.boxes().isEmpty());
    ASSERT_EQ(server.messages().size(), 1u) << server.log();
    const AiosmtpdServer::StoredMail sent = server.messages()[0];
    EXPECT_NE(sent.envelope.find("RCPT TO:<ann@example.org>"), std::string::npos) << sent.envelope;
    for (const char* expected :
         {"Subject: FW: Lunch on Friday?", "In-Reply-To: <lunch-1@example.org>",
          "References: <lunch-1@example.org>", "Date: ", "Message-ID: <",
          "Ann Example <ann@example.org> wrote:", " > Shall we meet at noon?",
          " > .and a line with a dot", "quoted-printable", "zw=F6lf"})
        EXPECT_NE(sent.content.find(expected), std::string::npos) << expected << "\n"
                                                                  << sent.content;
}

// Every outcome of a send, as the user sees it: log lines, message boxes, whether the window
// closes; a window left open can send again.
TEST(ReplyTest, EachOutcomeShowsWhatItShould) {
    struct Case {
        const char* name;
        const char* step; // where the fake server misbehaves; none: it takes the message
        SmtpAction action;
        QStringList log;
        QStringList boxes;
        bool closes;
        const char* host = nullptr;
    };
    const QString noConnecting = "SMTP: No connecting possible";
    const Case cases[] = {
        {"accepted", nullptr, {}, {"SMTP: Message sent"}, {}, true},
        {"host not found",
         nullptr,
         {},
         {"SMTP: Invalid Host", noConnecting},
         {"SMTP: Invalid Host", noConnecting},
         false,
         "host.invalid"},
        {"greeting refused",
         "GREETING",
         SmtpAction::reply("421 Too busy\r\n"),
         {},
         {kGeneralError},
         false},
        {"HELO refused",
         "HELO",
         SmtpAction::reply("501 Who are you\r\n"),
         {"SMTP: Authentication Failed"},
         {"SMTP: Authentication Failed", kGeneralError},
         false},
        {"MAIL refused",
         "MAIL",
         SmtpAction::reply("550 No\r\n"),
         {noConnecting},
         {noConnecting},
         false},
        {"DATA refused",
         "DATA",
         SmtpAction::reply("554 No\r\n"),
         {noConnecting},
         {noConnecting},
         false},
        {"connection lost at RCPT",
         "RCPT",
         SmtpAction::close(),
         {noConnecting},
         {noConnecting},
         false},
        {"message refused",
         ".",
         SmtpAction::reply("554 Spam\r\n"),
         {"SMTP: Connection Failed", noConnecting},
         {"SMTP: Connection Failed", noConnecting},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtpServer server;
        if (c.step)
            server.on(c.step, c.action, 1);
        ReplyRun run;
        run.addServer("Home", c.host ? c.host : FakeSmtpServer::host(), "Me", "me@example.org");
        run.reply(server.port(), [](Form_reply& composer) { composer.btn_send->click(); });
        EXPECT_EQ(run.smtpLog(), c.log);
        EXPECT_EQ(run.boxes(), c.boxes);
        EXPECT_EQ(run.composerOpenAfter, !c.closes);
        if (!c.closes)
            EXPECT_TRUE(run.sendEnabledAfter); // the text stays and Send starts afresh
    }
}

TEST(ReplyTest, TheSenderBoxChoosesTheServerByItsWholeDescription) {
    ReplyRun run;
    FakeSmtpServer server;
    run.addServer("Alpha", FakeSmtpServer::host(), "A", "alpha@example.org");
    run.addServer("Beta Mail", FakeSmtpServer::host(), "B", "beta@example.org");
    QStringList entries;
    run.reply(server.port(), [&](Form_reply& composer) {
        for (int i = 0; i < composer.box_smtp->count(); ++i)
            entries << composer.box_smtp->itemText(i);
        composer.box_smtp->setCurrentText("beta mail"); // a description, blanks included
        composer.btn_send->click();
    });
    EXPECT_EQ(entries, (QStringList{"Alpha \"A <alpha@example.org>\"",
                                    "Beta Mail \"B <beta@example.org>\""}));
    EXPECT_TRUE(server.waitUntilEnded(1));
    const auto commands = server.commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "MAIL FROM:<beta@example.org>"),
              commands.end());
}

TEST(ReplyTest, ASenderThatNamesNoServerSendsNothing) {
    ReplyRun run;
    FakeSmtpServer server;
    run.addServer("Alpha", FakeSmtpServer::host(), "A", "alpha@example.org");
    run.reply(server.port(), [](Form_reply& composer) {
        composer.box_smtp->setCurrentText("Gamma");
        composer.btn_send->click();
    });
    EXPECT_EQ(run.boxes(), (QStringList{"No stored outgoing server has this name: \"Gamma\""}));
    EXPECT_TRUE(run.composerOpenAfter);
    EXPECT_TRUE(run.sendEnabledAfter);
    EXPECT_EQ(server.connectionCount(), 0);
}

} // namespace
} // namespace pv::test
