// The program's one promise, checked on seeded random use: a message leaves the server only when
// the user marked and deleted it or a filter rule matched it, and only when the connection ends
// with QUIT. Each sequence plays a few connections of the whole program against the fake server:
// marking, sorting, Delete, Restore, Cancel, Disconnect, closing and killing the program, with
// server faults (a dropped connection, a refused command, a slow or a silent server) and with
// clicks that land while a command waits for the server, which the client allows. After every
// connection the server's own record of what it removed must match the model; after every step
// the window must let the user go on.
//
// A failure names its seed, what went wrong and the actions played. One seed alone, with its
// actions printed:
//   PV_MODEL_SEED=123 session_ui_tests --gtest_filter='*SessionModelSeed*seed_123'
// The batches play seeds 1 to kBatches * kSeedsPerBatch; others, to look further:
//   PV_MODEL_FIRST_SEED=5001 session_ui_tests --gtest_filter='*SessionModelBatch*'

#include "mail/pop3/Pop3Client.h"
#include "platform/Transport.h"
#include "pop3/FakePop3Server.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"

#include <QHeaderView>
#include <QMetaObject>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <utility>

namespace pv::test {
namespace {

namespace ui_state = session::ui_state;
using Subjects = std::set<std::string>;

constexpr int kBatches = 8;
constexpr unsigned kSeedsPerBatch = 25;
constexpr int kMaxConnections = 3;
constexpr int kMaxStepsPerConnection = 7;

// Seeds beyond the batches' range that failed once (those within it run anyway), for what the
// batches meet rarely: a sort while Delete marked waits (1359 removed a message nobody marked),
// a Cancel or a close while the server is silent. A change to the way a sequence is drawn from
// its seed gives them other sequences: collect them anew then.
constexpr std::array<unsigned, 10> kKeptSeeds{1069, 1099, 1111, 1181, 1218,
                                              1226, 1256, 1274, 1358, 1359};

// The filter rule of every run: Subject includes "[JUNK]".
constexpr const char* kRule = "junk|0|0|[JUNK]";
constexpr std::array<const char*, 8> kWords{"apple", "birch", "cedar", "daisy",
                                            "ember", "flint", "grove", "heron"};
constexpr std::array<const char*, 3> kSenders{"Ann <ann@example.org>", "Bob <bob@example.org>",
                                              "Cyd <cyd@example.org>"};
constexpr std::array<const char*, 5> kColumns{"Nr", "Size", "Date", "Sender", "Subject"};

std::string subjectOf(const std::string& text) {
    const auto start = text.find("Subject: ") + 9;
    return text.substr(start, text.find("\r\n", start) - start);
}

std::string listed(const Subjects& subjects) {
    std::string text = "{";
    for (const std::string& subject : subjects)
        text += (text.size() > 1 ? ", " : "") + subject;
    return text + "}";
}

std::optional<unsigned> seedFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return std::nullopt;
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

// Numbers drawn from an engine's raw output, which the standard fixes, so that a seed plays the
// same sequence with every standard library.
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}

    int pick(int count) { return static_cast<int>(engine_() % static_cast<unsigned>(count)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T, std::size_t N> T weighted(const std::array<std::pair<T, int>, N>& table) {
        int total = 0;
        for (const auto& entry : table)
            total += entry.second;
        int roll = pick(total);
        for (const auto& entry : table) {
            if (roll < entry.second)
                return entry.first;
            roll -= entry.second;
        }
        return table.back().first;
    }
    template <class T, std::size_t N> void shuffle(std::array<T, N>& items) {
        for (std::size_t i = N; i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(pick(static_cast<int>(i)))]);
    }

private:
    std::mt19937 engine_;
};

// A fault of the server in one connection, at the n-th command with one verb.
struct Fault {
    enum class Kind { None, Drop, Refuse, Slow, Silent };
    Kind kind = Kind::None;
    std::string verb;
    int nth = 0;
    // For a silent server: the user closes the window instead of pressing Cancel.
    bool closeWhenSilent = false;

    // The server carries out no deletion once it happened: the connection ends without QUIT.
    bool endsTheConnection() const {
        return kind == Kind::Drop || kind == Kind::Refuse || kind == Kind::Silent;
    }
    std::string describe() const {
        static constexpr std::array<const char*, 5> names{"none", "dropped connection", "refusal",
                                                          "slow reply", "silence"};
        if (kind == Kind::None)
            return names[0];
        return std::string(names[static_cast<std::size_t>(kind)]) + " at " + verb + " #" +
               std::to_string(nth) +
               (kind == Kind::Silent ? closeWhenSilent ? ", then close" : ", then Cancel" : "");
    }
};

// What one connection must come to, from what the user did and what the server did.
struct ConnectionModel {
    enum class Phase { Connect, Other };

    std::vector<std::pair<std::string, bool>> mailbox; // subject, matched by the rule
    Fault fault;
    Phase phase = Phase::Connect;
    // The fetch reaches this many headers: all of them, unless Cancel or a close stopped it
    // after the header on its way.
    std::size_t fetchedUpTo = 0;
    std::size_t headerOnItsWay = 0;
    Subjects deletedByUser; // the rows marked each time Delete was pressed
    std::map<std::string, int> sent;
    bool faultHappened = false;
    bool restored = false;
    bool killed = false;
    bool closePending = false;
    bool silenceInterrupted = false;
    bool timedOut = false;
    Subjects lastListed; // both lists' rows at the last look while connected

    void stopFetchAfterHeaderOnItsWay() {
        if (phase == Phase::Connect)
            fetchedUpTo = std::min(fetchedUpTo, headerOnItsWay);
    }
    Subjects fetched() const {
        Subjects subjects;
        for (std::size_t i = 0; i < fetchedUpTo; ++i)
            subjects.insert(mailbox[i].first);
        return subjects;
    }
    // Sent DELE and not taken back: the server removes these with the QUIT.
    Subjects pending() const {
        Subjects subjects = deletedByUser;
        for (std::size_t i = 0; i < fetchedUpTo; ++i)
            if (mailbox[i].second)
                subjects.insert(mailbox[i].first);
        return subjects;
    }
    bool endedWithoutQuit() const { return faultHappened || killed; }
    Subjects expectedRemoved() const {
        return faultHappened || restored || killed ? Subjects{} : pending();
    }
};

// One seeded sequence of connections. What goes wrong is noted and the sequence goes on while
// the user could, so that the server's verdict comes too; it stops when the window is stuck. At
// the end it reports the seed, what went wrong (each once) and the actions.
class ModelRun {
public:
    ModelRun(unsigned seed, bool printTrace)
        : seed_(seed), plan_(seed), waits_(seed ^ 0x5eedu), printTrace_(printTrace) {}

    bool play() {
        SCOPED_TRACE("seed " + std::to_string(seed_));
        note("seed " + std::to_string(seed_));
        harness_.settings().rewriteRun("RULE", {kRule});
        harness_.addAccount("home", FakePop3Server::host(), "user", true, "secret");
        startProgram();
        const int connections = 1 + plan_.pick(kMaxConnections);
        for (int n = 1; n <= connections; ++n)
            if (!playConnection(n))
                break;
        if (findings_.empty()) {
            if (printTrace_)
                std::cout << trace_.str();
            return true;
        }
        std::string what;
        for (const Finding& finding : findings_)
            what += "\n  connection " + std::to_string(finding.connection) + ": " + finding.what;
        ADD_FAILURE() << "seed " << seed_ << ":" << what << "\nActions:\n" << trace_.str();
        return false;
    }

private:
    enum class Step {
        Mark,
        MarkAll,
        Sort,
        Delete,
        Restore,
        Disconnect,
        Close,
        Kill,
        ToggleDisconnectAfterDeleting,
        ToggleShownList,
        Cancel,
    };
    enum class WaitAction { Sort, Mark, MarkAll, Cancel, Close, IgnoredCommand };

    void note(const std::string& line) { trace_ << line << '\n'; }
    // Notes what went wrong, once; true, so that a check can go on.
    bool flag(const std::string& what) {
        if (std::ranges::find(findings_, what, &Finding::what) == findings_.end()) {
            findings_.push_back({connection_, what});
            pendingNotes_.push_back("  !! " + what);
        }
        return true;
    }
    void notePending() {
        for (const std::string& line : std::exchange(pendingNotes_, {}))
            note(line);
    }

    pop3::Pop3Client& pop() { return harness_.program().pop(); }
    bool windowOpen() { return running_ && harness_.window().isVisible(); }
    bool connectionOpen() { return running_ && pop().Connected(); }

    void startProgram() {
        harness_.start();
        harness_.usePort(server_.portText());
        running_ = true;
        // Both handlers pass every call on to what was attached before (the session's own
        // OnError).
        pop3::Pop3Client& client = pop();
        // In the order the session deals with its commands, sent ahead or not.
        client.OnAwaitingReply = [this, before = client.OnAwaitingReply](pop3::Sender sender,
                                                                         const std::string& line) {
            if (before)
                before(sender, line);
            commandSent(line.substr(0, line.size() - 2));
        };
        client.OnError = [this, before = client.OnError](pop3::Sender sender, int code,
                                                         const std::string& text) {
            if (code == static_cast<int>(platform::TransportErrorCode::TimedOut))
                model_.timedOut = true;
            if (before)
                before(sender, code, text);
        };
    }

    void fillMailbox() {
        std::array<const char*, 8> words = kWords;
        plan_.shuffle(words);
        const int count = 3 + plan_.pick(6);
        std::string listing;
        for (int n = 1; n <= count; ++n) {
            const bool junk = plan_.chance(35);
            const std::string subject =
                (junk ? "[JUNK] " : "") + std::string(words[n - 1]) + " " + std::to_string(n);
            server_.addMessage("Date: " + std::to_string(1 + plan_.pick(28)) +
                               " Dec 2026 12:00:00 +0100\r\nFrom: " + kSenders[plan_.pick(3)] +
                               "\r\nSubject: " + subject + "\r\n\r\n" +
                               std::string(static_cast<std::size_t>(plan_.pick(400)), 'x') +
                               "\r\n");
            model_.mailbox.emplace_back(subject, junk);
            listing += " " + std::to_string(n) + "=\"" + subject + "\"";
        }
        model_.fetchedUpTo = model_.mailbox.size();
        note("  mailbox:" + listing);
    }

    void planFault() {
        Fault& fault = model_.fault;
        static constexpr std::array<const char*, 5> verbs{"STAT", "TOP", "LIST", "DELE", "RSET"};
        const int roll = plan_.pick(100);
        fault.kind = roll < 48   ? Fault::Kind::None
                     : roll < 62 ? Fault::Kind::Drop
                     : roll < 79 ? Fault::Kind::Refuse
                     : roll < 97 ? Fault::Kind::Slow
                                 : Fault::Kind::Silent;
        if (fault.kind == Fault::Kind::None)
            return;
        const int messages = static_cast<int>(model_.mailbox.size());
        // Silence comes while headers are fetched, where Cancel is offered.
        fault.verb =
            fault.kind == Fault::Kind::Silent ? verbs[1 + plan_.pick(2)] : verbs[plan_.pick(5)];
        fault.nth = fault.verb == "STAT" || fault.verb == "RSET" ? 1 : 1 + plan_.pick(messages);
        fault.closeWhenSilent = plan_.chance(30);
        const int skip = fault.nth - 1;
        switch (fault.kind) {
        case Fault::Kind::Drop:
            server_.on(fault.verb, Pop3Action::drop(), 1, skip);
            break;
        case Fault::Kind::Refuse:
            server_.on(fault.verb, Pop3Action::refuse(), 1, skip);
            break;
        case Fault::Kind::Slow:
            server_.on(fault.verb, Pop3Action::delay(std::chrono::milliseconds(5 + plan_.pick(20))),
                       3, skip);
            break;
        case Fault::Kind::Silent:
            server_.on(fault.verb, Pop3Action::stall(), 1, skip);
            break;
        case Fault::Kind::None:
            break;
        }
    }

    // Runs on every command the client has sent, before it reads the answer.
    void commandSent(const std::string& line) {
        const std::string verb = upperVerb(line);
        const std::string argument =
            line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
        wire_ += " " + verb +
                 (verb == "TOP" || verb == "LIST" || verb == "DELE"
                      ? argument.substr(0, argument.find(' '))
                      : "");
        if (verb == "QUIT")
            return; // the client does not wait for its answer
        if (verb == "TOP")
            model_.headerOnItsWay = std::stoul(argument);
        const int nth = ++model_.sent[verb];
        const Fault& fault = model_.fault;
        if (fault.kind != Fault::Kind::None && verb == fault.verb && nth == fault.nth) {
            wire_ += "!";
            model_.faultHappened = model_.faultHappened || fault.endsTheConnection();
            if (fault.kind == Fault::Kind::Silent) {
                model_.silenceInterrupted = true;
                whileWaiting([this] {
                    if (model_.fault.closeWhenSilent)
                        closeWindowDuringWait();
                    else
                        cancelDuringWait();
                });
                return;
            }
        }
        if (waits_.chance(20))
            whileWaiting([this] { actWhileWaiting(); });
    }

    // The action runs from the event processing of the client's wait for the answer, as a
    // click of the user's would.
    void whileWaiting(std::function<void()> action) {
        // Sent ahead, the answer may be in already: then the command ends without waiting, and
        // the click comes too late to be one during the wait.
        QMetaObject::invokeMethod(
            &context_,
            [this, action = std::move(action)] {
                if (harness_.session().busy())
                    action();
            },
            Qt::QueuedConnection);
    }

    void cancelDuringWait() {
        if (harness_.enabled("btn_cancel"))
            model_.stopFetchAfterHeaderOnItsWay();
        harness_.click("btn_cancel");
        wire_ += " {Cancel}";
    }

    void closeWindowDuringWait() {
        if (!model_.closePending)
            model_.stopFetchAfterHeaderOnItsWay();
        model_.closePending = true;
        harness_.trigger("men_close");
        wire_ += " {close}";
    }

    void actWhileWaiting() {
        static constexpr std::array<std::pair<WaitAction, int>, 6> table{{
            {WaitAction::Sort, 5},
            {WaitAction::Mark, 3},
            {WaitAction::MarkAll, 1},
            {WaitAction::Cancel, 2},
            {WaitAction::Close, 1},
            {WaitAction::IgnoredCommand, 2},
        }};
        switch (waits_.weighted(table)) {
        case WaitAction::Sort: {
            const int column = waits_.pick(5);
            sortBy(column);
            wire_ += " {" + describeSort(column) + "}";
            break;
        }
        case WaitAction::Mark: {
            const std::vector<int> rows = randomRows(waits_);
            harness_.selectRows(rows);
            wire_ += " {" + describeRows(rows) + "}";
            break;
        }
        case WaitAction::MarkAll:
            harness_.click("btn_mark_all");
            wire_ += " {Mark all}";
            break;
        case WaitAction::Cancel:
            cancelDuringWait();
            break;
        case WaitAction::Close:
            closeWindowDuringWait();
            break;
        case WaitAction::IgnoredCommand: {
            // One server command at a time: these must change nothing.
            static constexpr std::array<const char*, 4> commands{"btn_connect", "btn_disconnect",
                                                                 "btn_restore", "btn_mail_delete"};
            const char* command = commands[static_cast<std::size_t>(waits_.pick(4))];
            harness_.click(command);
            wire_ += std::string(" {") + command + "}";
            break;
        }
        }
    }

    // A click on the column's header.
    void sortBy(int column) { harness_.list("email_list")->header()->sectionClicked(column); }
    static std::string describeSort(int column) {
        return std::string("sort by ") + kColumns[static_cast<std::size_t>(column)];
    }

    std::vector<int> randomRows(Dice& dice) {
        std::vector<int> rows;
        const int count = harness_.list("email_list")->model()->rowCount();
        for (int row = 0; row < count; ++row)
            if (dice.chance(40))
                rows.push_back(row);
        return rows;
    }
    static std::string describeRows(const std::vector<int>& rows) {
        std::string text = "mark rows";
        for (int row : rows)
            text += " " + std::to_string(row);
        return text;
    }

    Subjects rowsOf(const QString& list) {
        Subjects subjects;
        for (const QString& subject : harness_.column(list, 4))
            subjects.insert(subject.toStdString());
        return subjects;
    }

    Subjects markedRows() {
        Subjects subjects;
        QTreeView* view = harness_.list("email_list");
        for (const QModelIndex& index : view->selectionModel()->selectedRows(4))
            subjects.insert(index.data().toString().toStdString());
        return subjects;
    }

    // Plays one step of the user's and looks at the window afterwards; false when it is stuck.
    bool step(const std::string& name, const std::function<void()>& action) {
        wire_.clear();
        action();
        if (model_.closePending && running_ &&
            !harness_.waitFor([&] { return !harness_.window().isVisible(); }))
            flag("the window closed during a command stays open after it");
        QApplication::processEvents();
        note("  " + name + (wire_.empty() ? "" : "  |" + wire_));
        wire_.clear();
        checkPrompts();
        const bool goOn = checkControls();
        if (goOn)
            checkLists();
        notePending();
        return goOn;
    }

    // False when the user cannot go on.
    bool playConnection(int number) {
        server_.clear();
        commandsBefore_ = server_.commands().size();
        model_ = ConnectionModel{};
        connection_ = number;
        note("connection " + std::to_string(number) + ":");
        fillMailbox();
        planFault();
        note("  fault: " + model_.fault.describe());
        if (plan_.chance(20))
            step("toggle Disconnect after deleting", [&] { harness_.trigger("men_disconnect"); });
        // The user cuts a silent server off at once, so a wait that lasts until this time-out is
        // a finding; for the other faults it only bounds a hang.
        pop().Timeout = model_.fault.kind == Fault::Kind::Silent ? std::chrono::seconds(3)
                                                                 : std::chrono::seconds(10);
        if (!harness_.enabled("btn_connect") ||
            !step("Connect", [&] { harness_.click("btn_connect"); }))
            return false;
        model_.phase = ConnectionModel::Phase::Other;
        for (int n = 0; n < kMaxStepsPerConnection && connectionOpen() && windowOpen(); ++n)
            if (!userStep())
                return false;
        if (connectionOpen() && windowOpen() &&
            !step("Disconnect", [&] { harness_.click("btn_disconnect"); }))
            return false;
        if (connectionOpen()) {
            flag("the connection is still open after Disconnect");
            notePending();
            return false;
        }
        return endConnection();
    }

    bool userStep() {
        static constexpr std::array<std::pair<Step, int>, 11> table{{
            {Step::Mark, 5},
            {Step::MarkAll, 1},
            {Step::Sort, 3},
            {Step::Delete, 5},
            {Step::Restore, 1},
            {Step::Disconnect, 1},
            {Step::Close, 1},
            {Step::Kill, 1},
            {Step::ToggleDisconnectAfterDeleting, 1},
            {Step::ToggleShownList, 1},
            {Step::Cancel, 1},
        }};
        switch (plan_.weighted(table)) {
        case Step::Mark: {
            const std::vector<int> rows = randomRows(plan_);
            return step(describeRows(rows), [&] { harness_.selectRows(rows); });
        }
        case Step::MarkAll:
            return step("Mark all", [&] { harness_.click("btn_mark_all"); });
        case Step::Sort: {
            const int column = plan_.pick(5);
            return step(describeSort(column), [&] { sortBy(column); });
        }
        case Step::Delete: {
            if (!harness_.enabled("btn_mail_delete"))
                return step("Delete (off)", [&] { harness_.click("btn_mail_delete"); });
            const Subjects marked = markedRows();
            model_.deletedByUser.insert(marked.begin(), marked.end());
            const bool quit = harness_.action("men_disconnect")->isChecked();
            return step("Delete " + listed(marked) + (quit ? ", then QUIT" : ""),
                        [&] { harness_.click("btn_mail_delete"); });
        }
        case Step::Restore:
            model_.restored = model_.restored || harness_.enabled("btn_restore");
            return step(model_.restored ? "Restore" : "Restore (off)",
                        [&] { harness_.click("btn_restore"); });
        case Step::Disconnect:
            return step("Disconnect", [&] { harness_.click("btn_disconnect"); });
        case Step::Close:
            return step("close the window", [&] { harness_.trigger("men_close"); });
        case Step::Kill:
            model_.killed = true;
            running_ = false;
            return step("end the program without closing", [&] { harness_.endProgram(); });
        case Step::ToggleDisconnectAfterDeleting:
            return step("toggle Disconnect after deleting",
                        [&] { harness_.trigger("men_disconnect"); });
        case Step::ToggleShownList:
            // Whichever of the two items is offered.
            for (const auto& offered : {std::pair{"men_list_deleted", "show deleted list"},
                                        std::pair{"men_list_emails", "show mail list"}})
                if (harness_.action(offered.first)->isVisible())
                    return step(offered.second, [&] { harness_.trigger(offered.first); });
            return true;
        case Step::Cancel:
            return step("Cancel", [&] { harness_.click("btn_cancel"); });
        }
        return true;
    }

    void checkPrompts() {
        for (; promptsSeen_ < harness_.shown.size(); ++promptsSeen_) {
            const QString text = harness_.shown[promptsSeen_].text;
            pendingNotes_.push_back("  prompt: " + text.toStdString());
            if (text.contains("General Error"))
                flag("a General Error prompt");
        }
    }

    // The user can always go on: connect from state 0, disconnect from state 3. False when the
    // window is stuck in the state of a command.
    bool checkControls() {
        if (!windowOpen())
            return true;
        if (harness_.session().busy())
            return !flag("a server command still runs after the step");
        const int state = harness_.session().uiState();
        if (state == ui_state::Idle) {
            if (!harness_.enabled("btn_connect"))
                flag("state 0, but Connect is off");
            if (!harness_.enabled("grp_server"))
                flag("state 0, but the account tree is off");
            if (pop().Connected())
                flag("state 0 while the connection is still open");
            return true;
        }
        if (state == ui_state::Connected) {
            if (!harness_.enabled("btn_disconnect"))
                flag("state 3, but Disconnect is off");
            return true;
        }
        return !flag("state " + std::to_string(state) + " remains after the command ended");
    }

    // While connected the lists show what the server has been told.
    void checkLists() {
        if (!windowOpen() || !pop().Connected() ||
            harness_.session().uiState() != ui_state::Connected)
            return;
        const Subjects deleted = rowsOf("email_list_deleted");
        const Subjects kept = rowsOf("email_list");
        const Subjects pending = model_.pending();
        Subjects expectedKept;
        std::ranges::set_difference(model_.fetched(), pending,
                                    std::inserter(expectedKept, expectedKept.end()));
        if (deleted != pending || kept != expectedKept)
            flag("the lists show " + listed(kept) + " and deleted " + listed(deleted) +
                 ", the server was told to delete " + listed(pending) + " of " +
                 listed(model_.fetched()));
        model_.lastListed = kept;
        model_.lastListed.insert(deleted.begin(), deleted.end());
    }

    static std::string upperVerb(const std::string& line) {
        std::string verb = line.substr(0, line.find(' '));
        std::transform(verb.begin(), verb.end(), verb.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return verb;
    }

    bool faultCommandReachedTheServer() const {
        const std::vector<std::string> commands = server_.commands();
        int seen = 0;
        for (std::size_t i = commandsBefore_; i < commands.size(); ++i) {
            if (upperVerb(commands[i]) == model_.fault.verb && ++seen == model_.fault.nth)
                return true;
        }
        return false;
    }

    bool endConnection() {
        if (!server_.waitUntilEnded(server_.connectionCount(), std::chrono::seconds(20))) {
            flag("the server still serves the connection");
            notePending();
            return false;
        }
        // Sent ahead, the command that the server fails may reach it although the session never
        // got to its answer (it stopped earlier, or ended on an answer queued behind it). A drop
        // or silence there ends the connection all the same; a refusal that nobody reads does
        // not.
        if ((model_.fault.kind == Fault::Kind::Drop || model_.fault.kind == Fault::Kind::Silent) &&
            faultCommandReachedTheServer())
            model_.faultHappened = true;
        Subjects removed;
        for (const std::string& text : server_.removed())
            removed.insert(subjectOf(text));
        const Subjects expected = model_.expectedRemoved();
        note("  server removed " + listed(removed));
        if (removed != expected)
            flag("the server removed " + listed(removed) + ", expected " + listed(expected));
        if (model_.silenceInterrupted && model_.timedOut)
            flag("the silent server was waited for until the time-out: the user's " +
                 std::string(model_.fault.closeWhenSilent ? "close" : "Cancel") +
                 " did not end the wait");
        if (model_.endedWithoutQuit() && windowOpen()) {
            // The server kept everything, and the lists must not say otherwise.
            const Subjects deleted = rowsOf("email_list_deleted");
            const Subjects kept = rowsOf("email_list");
            if (!deleted.empty() || !std::ranges::includes(kept, model_.lastListed))
                flag("after a connection that deleted nothing the lists show " + listed(kept) +
                     " and deleted " + listed(deleted));
        }
        notePending();
        if (!windowOpen()) {
            if (running_)
                harness_.endProgram();
            startProgram();
            note("  (program started again)");
        }
        return true;
    }

    unsigned seed_;
    // The clicks during waits have dice of their own: a program that sends other commands than
    // before still plays the same user steps for a seed.
    Dice plan_;
    Dice waits_;
    bool printTrace_;
    FakePop3Server server_;
    ProgramHarness harness_;
    bool running_ = false;
    ConnectionModel model_;
    std::ostringstream trace_;
    std::string wire_; // the commands of the step under way, with the clicks between them
    std::size_t promptsSeen_ = 0;
    struct Finding {
        int connection;
        std::string what;
    };
    std::vector<Finding> findings_;
    int connection_ = 0;
    std::size_t commandsBefore_ = 0;        // the server's record of earlier connections
    std::vector<std::string> pendingNotes_; // for the trace, after the line of their step
    QObject context_;                       // actions still queued die with the run
};

class SessionModelBatch : public ::testing::TestWithParam<int> {};

TEST_P(SessionModelBatch, ServerRemovesExactlyWhatTheUserAndTheRulesDeleted) {
    const unsigned first = seedFromEnvironment("PV_MODEL_FIRST_SEED").value_or(1) +
                           static_cast<unsigned>(GetParam()) * kSeedsPerBatch;
    std::string failed;
    for (unsigned seed = first; seed < first + kSeedsPerBatch; ++seed)
        if (!ModelRun(seed, false).play())
            failed += " " + std::to_string(seed);
    if (!failed.empty())
        std::cout << "Failing seeds:" << failed << '\n';
}

INSTANTIATE_TEST_SUITE_P(Random, SessionModelBatch, ::testing::Range(0, kBatches),
                         [](const auto& info) { return "batch_" + std::to_string(info.param); });

class SessionModelSeed : public ::testing::TestWithParam<unsigned> {};

TEST_P(SessionModelSeed, ServerRemovesExactlyWhatTheUserAndTheRulesDeleted) {
    ModelRun(GetParam(), seedFromEnvironment("PV_MODEL_SEED") == GetParam()).play();
}

std::vector<unsigned> seedsToReplay() {
    std::vector<unsigned> seeds(kKeptSeeds.begin(), kKeptSeeds.end());
    if (const auto chosen = seedFromEnvironment("PV_MODEL_SEED");
        chosen && std::ranges::find(seeds, *chosen) == seeds.end())
        seeds.push_back(*chosen);
    return seeds;
}

INSTANTIATE_TEST_SUITE_P(Kept, SessionModelSeed, ::testing::ValuesIn(seedsToReplay()),
                         [](const auto& info) { return "seed_" + std::to_string(info.param); });

} // namespace
} // namespace pv::test
