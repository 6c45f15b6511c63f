// The reply composer in the whole program: a message opened in the viewer is answered through a
// stored outgoing server, against a real SMTP server (aiosmtpd) and a scripted one for every
// outcome the composer shows.

#include "ReplyRun.h"
#include "smtp/AiosmtpdServer.h"
#include "smtp/FakeSmtpServer.h"

#include <QComboBox>
#include <QLineEdit>

namespace pv::test {
namespace {

// Each test stores one or more outgoing servers with addServer, then reply opens the composer for
// the viewed message, passing the port of the SMTP server to use, and runs the lambda while the
// composer is shown. Afterwards the run's fields, smtpLog and boxes tell what the user saw, and
// the server tells what arrived. AiosmtpdServer keeps whole messages with their envelope.
// FakeSmtpServer, told with on where to misbehave, records the commands it received and how many
// connections it got.
TEST(ReplyTest, AnAnswerReachesARealServerInItsThread) {
    PV_SKIP_WITHOUT_AIOSMTPD();
    ReplyRun run;
    AiosmtpdServer server;
    run.addServer("Home", AiosmtpdServer::host(), "Me Myself", "me@example.org");
    run.reply(server.port(), [](Form_reply& composer) {
        EXPECT_EQ(composer.lbl_send_to->text(), "Ann Example <ann@example.org>");
        EXPECT_EQ(composer.edit_send_subject->text(), "FW: Lunch on Friday?");
        // The sender box shows the description, then the full name and address given to addServer,
        // quoted together.
        EXPECT_EQ(composer.box_smtp->currentText(), "Home \"Me Myself <me@example.org>\"");
        composer.memo_email->insertPlainText("Gern, um zwölf!");
        composer.btn_send->click();
    });
    EXPECT_TRUE(run.replyEnabled);
    EXPECT_FALSE(run.composerOpenAfter);
    EXPECT_EQ(run.smtpLog(), (QStringList{"SMTP: Message sent"}));
    EXPECT_TRUE(run.boxes().isEmpty());
    // ASSERT ends the test before messages()[0] is read if no message or more than one arrived,
    // and it prints the server's log.
    ASSERT_EQ(server.messages().size(), 1u) << server.log();
    const AiosmtpdServer::StoredMail sent = server.messages()[0];
    EXPECT_NE(sent.envelope.find("RCPT TO:<ann@example.org>"), std::string::npos) << sent.envelope;
    // In-Reply-To and References carry the viewed message's ID, and the body quotes it with " > "
    // under the line naming its sender. "zw=F6lf" shows the typed ö sent quoted-printable as the
    // Latin-1 byte F6.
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
    // log holds the expected smtpLog lines, boxes the expected message box texts, and closes
    // whether the composer window goes away. host, when set, replaces FakeSmtpServer::host() for
    // the stored server.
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
    // host.invalid uses the .invalid name, which is reserved never to resolve. A refused greeting
    // leaves no log line and shows only kGeneralError.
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
        // Cases without a step leave the fake server to take the message, or it is never reached
        // when the host does not resolve.
        if (c.step)
            server.on(c.step, c.action, 1);
        // A new server and a new run for each case, so nothing from one outcome reaches the next.
        ReplyRun run;
        run.addServer("Home", c.host ? c.host : FakeSmtpServer::host(), "Me", "me@example.org");
        run.reply(server.port(), [](Form_reply& composer) { composer.btn_send->click(); });
        EXPECT_EQ(run.smtpLog(), c.log);
        EXPECT_EQ(run.boxes(), c.boxes);
        EXPECT_EQ(run.composerOpenAfter, !c.closes);
        if (!c.closes) {
            EXPECT_TRUE(run.sendEnabledAfter); // the text stays and Send starts afresh
        }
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
    // The fake session is waited for before its commands are read. MAIL FROM names the Beta Mail
    // address although the typed "beta mail" differs from that description in case.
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
    // The name check comes before any connection: the fake server was never reached.
    EXPECT_EQ(server.connectionCount(), 0);
}

} // namespace
} // namespace pv::test
