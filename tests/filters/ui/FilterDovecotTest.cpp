// The whole program filtering a real Dovecot mailbox with rules made in the filter windows.

#include "dovecot/DovecotServer.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"

#include <QComboBox>
#include <QListWidget>
#include <deque>
#include <fstream>
#include <sstream>

namespace pv::test {
namespace {

// One message put on the test server. filtered marks the messages expected in the deleted list and
// gone from the server after disconnect.
struct Seed {
    int number; // the server numbers the messages in the order they are added
    const char* from;
    const char* to;
    const char* subject; // nullptr: the message has no Subject line
    bool filtered;
};

const char* const kAlice = "alice@example.org";

// Each filtered message is caught by one rule below; each kept one just misses one.
const Seed kMailbox[] = {
    {1, "Shop <offers@shop.example>", kAlice, "[SPAM] cheap", true},
    {2, "Shop <offers@shop.example>", kAlice, "[spam] cheap", false},
    {3, "Friend <friend@example.org>", kAlice, "Fwd: Re: hello", false},
    {4, "Friend <friend@example.org>", kAlice, "Re: hello", true},
    {5, "Lottery <win@lottery.example>", kAlice, "Win now!!!", true},
    {6, "Lottery <win@lottery.example>", kAlice, "Win now!!!.", false},
    {7, "Someone <someone@example.org>", kAlice, nullptr, true},
    {8, "News <letter@news.example>", kAlice, "Weekly", true},
    {9, "List <list@lists.example>", "list@lists.example", "Digest", true},
    {10, "Colleague <colleague@example.org>", kAlice, "Digest of the week", false},
};

// One rule as typed into the definition window: name, field word, operator word and parameter,
// each set on its component by object name.
struct RuleInput {
    const char* name;
    const char* field;
    const char* op;
    const char* parameter;
};

// Typed into the rule definition window in English, the words its lists offer.
const RuleInput kRules[] = {
    {"spam", "Subject", "includes", "[SPAM]"},
    {"replies", "Subject", "begins with", "Re:"},
    {"shouting", "Subject", "ends with", "!!!"},
    {"no subject", "Subject", "equals", "---"},
    {"newsletter", "From", "includes", "@news.example"},
    {"list", "To", "equals", "list@lists.example"},
};

// The same rules as records, for the tests that store them directly.
const std::vector<std::string> kRuleRecords{
    "spam|0|0|[SPAM]",
    "replies|0|2|Re:",
    "shouting|0|3|!!!",
    "no subject|0|1|---",
    "newsletter|1|0|@news.example",
    "list|2|1|list@lists.example",
};

// Stored by hand with a field number no list has: it must be skipped, never guessed at.
const std::string kBrokenRule = "broken|9|0|Digest";

// Builds the raw message with CRLF line ends. The body line carries the message number, which
// messagesLeft later searches for to tell which messages are still on the server.
std::string message(const Seed& seed) {
    std::string text = "Date: Tue, 8 Dec 2026 09:30:00 +0100\r\nFrom: ";
    text += seed.from;
    text += "\r\nTo: ";
    text += seed.to;
    text += "\r\n";
    if (seed.subject)
        text += std::string("Subject: ") + seed.subject + "\r\n";
    text += "\r\nBody of message " + std::to_string(seed.number) + "\r\n";
    return text;
}

// Message numbers as text, in mailbox order, for the seeds whose filtered flag matches;
// numbers(true) is 1, 4, 5, 7, 8, 9 and numbers(false) is 2, 3, 6, 10.
QStringList numbers(bool filtered) {
    QStringList list;
    for (const Seed& seed : kMailbox)
        if (seed.filtered == filtered)
            list << QString::number(seed.number);
    return list;
}

class FilterDovecotTest : public ::testing::Test {
protected:
    using Script = std::function<void(QDialog*)>;

    // Skips when no Dovecot is available, then loads all ten seeds into the mailbox before the
    // account is added to the harness.
    void SetUp() override {
        PV_SKIP_WITHOUT_DOVECOT();
        server = std::make_unique<DovecotServer>();
        for (const Seed& seed : kMailbox)
            server->addMessage("alice", message(seed));
        harness.addAccount("dovecot", DovecotServer::host(), "alice", true, "secret");
        // Each modal window is handed to the oldest queued script. Other requests, and modal
        // windows with no script left, get a default response.
        harness.answer = [this](const platform::prompts::Request& request) {
            if (request.kind != platform::prompts::Request::Kind::Modal || scripts.empty())
                return platform::prompts::Response{};
            // The script is taken off the queue before it runs, because a script may queue more
            // scripts for windows it opens.
            Script script = std::move(scripts.front());
            scripts.pop_front();
            script(request.dialog);
            return platform::prompts::Response{};
        };
    }

    void connect() {
        // Sets the server's port before the click, and stops the test with the server log if the
        // session does not reach Connected.
        harness.usePort(server->portText());
        harness.click("btn_connect");
        ASSERT_EQ(harness.session().uiState(), session::ui_state::Connected) << server->log();
    }

    // The bodies of the messages still on the server, by number.
    QStringList messagesLeft() const {
        // Joins the raw bytes of every message file, then counts a seed as left if its body line
        // occurs anywhere in that text. The trailing CRLF in the search keeps message 1 from
        // matching inside "Body of message 10".
        std::string left;
        for (const auto& file : server->messageFiles("alice")) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            left += text.str();
        }
        QStringList found;
        for (const Seed& seed : kMailbox)
            if (left.find("Body of message " + std::to_string(seed.number) + "\r\n") !=
                std::string::npos)
                found << QString::number(seed.number);
        return found;
    }

    // Created in SetUp after the skip check.
    std::unique_ptr<DovecotServer> server;
    ProgramHarness harness;
    std::deque<Script> scripts;
};

// Looks up a child by object name, recording a nonfatal failure that names it when none is found.
template <typename T> T* component(QDialog* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST_F(FilterDovecotTest, ExactlyTheMatchingMessagesAreGoneAfterDisconnect) {
    // Stored before start, so the broken rule is among the loaded rules when the list window
    // opens.
    harness.settings().rewriteRun("RULE", {kBrokenRule});
    harness.start();

    // Define filter: one New per rule, then OK of the list.
    scripts.push_back([this](QDialog* list) {
        for (const RuleInput& rule : kRules) {
            // Each definition script is queued just before its New click, so the definition window
            // that New opens takes it. The captured reference points into the static kRules table,
            // which outlives the script.
            scripts.push_back([&rule](QDialog* definition) {
                component<QLineEdit>(definition, "Edit_filtername")->setText(rule.name);
                component<QComboBox>(definition, "box_mail_fields")->setCurrentText(rule.field);
                component<QComboBox>(definition, "box_mail_operator")->setCurrentText(rule.op);
                component<QLineEdit>(definition, "edit_parameter")->setText(rule.parameter);
                component<QPushButton>(definition, "btn_filterdef_ok")->click();
            });
            component<QPushButton>(list, "btn_filter_new")->click();
        }
        component<QPushButton>(list, "btn_filter_ok")->click();
    });
    harness.trigger("men_filter");
    // Every queued script must have been used: one list window and six definition windows.
    ASSERT_TRUE(scripts.empty());

    connect();
    EXPECT_EQ(harness.column("email_list_deleted", 0), numbers(true));
    EXPECT_EQ(harness.column("email_list", 0), numbers(false));
    const QString skipped = "-- Skipping filter rule \"broken|9|0|Digest\": its field number is "
                            "out of range";
    // Exactly one such line is expected for the single connection.
    EXPECT_EQ(harness.sessionLog().count(skipped), 1)
        << harness.sessionLog().join(QChar(10)).toStdString();

    harness.click("btn_disconnect");
    // The kept messages number four, and the test waits for that count before reading the message
    // files.
    ASSERT_TRUE(server->waitForMessageCount("alice", numbers(false).size())) << server->log();
    EXPECT_EQ(messagesLeft(), numbers(false));
}

TEST_F(FilterDovecotTest, RestoreKeepsEveryMessageInEitherLanguage) {
    // The rules are stored as records and the language is set to German, so the stored numbers
    // must pick the same messages whatever words the lists show.
    harness.settings().rewriteRun("RULE", kRuleRecords);
    harness.start();
    harness.program().setLanguage(lang::Language::Ger);

    connect();
    EXPECT_EQ(harness.column("email_list_deleted", 0), numbers(true));
    // Restore must bring the session back to Idle. The final file count shows that no message was
    // removed.
    harness.click("btn_restore");
    EXPECT_EQ(harness.session().uiState(), session::ui_state::Idle);

    // The next connection finds every message again and filters the same ones.
    harness.program().setLanguage(lang::Language::Eng);
    connect();
    EXPECT_EQ(harness.column("email_list_deleted", 0), numbers(true));
    EXPECT_EQ(harness.column("email_list", 0), numbers(false));
    harness.click("btn_restore");
    EXPECT_EQ(harness.session().uiState(), session::ui_state::Idle);
    // All ten seeds must still be on the server after both restores.
    EXPECT_EQ(messagesLeft().size(), std::size(kMailbox));
}

} // namespace
} // namespace pv::test
