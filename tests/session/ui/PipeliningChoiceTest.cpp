// When the session sends its commands ahead: only to a server whose CAPA lists PIPELINING, and
// only while the setting Pipelining is not "0". Otherwise every command waits for the reply to
// the one before, as without CAPA.

#include "pop3/FakePop3Server.h"
#include "session/ui/ProgramHarness.h"
#include "session/ui/SessionMail.h"

namespace pv::test {
namespace {

struct Choice {
    const char* name;
    const char* setting;                                  // "Pipelining"
    std::optional<std::vector<std::string>> capabilities; // none: CAPA is refused
    bool askCapa;
    bool ahead;
};

const Choice kChoices[] = {
    {"server offers it", "1", std::vector<std::string>{"TOP", "PIPELINING"}, true, true},
    {"lower case", "1", std::vector<std::string>{"pipelining"}, true, true},
    {"not offered", "1", std::vector<std::string>{"TOP", "UIDL"}, true, false},
    {"CAPA refused", "1", std::nullopt, true, false},
    {"switched off", "0", std::vector<std::string>{"PIPELINING"}, false, false},
};

TEST(PipeliningChoice, CommandsGoAheadOnlyWhenServerAndSettingAllowIt) {
    for (const Choice& choice : kChoices) {
        SCOPED_TRACE(choice.name);
        FakePop3Server server;
        for (int n = 1; n <= 4; ++n)
            server.addMessage(mail(n));
        if (choice.capabilities)
            server.setCapabilities(*choice.capabilities);
        else
            server.on("CAPA", Pop3Action::refuse("unknown command"));
        ProgramHarness harness;
        harness.settings().write("Pipelining", choice.setting);
        harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
        harness.start();
        harness.usePort(server.portText());
        // Commands sent before the client turned to the reply of the first TOP.
        int sentBeforeFirstAnswer = -1;
        int sent = 0;
        harness.program().pop().OnSendTextToSocket = [&](pop3::Sender, const std::string& line) {
            sent += line.starts_with("TOP") || line.starts_with("list");
        };
        harness.program().pop().OnAwaitingReply = [&](pop3::Sender, const std::string& line) {
            if (line == "TOP 1 0\r\n")
                sentBeforeFirstAnswer = sent;
        };
        harness.click("btn_connect");

        EXPECT_EQ(!verbsOf(server.commands(), "CAPA").empty(), choice.askCapa);
        EXPECT_EQ(sentBeforeFirstAnswer, choice.ahead ? 8 : 1);
        // Either way the same list: a refused CAPA costs nothing.
        EXPECT_EQ(harness.column("email_list", 0), (QStringList{"1", "2", "3", "4"}));
        EXPECT_TRUE(harness.shown.empty());
    }
}

} // namespace
} // namespace pv::test
