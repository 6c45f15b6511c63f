// The outgoing server window in the whole program, driven by name offscreen: opened from
// Options > SMTP Settings, its checks, Add, Remove and Modify, each read back from the settings.

#include "accounts/ScrambledRun.h"
#include "lang/MainWindowNames.h"
#include "platform/gui/NamedComponents.h"
#include "pop3/FakePop3Server.h"
#include "reply/SmtpServerStore.h"
#include "reply/ui/Form_email.h"
#include "reply/ui/Form_smtp_settings.h"
#include "session/UiStateTable.h"
#include "session/ui/ProgramHarness.h"
#include "session/ui/SessionMail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace pv::test {
namespace {

using platform::gui::namedChild;
using reply::SmtpServerInput;
using reply::ui::Form_email;
using reply::ui::Form_smtp_settings;
namespace names = reply::ui::names;
namespace main_window = lang::main_window;
using Records = std::vector<std::string>;

// Drives the outgoing server window through ProgramHarness. storeBeforeStart writes records before
// start, openSettings triggers the menu item and runs a lambda while the modal window is shown,
// and stored reads the records back, so each test compares what the window shows with what reached
// the settings. Helpers find controls by object name, type fills the edits and the connection
// controls, and treeLines flattens the tree into indented lines. messages keeps only the message
// texts out of the prompts collected in harness.shown. kEdits lists the edit names in the order of
// a record's first five fields.
const char* const kEdits[] = {names::kEditDescription, names::kEditServerName, names::kEditFullName,
                              names::kEditEmailAddress, names::kEditUserName};

std::string record(const std::string& description, const std::string& host = "smtp.example.org") {
    return description + "|" + host + "|Bob Smith|bob@example.org|bob|";
}

// One empty text per entry of kEdits, as edits() returns for a window with nothing filled in.
const QStringList kNoEdits = {"", "", "", "", ""};

class SmtpSettingsTest : public ::testing::Test {
protected:
    // Servers as an earlier run of the program left them, written before start().
    void storeBeforeStart(const Records& records) {
        // The records go into the harness's settings as a run under the "SMTP" key.
        accounts::rewriteScrambledRun(harness.settings(), "SMTP", records);
    }
    // The servers as stored, read through a settings object of their own.
    Records stored() {
        return accounts::readScrambledRun(platform::SettingsStore(harness.settings().path()),
                                          "SMTP");
    }

    // Runs the menu item that shows a window modally; `inWindow` runs while it is shown.
    template <class Window>
    void whileShown(const char* menuItem, const std::function<void(Window&)>& inWindow) {
        // The answer runs for every prompt the program raises. Only a modal window of type Window
        // reaches inWindow, and a modal of another type fails the test through EXPECT_NE.
        harness.answer = [&](const prompts::Request& request) {
            if (request.kind == prompts::Request::Kind::Modal) {
                auto* window = qobject_cast<Window*>(request.dialog);
                EXPECT_NE(window, nullptr) << request.title.toStdString();
                if (window) {
                    EXPECT_TRUE(window->isVisible());
                    inWindow(*window);
                }
            }
            // An empty Response is returned for every prompt, modal or not.
            return prompts::Response{};
        };
        harness.trigger(menuItem);
        // Reset after the trigger because the lambda holds inWindow by reference, which would
        // dangle once this function returns.
        harness.answer = {};
    }
    void openSettings(const std::function<void(Form_smtp_settings&)>& inWindow) {
        whileShown(main_window::kMenSmtp, inWindow);
    }

    // Connected to the fake server with one message waiting.
    void connect(FakePop3Server& pop) {
        pop.addMessage(mail(1));
        harness.addAccount("home", FakePop3Server::host(), "user", true, "secret");
        harness.start();
        harness.usePort(pop.portText());
        harness.click(main_window::kBtnConnect);
        // ASSERT_EQ in a void helper returns only from the helper on failure, so the calling test
        // goes on running.
        ASSERT_EQ(harness.session().uiState(), session::ui_state::Connected);
    }
    // Whether the viewer offers Reply for the message.
    bool replyOffered() {
        bool offered = false;
        // Row 0 is selected first so the show-email command has a message to open. The viewer's
        // own Close button then ends it from inside the modal.
        harness.selectRows({0});
        whileShown<Form_email>(main_window::kMenShowEmail, [&](Form_email& viewer) {
            offered = viewer.btn_email_reply->isEnabled();
            viewer.btn_email_close->click();
        });
        return offered;
    }

    static QLineEdit* edit(Form_smtp_settings& w, const char* name) {
        return namedChild<QLineEdit>(&w, name);
    }
    static QTreeWidget* tree(Form_smtp_settings& w) {
        return namedChild<QTreeWidget>(&w, names::kTreeSmtp);
    }
    static void click(Form_smtp_settings& w, const char* button) {
        namedChild<QAbstractButton>(&w, button)->click();
    }
    static bool enabled(Form_smtp_settings& w, const char* button) {
        return namedChild<QAbstractButton>(&w, button)->isEnabled();
    }
    // Fills the five edits and chooses the input's connection (none on 25 unless it says else).
    static void type(Form_smtp_settings& w, const SmtpServerInput& input) {
        // Pointers in the same order as kEdits, so index i pairs each input field with its edit.
        const std::string* texts[] = {&input.description, &input.server, &input.fullName,
                                      &input.address, &input.user};
        for (std::size_t i = 0; i < std::size(kEdits); ++i)
            edit(w, kEdits[i])->setText(QString::fromStdString(*texts[i]));
        // The security is chosen before the port is typed, because choosing sets that security's
        // standard port and would overwrite a port typed first. For example, choosing None sets
        // 25.
        choose(w, input.connection.security);
        edit(w, names::kEditPort)->setText(QString::number(input.connection.port));
        namedChild<QCheckBox>(&w, names::kCheckSavePass)->setChecked(input.connection.savePassword);
    }
    // Chooses a security as the user does, which brings its standard port along.
    static void choose(Form_smtp_settings& w, platform::Security security) {
        auto* box = namedChild<QComboBox>(&w, names::kBoxSecurity);
        // findData gives -1 for a security the box does not list, and setCurrentIndex(-1) then
        // leaves the box with no current item.
        const int index = box->findData(static_cast<int>(security));
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction.
        // It is emitted here so the window's handler brings in the standard port.
        emit box->activated(index);
    }
    // The security shown, the port and whether the password is to be saved.
    static QStringList connection(Form_smtp_settings& w) {
        return {namedChild<QComboBox>(&w, names::kBoxSecurity)->currentText(),
                edit(w, names::kEditPort)->text(),
                namedChild<QCheckBox>(&w, names::kCheckSavePass)->isChecked() ? "save" : "ask"};
    }
    static QStringList edits(Form_smtp_settings& w) {
        QStringList texts;
        for (const char* name : kEdits)
            texts << edit(w, name)->text();
        return texts;
    }
    // The tree as lines: a server's description, then its host and sender indented.
    static QStringList treeLines(Form_smtp_settings& w) {
        QStringList lines;
        for (int i = 0; i < tree(w)->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* node = tree(w)->topLevelItem(i);
            lines << node->text(0);
            for (int c = 0; c < node->childCount(); ++c)
                lines << "  " + node->child(c)->text(0);
        }
        return lines;
    }
    // The tree as opening, Add and Modify leave it: built anew, nothing selected, edits empty.
    static void expectFreshTree(Form_smtp_settings& w, const QStringList& lines) {
        EXPECT_EQ(treeLines(w), lines);
        EXPECT_TRUE(tree(w)->selectedItems().isEmpty());
        EXPECT_EQ(edits(w), kNoEdits);
    }
    static void selectNode(Form_smtp_settings& w, int top, int child = -1) {
        QTreeWidgetItem* node = tree(w)->topLevelItem(top);
        ASSERT_NE(node, nullptr);
        // child -1 selects the top-level node itself. A child index selects that line under it: 0
        // is the host and 1 is the sender. The ASSERT above returns only from this helper.
        tree(w)->setCurrentItem(child < 0 ? node : node->child(child));
    }
    QStringList messages() {
        QStringList texts;
        // Only Message prompts count. Modal windows shown through whileShown are left out.
        for (const ShownPrompt& p : harness.shown)
            if (p.kind == prompts::Request::Kind::Message)
                texts << p.text;
        return texts;
    }

    // gtest builds a new fixture, and so a new harness, for each test.
    ProgramHarness harness;
};

TEST_F(SmtpSettingsTest, OpensWithTheStoredServersSortedAndNothingSelected) {
    // The records are stored with "work" before "Home", but the tree lists Home first. The second
    // record has an empty full name and user.
    storeBeforeStart({record("work"), "Home|mail.example.org||me@example.org||"});
    harness.start();
    // Text left in an edit before the window opens must be gone once it shows, as expectFreshTree
    // checks.
    harness.program().smtpSettings().edit_description->setText("left from before");
    int shown = 0;
    openSettings([&](Form_smtp_settings& w) {
        ++shown;
        EXPECT_EQ(w.windowTitle(), "Outgoing Server Settings");
        expectFreshTree(w, {"Home", "  mail.example.org", "   <me@example.org>", "work",
                            "  smtp.example.org", "  Bob Smith <bob@example.org>"});
        EXPECT_FALSE(enabled(w, names::kBtnTreeDelete));
        EXPECT_FALSE(enabled(w, names::kBtnTreeModify));
        EXPECT_TRUE(enabled(w, names::kBtnTreeAdd));
        click(w, names::kBtnServerClose);
        EXPECT_FALSE(w.isVisible());
    });
    // shown counts the modal prompts that reached the lambda. One means the menu item showed the
    // window once, and Close hid it.
    EXPECT_EQ(shown, 1);
    // Sorting for the window changes nothing stored.
    EXPECT_EQ(stored(), (Records{record("work"), "Home|mail.example.org||me@example.org||"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(SmtpSettingsTest, SelectingANodeFillsTheEditsOrEmptiesThem) {
    // Two records of one description: the later one in the list fills the edits.
    storeBeforeStart({record("Work", "first.example.org"), "WORK|second.example.org|Al|al@x.y|al|",
                      "Short|smtp.example.org|Bob"});
    harness.start();
    openSettings([&](Form_smtp_settings& w) {
        ASSERT_EQ(tree(w)->topLevelItemCount(), 3);
        // A record stored with fewer than five separators shows its missing parts as empty.
        EXPECT_EQ(treeLines(w).mid(0, 3), (QStringList{"Short", "  smtp.example.org", "   <>"}));
        selectNode(w, 0);
        // "Short|smtp.example.org|Bob" yields only Short and smtp.example.org. "Bob" has no
        // closing bar, so the full name edit stays empty like the address and user.
        EXPECT_EQ(edits(w), (QStringList{"Short", "smtp.example.org", "", "", ""}));
        EXPECT_TRUE(enabled(w, names::kBtnTreeDelete));
        EXPECT_TRUE(enabled(w, names::kBtnTreeModify));

        // Child 1 of node 1 is its sender line. Selecting a child empties the edits and disables
        // Remove and Modify.
        selectNode(w, 1, 1);
        EXPECT_EQ(edits(w), kNoEdits);
        EXPECT_FALSE(enabled(w, names::kBtnTreeDelete));
        EXPECT_FALSE(enabled(w, names::kBtnTreeModify));

        selectNode(w, 1);
        EXPECT_EQ(tree(w)->topLevelItem(1)->text(0), "Work");
        // The description edit takes the node's text "Work", while the other four edits come from
        // the WORK record.
        EXPECT_EQ(edits(w), (QStringList{"Work", "second.example.org", "Al", "al@x.y", "al"}));
        EXPECT_TRUE(enabled(w, names::kBtnTreeModify));
    });
}

// One refused input, with the expected message text and the object name of the edit that must hold
// the focus afterwards.
struct RefusedCase {
    const char* name;
    SmtpServerInput input;
    const char* message;
    const char* focused;
};

constexpr char kNoAddress[] = "Please enter a valid e-mail address";
// A bar inside a field would read as a field separator in the record format that record() builds.
constexpr char kBarRefused[] = "The character \"|\" cannot be used in the server details.";

// The first failing check speaks; the window stays open and nothing changes.
const RefusedCase kRefused[] = {
    {"all empty", {"", "", "", "", ""}, "Please enter a description", names::kEditDescription},
    {"no server", {"d", "", "", "", ""}, "Please enter a server name", names::kEditServerName},
    {"no address", {"d", "s", "n", "", "u"}, kNoAddress, names::kEditEmailAddress},
    {"address ends in its dot", {"d", "s", "n", "a@b.", "u"}, kNoAddress, names::kEditEmailAddress},
    {"bar in description", {"a|b", "s", "n", "a@b.c", "u"}, kBarRefused, names::kEditDescription},
    {"bar in full name", {"d", "s", "Bob | Ann", "a@b.c", "u"}, kBarRefused, names::kEditFullName},
    {"bar in user", {"d", "s", "", "a@b.c", "u|"}, kBarRefused, names::kEditUserName},
};

// The refused cases grow one field at a time, so each one fails exactly one check; "no address",
// for example, fills everything but the address. Full name and user may stay empty: "bar in user"
// leaves the full name empty and still reaches the bar check.
TEST_F(SmtpSettingsTest, AddAndModifyRefuseWithAMessageAndTheFocusOnTheField) {
    storeBeforeStart({record("Work")});
    harness.start();
    openSettings([&](Form_smtp_settings& w) {
        for (const char* command : {names::kBtnTreeAdd, names::kBtnTreeModify}) {
            for (const RefusedCase& c : kRefused) {
                SCOPED_TRACE(std::string(command) + ": " + c.name);
                // Node 0 is reselected for every case so Modify always has a server to act on. Add
                // runs with the same selection.
                selectNode(w, 0);
                type(w, c.input);
                // Cleared just before the click so messages() holds only this click's text.
                harness.shown.clear();
                click(w, command);
                EXPECT_EQ(messages(), QStringList{c.message});
                // The focus lands on the field the failing check names, such as the user edit for
                // "u|".
                EXPECT_EQ(w.focusWidget(), edit(w, c.focused));
                EXPECT_TRUE(w.isVisible());
                // The edits keep the typed text, so a refused Add or Modify loses nothing the user
                // entered.
                EXPECT_EQ(edits(w)[0], QString::fromStdString(c.input.description));
            }
        }
        EXPECT_EQ(treeLines(w).first(), "Work");
        EXPECT_EQ(tree(w)->topLevelItemCount(), 1);
    });
    // The one stored record is unchanged after fourteen refused clicks, seven cases for each of
    // the two commands.
    EXPECT_EQ(stored(), Records{record("Work")});
}

TEST_F(SmtpSettingsTest, TheBarRefusalSpeaksTheCurrentLanguage) {
    harness.start();
    harness.trigger(main_window::kMenLangGer);
    openSettings([&](Form_smtp_settings& w) {
        // A bar in the description, with the server and address filled, reaches the bar check.
        // After kMenLangGer its text is the German one.
        type(w, {"a|b", "s", "", "a@b.c", ""});
        click(w, names::kBtnTreeAdd);
        // The checks before it read the same in both languages.
        type(w, {"", "s", "", "a@b.c", ""});
        click(w, names::kBtnTreeAdd);
    });
    EXPECT_EQ(messages(),
              (QStringList{"Das Zeichen \"|\" kann in den Serverdaten nicht verwendet werden.",
                           "Please enter a description"}));
    // Neither Add stored anything.
    EXPECT_TRUE(stored().empty());
}

TEST_F(SmtpSettingsTest, AddStoresSortsRebuildsWithoutSelectionAndEmptiesTheEdits) {
    storeBeforeStart({record("Work")});
    harness.start();
    openSettings([&](Form_smtp_settings& w) {
        selectNode(w, 0); // enables Remove and Modify; Add leaves them so
        type(w, {"büro", "mail.example.de", "", "ich@example.de", ""});
        click(w, names::kBtnTreeAdd);
        // "büro" is stored before "Work" even though 'b' follows 'W' in byte order, so the stored
        // list is sorted without regard to a-to-z case.
        EXPECT_EQ(stored(), (Records{"büro|mail.example.de||ich@example.de||", record("Work")}));
        expectFreshTree(w, {"büro", "  mail.example.de", "   <ich@example.de>", "Work",
                            "  smtp.example.org", "  Bob Smith <bob@example.org>"});
        EXPECT_TRUE(enabled(w, names::kBtnTreeDelete));
        EXPECT_TRUE(enabled(w, names::kBtnTreeModify));

        // Taken in another case of a to z; a letter outside a to z makes another server.
        type(w, {"WORK", "other.example.org", "", "x@y.z", ""});
        click(w, names::kBtnTreeAdd);
        EXPECT_EQ(edits(w)[0], "WORK"); // refused: the edits stay
        EXPECT_EQ(w.focusWidget(), edit(w, names::kEditDescription));
        type(w, {"BÜRO", "mail.example.at", "", "ich@example.at", ""});
        click(w, names::kBtnTreeAdd);
        EXPECT_EQ(tree(w)->topLevelItemCount(), 3);
    });
    // The refusal of WORK is the test's only message.
    EXPECT_EQ(messages(), QStringList{"Server already exists"});
    // BÜRO and büro both come before Work, and the three records are stored in this order.
    EXPECT_EQ(stored(), (Records{"BÜRO|mail.example.at||ich@example.at||",
                                 "büro|mail.example.de||ich@example.de||", record("Work")}));
}

TEST_F(SmtpSettingsTest, ModifyStoresTheNewOrderFromZero) {
    storeBeforeStart({record("bravo"), record("alpha"), record("charlie")});
    harness.start();
    openSettings([&](Form_smtp_settings& w) {
        // The tree sorts the stored order bravo, alpha, charlie into alpha, bravo, charlie, so
        // node 0 is alpha.
        selectNode(w, 0);
        ASSERT_EQ(edits(w)[0], "alpha");
        // A description another server has is no obstacle to Modify.
        type(w, {"Charlie", "new.example.org", "", "c@new.example.org", "c"});
        click(w, names::kBtnTreeModify);
        // alpha's record is replaced by the Charlie one. The store keeps three records, with the
        // changed one between bravo and charlie.
        EXPECT_EQ(stored(),
                  (Records{record("bravo"), "Charlie|new.example.org||c@new.example.org|c|",
                           record("charlie")}));
        // Charlie and charlie stay two servers, with Charlie shown above charlie.
        expectFreshTree(w, {"bravo", "  smtp.example.org", "  Bob Smith <bob@example.org>",
                            "Charlie", "  new.example.org", "   <c@new.example.org>", "charlie",
                            "  smtp.example.org", "  Bob Smith <bob@example.org>"});

        // With no node selected, Modify has no server to change.
        type(w, {"delta", "d.example.org", "", "d@d.org", ""});
        click(w, names::kBtnTreeModify);
        // The edits still hold the typed text, and no message is shown, as messages().empty()
        // below confirms.
        EXPECT_EQ(edits(w)[0], "delta");
    });
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(stored().size(), 3u);
    // stored() still returns three records and the settings hold no SMTP3 key, so Modify added no
    // fourth entry.
    EXPECT_FALSE(harness.settings().find("SMTP3"));
}

TEST_F(SmtpSettingsTest, RemoveSelectsTheTopServerAndTheLastOneDisablesTheButtons) {
    storeBeforeStart({record("alpha"), record("bravo"), record("Alpha", "second.example.org")});
    harness.start();
    openSettings([&](Form_smtp_settings& w) {
        // bravo sorts after both spellings of alpha, at index 2.
        selectNode(w, 2);
        ASSERT_EQ(edits(w)[0], "bravo");
        click(w, names::kBtnTreeDelete);
        // After bravo goes, the two remaining records are stored as Alpha then alpha, not in their
        // first order alpha then Alpha.
        EXPECT_EQ(stored(), (Records{record("Alpha", "second.example.org"), record("alpha")}));
        ASSERT_EQ(tree(w)->topLevelItemCount(), 2);
        ASSERT_EQ(tree(w)->selectedItems().size(), 1);
        EXPECT_EQ(tree(w)->selectedItems().first(), tree(w)->topLevelItem(0));
        // "Alpha" and "alpha" are one description: the last of its records fills the edits.
        EXPECT_EQ(edits(w), (QStringList{"Alpha", "smtp.example.org", "Bob Smith",
                                         "bob@example.org", "bob"}));

        // Remove takes every record of the description but only the selected node.
        click(w, names::kBtnTreeDelete);
        EXPECT_TRUE(stored().empty());
        ASSERT_EQ(tree(w)->topLevelItemCount(), 1);
        EXPECT_EQ(tree(w)->topLevelItem(0)->text(0), "alpha");
        // Removing the last node leaves an empty tree. Remove and Modify turn off, and the edits
        // empty, because no node is left to select.
        click(w, names::kBtnTreeDelete);
        EXPECT_EQ(tree(w)->topLevelItemCount(), 0);
        EXPECT_FALSE(enabled(w, names::kBtnTreeDelete));
        EXPECT_FALSE(enabled(w, names::kBtnTreeModify));
        EXPECT_EQ(edits(w), kNoEdits);
    });
    EXPECT_TRUE(messages().empty());
    // None of the keys SMTP0 to SMTP3 is left once every server is removed.
    for (const char* value : {"SMTP0", "SMTP1", "SMTP2", "SMTP3"})
        EXPECT_FALSE(harness.settings().find(value)) << value;
}

// The window's Add, Remove and Modify share their names with the account tree's buttons of the
// main window; neither reaches the other's commands.
TEST_F(SmtpSettingsTest, ItsButtonsAndTheAccountTreesStayApart) {
    harness.addAccount("home", "pop.example.org", "bob", false);
    harness.start();
    QStringList modalTitles;
    openSettings([&](Form_smtp_settings& w) {
        type(w, {"Work", "smtp.example.org", "", "bob@example.org", ""});
        // These clicks reach the window's own Add and Remove, as the empty store after them shows,
        // while the account record stays as it was.
        click(w, names::kBtnTreeAdd);
        selectNode(w, 0);
        click(w, names::kBtnTreeDelete);
    });
    for (const ShownPrompt& p : harness.shown)
        if (p.kind == prompts::Request::Kind::Modal)
            modalTitles << p.title;
    // Only the settings window itself was shown modally. No account dialog opened through the
    // shared button names.
    EXPECT_EQ(modalTitles, QStringList{"Outgoing Server Settings"});
    EXPECT_EQ(harness.storedAccounts(), Records{"HOME|pop.example.org|bob|false|"});
    EXPECT_TRUE(stored().empty());

    harness.click(main_window::kBtnTreeDelete); // the account's node is selected at start-up
    // The main window's Remove takes the account, so its button still works after the settings
    // window closed.
    EXPECT_TRUE(harness.storedAccounts().empty());
}

TEST_F(SmtpSettingsTest, ANewServerIsSecuredWithStartTlsOn587) {
    harness.start();
    openSettings([&](Form_smtp_settings& w) {
        // A new server starts with STARTTLS on 587 and the password not saved. Each choice below
        // brings its standard port: SSL/TLS 465 and None 25.
        EXPECT_EQ(connection(w), (QStringList{"STARTTLS", "587", "ask"}));
        choose(w, platform::Security::ImplicitTls);
        EXPECT_EQ(connection(w), (QStringList{"SSL/TLS", "465", "ask"}));
        choose(w, platform::Security::None);
        EXPECT_EQ(connection(w), (QStringList{"None", "25", "ask"}));
        choose(w, platform::Security::StartTls);
        // A port other than the standard one is kept when typed after the choice.
        edit(w, names::kEditPort)->setText("2587");
        namedChild<QCheckBox>(&w, names::kCheckSavePass)->setChecked(true);
        for (int i = 0; i < 5; ++i)
            edit(w, kEdits[i])
                ->setText(QStringList{"Work", "smtp.example.org", "Bob Smith", "bob@example.org",
                                      "bob"}[i]);
        // The five edits and the connection controls are filled, then Add stores them together.
        click(w, names::kBtnTreeAdd);
        // Emptied for the next server.
        EXPECT_EQ(connection(w), (QStringList{"STARTTLS", "587", "ask"}));
        selectNode(w, 0);
        // Selecting the server shows its stored connection, STARTTLS on 2587 with the password
        // saved. Selecting its host line shows the defaults again.
        EXPECT_EQ(connection(w), (QStringList{"STARTTLS", "2587", "save"}));
        selectNode(w, 0, 0);
        EXPECT_EQ(connection(w), (QStringList{"STARTTLS", "587", "ask"}));
    });
    // The record grows past the five fields by the security, port and save flag, each closed by a
    // bar, plus one more empty field: "...|bob|starttls|2587|true||".
    EXPECT_EQ(stored(), Records{record("Work") + "starttls|2587|true||"});
    EXPECT_TRUE(messages().empty());
}

TEST_F(SmtpSettingsTest, AnOldServerShowsNoneOn25AndKeepsItsBytesWhenModified) {
    storeBeforeStart({record("Work")});
    harness.start();
    openSettings([&](Form_smtp_settings& w) {
        selectNode(w, 0);
        // A record of five fields carries no connection, so it shows as None on 25 with the
        // password asked for.
        EXPECT_EQ(connection(w), (QStringList{"None", "25", "ask"}));
        click(w, names::kBtnTreeModify);
    });
    // Modify with nothing changed writes the record back with no connection fields appended,
    // identical to before.
    EXPECT_EQ(stored(), Records{record("Work")});
    EXPECT_TRUE(messages().empty());
}

TEST_F(SmtpSettingsTest, APortThatIsNoNumberFrom1To65535IsRefused) {
    harness.start();
    openSettings([&](Form_smtp_settings& w) {
        // Each text fails. 0 and 70000 lie outside 1 to 65535, the empty text, letters and a sign
        // are no number, and "25 " is refused for its trailing blank.
        for (const char* port : {"0", "", "abc", "70000", "-25", "25 "}) {
            SCOPED_TRACE(port);
            type(w, {"Work", "smtp.example.org", "", "bob@example.org", ""});
            edit(w, names::kEditPort)->setText(port);
            harness.shown.clear();
            click(w, names::kBtnTreeAdd);
            EXPECT_EQ(messages(), QStringList{"Please enter a port number from 1 to 65535."});
            // The focus goes to the port edit, so the user can correct it at once.
            EXPECT_EQ(w.focusWidget(), edit(w, names::kEditPort));
        }
    });
    EXPECT_TRUE(stored().empty());
}

TEST_F(SmtpSettingsTest, TheConnectionControlsSpeakTheCurrentLanguage) {
    harness.start();
    harness.trigger(main_window::kMenLangGer);
    openSettings([&](Form_smtp_settings& w) {
        // The labels, the checkbox and the None entry all read in German after kMenLangGer.
        EXPECT_EQ(namedChild<QLabel>(&w, names::kLblSecurity)->text(), "Sicherheit :");
        EXPECT_EQ(namedChild<QLabel>(&w, names::kLblPort)->text(), "Port :");
        EXPECT_EQ(namedChild<QCheckBox>(&w, names::kCheckSavePass)->text(),
                  QString::fromUtf8("E-Mail Passwort sichern"));
        choose(w, platform::Security::None);
        EXPECT_EQ(connection(w), (QStringList{"Keine", "25", "ask"}));
        type(w, {"Work", "smtp.example.org", "", "bob@example.org", ""});
        // x is no port, so Add raises the port message, in German, as the test's only message.
        edit(w, names::kEditPort)->setText("x");
        click(w, names::kBtnTreeAdd);
    });
    // Switching back renews the labels and entries the next time the window opens.
    harness.trigger(main_window::kMenLangEng);
    openSettings([&](Form_smtp_settings& w) {
        EXPECT_EQ(namedChild<QLabel>(&w, names::kLblSecurity)->text(), "Security :");
        choose(w, platform::Security::None);
        EXPECT_EQ(connection(w), (QStringList{"None", "25", "ask"}));
    });
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                              "Bitte geben Sie eine Portnummer von 1 bis 65535 ein.")});
}

TEST_F(SmtpSettingsTest, TheViewerOffersReplyWhileAServerIsStored) {
    FakePop3Server pop;
    connect(pop);
    // Reply is offered only while at least one outgoing server is stored: none at first, one after
    // Add, none after Remove.
    EXPECT_FALSE(replyOffered());
    openSettings([&](Form_smtp_settings& w) {
        type(w, {"Work", "smtp.example.org", "", "bob@example.org", ""});
        click(w, names::kBtnTreeAdd);
    });
    EXPECT_TRUE(replyOffered());
    openSettings([&](Form_smtp_settings& w) {
        selectNode(w, 0);
        click(w, names::kBtnTreeDelete);
    });
    EXPECT_FALSE(replyOffered());
    EXPECT_TRUE(messages().empty());
}

TEST_F(SmtpSettingsTest, ServersStoredBeforeStartUpAreLoadedForReply) {
    storeBeforeStart({record("Work")});
    FakePop3Server pop;
    connect(pop);
    // The record written before start is what the program's server list holds for reply,
    // unchanged.
    EXPECT_EQ(harness.program().smtpServers().SmtpServerList(), Records{record("Work")});
    EXPECT_TRUE(replyOffered());
}

} // namespace
} // namespace pv::test
