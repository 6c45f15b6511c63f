#pragma once

// The whole program with a message to answer, driven up to the reply composer: what the reply
// tests share. Every window is answered by the test: the viewer presses Reply, the composer runs
// the test's steps, the password window and the certificate window are answered as the test
// says.

#include "mail/smtp/SmtpClient.h"
#include "pop3/FakePop3Server.h"
#include "reply/SmtpServerStore.h"
#include "reply/ui/Form_email.h"
#include "reply/ui/Form_reply.h"
#include "session/ui/ProgramHarness.h"
#include "session/ui/SessionMail.h"

#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace pv::test {

using reply::ui::Form_email;
using reply::ui::Form_reply;

inline const QString kGeneralError = "General Error! Do you wish to end the programm?";

inline std::string original() {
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
        addServer({description, host, name, address, "pruneview"});
    }
    void addServer(const reply::SmtpServerInput& input) {
        reply::SmtpServerStore store(harness.settings());
        store.LoadSmtpServers();
        ASSERT_TRUE(store.addServer(input).done());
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
                } else if (request.dialog->objectName() == "Form_password") {
                    answerPassword(*request.dialog);
                } else if (request.dialog->objectName() == "Form_certificate") {
                    ++certificateAsked;
                    request.dialog
                        ->findChild<QPushButton*>(trustCertificate ? "btn_certificate_trust"
                                                                   : "btn_certificate_cancel")
                        ->click();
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

    // The password window: the password is typed and OK pressed, or without one, Cancel.
    void answerPassword(QDialog& window) {
        ++passwordAsked;
        if (password) {
            window.findChild<QLineEdit*>("edit_password")->setText(*password);
            window.findChild<QPushButton*>("btn_ok")->click();
        } else {
            window.findChild<QPushButton*>("btn_pass_cancel")->click();
        }
    }

    // What the test answers when the composer asks for a password or about a certificate.
    std::optional<QString> password;
    bool trustCertificate = false;
    int passwordAsked = 0;
    int certificateAsked = 0;

    FakePop3Server pop3;
    ProgramHarness harness;
    bool replyEnabled = false;
    bool composerOpenAfter = false;
    bool sendEnabledAfter = false;
};

} // namespace pv::test
