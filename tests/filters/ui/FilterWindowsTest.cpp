/*
 * Tests the filter list window Form_filter and the rule definition window Form_filterdefinition
 * together with FilterCommands, which acts on component names and reads and saves rules through a
 * FilterRuleStore over a temporary settings file. The fixture connects both windows'
 * componentClick signals to commands_.dispatch and installs a prompt responder. Each modal window
 * shown runs the next script queued with drive, while message boxes are recorded in messages_. A
 * test queues its scripts and opens the list through men_filter. It then checks the store, the
 * file read through a fresh SettingsStore, and the window results.
 */
#include "filters/FilterRuleStore.h"
#include "filters/ui/FilterCommands.h"
#include "filters/ui/Form_filter.h"
#include "filters/ui/Form_filterdefinition.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsStore.h"
#include "platform/gui/Prompts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <cerrno>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Readable failure messages for texts and rows.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pv::filters {
namespace {

using namespace ui;
using Rules = std::vector<std::string>;
namespace prompts = platform::prompts;

// Looks up a child by object name. A missing component adds a nonfatal failure naming it and its
// window, and null is returned.
template <typename T = QWidget> T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << "no component " << name << " in " << window->objectName().toStdString();
    return found;
}

// The ASSERTs return only from this helper, so a missing or disabled button is reported and not
// clicked.
void click(QWidget* window, const char* name) {
    QPushButton* button = child<QPushButton>(window, name);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
    button->click();
}

// A combo box takes the text as its current text, which the checks below use to type words that
// are no item. Any other name must be a line edit.
void setText(QWidget* window, const char* name, const QString& text) {
    if (auto* box = window->findChild<QComboBox*>(QString::fromLatin1(name)))
        box->setCurrentText(text);
    else if (auto* edit = child<QLineEdit>(window, name))
        edit->setText(text);
}

// Reads a combo box's current text or a line edit's text. A missing component gives an empty text
// after the recorded failure.
QString text(QWidget* window, const char* name) {
    if (auto* box = window->findChild<QComboBox*>(QString::fromLatin1(name)))
        return box->currentText();
    auto* edit = child<QLineEdit>(window, name);
    return edit ? edit->text() : QString();
}

// The component that holds the window's focus (an editable list counts for its edit line).
QString focusedName(QWidget* window) {
    // Walks up the parents from the focus widget until one has an object name, stopping before the
    // window itself. No focus gives an empty name.
    for (QWidget* w = window->focusWidget(); w && w != window; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName();
    return {};
}

// The row texts of ListView_rules are the rule names, so two rules with the same name show as two
// equal rows.
QStringList rowNames(QWidget* list) {
    QStringList names;
    auto* rows = child<QListWidget>(list, "ListView_rules");
    for (int i = 0; rows && i < rows->count(); ++i)
        names << rows->item(i)->text();
    return names;
}

// Marks the row selected directly, without sending a click to the list.
void selectRow(QWidget* list, int row) {
    child<QListWidget>(list, "ListView_rules")->item(row)->setSelected(true);
}

// The filter windows wired as the program wires them: every routed click runs its command by
// the clicked component's name. Modal windows are driven by the scripts queued in `drive`, one per
// window shown, in order; message boxes are recorded.
class FilterWindowsTest : public testing::Test {
protected:
    using Script = std::function<void(QDialog*)>;

    FilterWindowsTest() {
        const auto route = [this](const QString& name) { commands_.dispatch(name); };
        QObject::connect(&list_, &Form_filter::componentClick, route);
        QObject::connect(&definition_, &Form_filterdefinition::componentClick, route);
        // The responder is set for the whole prompts layer, so the destructor clears it. A modal
        // window with no queued script fails the test and is answered with Response{false, {}}.
        prompts::setResponder([this](const prompts::Request& request) {
            if (request.kind == prompts::Request::Kind::Message) {
                messages_.push_back(request.text);
                return prompts::Response{};
            }
            if (request.kind != prompts::Request::Kind::Modal || scripts_.empty()) {
                ADD_FAILURE() << "unexpected window " << request.title.toStdString();
                return prompts::Response{false, {}};
            }
            // Taken off the queue before it runs, because a list script queues the scripts for the
            // definition windows it opens.
            Script script = std::move(scripts_.front());
            scripts_.pop_front();
            script(request.dialog);
            return prompts::Response{};
        });
    }
    ~FilterWindowsTest() override { prompts::setResponder({}); }

    void drive(Script script) { scripts_.push_back(std::move(script)); }

    // Opens the filter list (men_filter) and runs the queued scripts; all must have been used.
    void openFilterList() {
        // The list window and its scripts run inside this dispatch call, so every queued script
        // must be used by the time it returns.
        ASSERT_TRUE(commands_.dispatch(QStringLiteral("men_filter")));
        EXPECT_TRUE(scripts_.empty()) << scripts_.size() << " windows never opened";
    }

    // Reads through a new SettingsStore, so only rules saved to the file show, not store_'s
    // memory.
    Rules stored() const {
        platform::SettingsStore settings(file());
        return settings.readRun("RULE");
    }

    void storeRules(const Rules& rules) { store_.SaveFilterRules(rules); }

    std::filesystem::path file() const {
        return std::filesystem::path(dir_.path().toStdString()) / "Pruneview.conf";
    }

    // Declaration order is construction order: dir_ before settings_, settings_ before store_, and
    // both windows and store_ before commands_, which is built over all three.
    QTemporaryDir dir_;
    platform::SettingsStore settings_{file()};
    FilterRuleStore store_{settings_};
    Form_filter list_;
    Form_filterdefinition definition_;
    FilterCommands commands_{store_, list_, definition_};
    std::deque<Script> scripts_;
    QStringList messages_;
};

struct CaptionCase {
    bool definitionWindow;
    const char* name;
    const char* caption;
};

// The group titles keep their surrounding blanks, and every caption is compared exactly.
const CaptionCase kCaptions[] = {
    {false, "grp_filter", " Filter list "},
    {false, "btn_filter_new", "New"},
    {false, "btn_filter_edit", "Edit"},
    {false, "btn_filter_delete", "Delete"},
    {false, "btn_filter_ok", "OK"},
    {false, "btn_filter_cancel", "Cancel"},
    {true, "grp_filter_definition", " Filter definition "},
    {true, "lbl_filtername", "Filter name:"},
    {true, "lbl_ofmail", "of E-Mail"},
    {true, "Edit_filtername", "Filter"},
    {true, "btn_filterdef_ok", "OK"},
    {true, "btn_filterdef_cancel", "Cancel"},
};

// Picks the caption by component kind: a group's title, or a label's, button's or line edit's
// text. Any other kind records a failure.
QString captionOf(QWidget* window, const char* name) {
    QObject* component = window->findChild<QObject*>(QString::fromLatin1(name));
    if (auto* group = qobject_cast<QGroupBox*>(component))
        return group->title();
    if (auto* label = qobject_cast<QLabel*>(component))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(component))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(component))
        return edit->text();
    ADD_FAILURE() << "no captioned component " << name;
    return {};
}

TEST_F(FilterWindowsTest, EveryComponentHasItsNameAndDesignCaption) {
    EXPECT_EQ(list_.objectName(), "Form_filter");
    EXPECT_EQ(definition_.objectName(), "Form_filterdefinition");
    EXPECT_EQ(list_.windowTitle(), "Filter");
    EXPECT_EQ(definition_.windowTitle(), "Filter");
    for (const CaptionCase& c : kCaptions) {
        QWidget* window = c.definitionWindow ? static_cast<QWidget*>(&definition_) : &list_;
        EXPECT_EQ(captionOf(window, c.name), c.caption) << c.name;
    }
    // Before a language is applied the lists hold the built-in words.
    auto* fields = child<QComboBox>(&definition_, "box_mail_fields");
    auto* operators = child<QComboBox>(&definition_, "box_mail_operator");
    // Three field words and four operator words, matching field numbers 0 to 2 and operator
    // numbers 0 to 3 in a record.
    ASSERT_EQ(fields->count(), 3);
    ASSERT_EQ(operators->count(), 4);
    EXPECT_EQ(fields->itemText(2), "To");
    EXPECT_EQ(operators->itemText(2), "begins");
    EXPECT_EQ(operators->itemText(3), "ends");
}

TEST_F(FilterWindowsTest, OpeningShowsOneRowPerRuleAndSelectionOffersEditAndDelete) {
    // Two rules share the name same, so the list shows both rows and rows are told apart only by
    // position.
    storeRules({"same|0|0|a", "same|1|1|b", "other|2|3|c"});
    drive([](QDialog* list) {
        EXPECT_EQ(list->objectName(), "Form_filter");
        EXPECT_EQ(rowNames(list), (QStringList{"same", "same", "other"}));
        EXPECT_FALSE(child<QPushButton>(list, "btn_filter_edit")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(list, "btn_filter_delete")->isEnabled());
        // Edit and Delete follow the selection: enabled while a row is selected, and disabled
        // again once it is cleared.
        selectRow(list, 1);
        EXPECT_TRUE(child<QPushButton>(list, "btn_filter_edit")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(list, "btn_filter_delete")->isEnabled());
        child<QListWidget>(list, "ListView_rules")->clearSelection();
        EXPECT_FALSE(child<QPushButton>(list, "btn_filter_edit")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(list, "btn_filter_delete")->isEnabled());
        click(list, "btn_filter_cancel");
    });
    openFilterList();
}

TEST_F(FilterWindowsTest, NewOffersDefaultsAndAnEmptyParameterOnlyMovesTheFocus) {
    drive([this](QDialog* list) {
        drive([](QDialog* definition) {
            EXPECT_EQ(definition->objectName(), "Form_filterdefinition");
            // New puts the focus on the name and fills in Name, Subject, includes and an empty
            // parameter.
            EXPECT_EQ(focusedName(definition), "Edit_filtername");
            EXPECT_EQ(text(definition, "Edit_filtername"), "Name");
            EXPECT_EQ(text(definition, "box_mail_fields"), "Subject");
            EXPECT_EQ(text(definition, "box_mail_operator"), "includes");
            EXPECT_EQ(text(definition, "edit_parameter"), "");
            // OK with an empty parameter keeps the window open and moves the focus to the
            // parameter, with no message.
            click(definition, "btn_filterdef_ok");
            EXPECT_TRUE(definition->isVisible());
            EXPECT_EQ(focusedName(definition), "edit_parameter");
            // The blanks around [SPAM] are stored as typed, giving "Name|0|0| [SPAM] ".
            setText(definition, "edit_parameter", " [SPAM] ");
            click(definition, "btn_filterdef_ok");
            EXPECT_FALSE(definition->isVisible());
        });
        click(list, "btn_filter_new");
        EXPECT_EQ(rowNames(list), QStringList{"Name"});
        click(list, "btn_filter_ok");
    });
    openFilterList();
    // The list was accepted by OK, and no message box appeared on the way.
    EXPECT_EQ(list_.result(), QDialog::Accepted);
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(store_.FilterRules(), Rules{"Name|0|0| [SPAM] "});
    EXPECT_EQ(stored(), Rules{"Name|0|0| [SPAM] "});
}

// A definition filled with these texts, and the component that must hold the focus after its OK is
// refused.
struct CheckCase {
    const char* what;
    const char* name;
    const char* field;
    const char* op;
    const char* parameter;
    const char* focus;
};

// The checks run in the order field, operator, name, parameter; the first failing one decides.
const CheckCase kFailingChecks[] = {
    {"a field typed in another case is no field", "n", "subject", "includes", "x",
     "box_mail_fields"},
    {"an unknown field", "n", "Cc", "equals", "x", "box_mail_fields"},
    {"the field is checked first", "", "subject", "Equals", "", "box_mail_fields"},
    {"an operator typed in another case is no operator", "n", "From", "Equals", "x",
     "box_mail_operator"},
    {"a German operator while English is shown", "n", "From", "ist gleich", "x",
     "box_mail_operator"},
    {"the operator comes before the name", "", "From", "", "", "box_mail_operator"},
    {"an empty name", "", "To", "ends", "x", "Edit_filtername"},
    {"the name comes before the parameter", "", "To", "ends", "", "Edit_filtername"},
    {"an empty parameter", "n", "To", "ends", "", "edit_parameter"},
};

TEST_F(FilterWindowsTest, EachFailingCheckMovesTheFocusWithoutAMessage) {
    // Each case opens the list anew. The scripts capture c by reference, which stays valid because
    // they run inside openFilterList in the same pass of the loop.
    for (const CheckCase& c : kFailingChecks) {
        drive([&c, this](QDialog* list) {
            drive([&c](QDialog* definition) {
                setText(definition, "Edit_filtername", QString::fromUtf8(c.name));
                setText(definition, "box_mail_fields", QString::fromUtf8(c.field));
                setText(definition, "box_mail_operator", QString::fromUtf8(c.op));
                setText(definition, "edit_parameter", QString::fromUtf8(c.parameter));
                // The refused OK leaves the window open; Cancel then closes it, so New adds no
                // row.
                click(definition, "btn_filterdef_ok");
                EXPECT_TRUE(definition->isVisible()) << c.what;
                EXPECT_EQ(focusedName(definition), c.focus) << c.what;
                click(definition, "btn_filterdef_cancel");
            });
            click(list, "btn_filter_new");
            EXPECT_TRUE(rowNames(list).isEmpty()) << c.what;
            click(list, "btn_filter_ok");
        });
        openFilterList();
        // Nothing may be stored for a refused definition. After all cases, no message box may have
        // appeared.
        EXPECT_TRUE(store_.FilterRules().empty()) << c.what;
    }
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(FilterWindowsTest, ANameWithTheSeparatorIsRefusedWithAMessage) {
    drive([this](QDialog* list) {
        drive([this](QDialog* definition) {
            // | separates the parts of a record, so a name holding it is refused with a message
            // that quotes it, unlike the checks that only move the focus.
            setText(definition, "Edit_filtername", "a|b");
            setText(definition, "edit_parameter", "x");
            click(definition, "btn_filterdef_ok");
            EXPECT_TRUE(definition->isVisible());
            EXPECT_EQ(focusedName(definition), "Edit_filtername");
            ASSERT_EQ(messages_.size(), 1);
            EXPECT_TRUE(messages_[0].contains("\"|\"")) << messages_[0].toStdString();
            // With / in place of |, the name is accepted and the second OK closes the window.
            setText(definition, "Edit_filtername", "a/b");
            click(definition, "btn_filterdef_ok");
        });
        click(list, "btn_filter_new");
        click(list, "btn_filter_ok");
    });
    openFilterList();
    EXPECT_EQ(stored(), Rules{"a/b|0|0|x"});
}

TEST_F(FilterWindowsTest, EditingTheThirdOfFiveKeepsItsPlace) {
    storeRules({"r1|0|0|a", "r2|0|0|b", "r3|0|0|c", "r4|0|0|d", "r5|0|0|e"});
    drive([this](QDialog* list) {
        drive([](QDialog* definition) {
            EXPECT_EQ(text(definition, "Edit_filtername"), "r3");
            EXPECT_EQ(text(definition, "box_mail_fields"), "Subject");
            EXPECT_EQ(text(definition, "box_mail_operator"), "includes");
            EXPECT_EQ(text(definition, "edit_parameter"), "c");
            setText(definition, "Edit_filtername", "third");
            setText(definition, "box_mail_fields", "From");
            setText(definition, "box_mail_operator", "ends");
            setText(definition, "edit_parameter", "x|y");
            click(definition, "btn_filterdef_ok");
        });
        // Editing row 2, the third, replaces that record in place. From and ends store as field 1
        // and operator 3, and the parameter x|y keeps its |.
        selectRow(list, 2);
        click(list, "btn_filter_edit");
        EXPECT_EQ(rowNames(list), (QStringList{"r1", "r2", "third", "r4", "r5"}));
        click(list, "btn_filter_ok");
    });
    openFilterList();
    EXPECT_EQ(stored(), (Rules{"r1|0|0|a", "r2|0|0|b", "third|1|3|x|y", "r4|0|0|d", "r5|0|0|e"}));
}

TEST_F(FilterWindowsTest, EditShowsTheRuleInTheCurrentLanguage) {
    storeRules({"news|2|2|[News]"});
    // Only the definition window is switched to German, so the stored field 2 and operator 2 show
    // as An and beginnt mit.
    definition_.applyLanguage(lang::Language::Ger);
    drive([this](QDialog* list) {
        drive([](QDialog* definition) {
            EXPECT_EQ(text(definition, "box_mail_fields"), "An");
            EXPECT_EQ(text(definition, "box_mail_operator"), "beginnt mit");
            // A word typed exactly as an item counts as that item.
            setText(definition, "box_mail_operator", "ist gleich");
            click(definition, "btn_filterdef_ok");
        });
        selectRow(list, 0);
        click(list, "btn_filter_edit");
        // Queued after the edit, for the window opened by New: a new rule shows the German
        // defaults Betreff and enthält.
        drive([](QDialog* definition) {
            EXPECT_EQ(text(definition, "box_mail_fields"), "Betreff");
            EXPECT_EQ(text(definition, "box_mail_operator"), "enthält");
            click(definition, "btn_filterdef_cancel");
        });
        click(list, "btn_filter_new");
        click(list, "btn_filter_ok");
    });
    openFilterList();
    // Only the operator changed: ist gleich is operator 1, giving news|2|1|[News]. The cancelled
    // New adds nothing.
    EXPECT_EQ(stored(), Rules{"news|2|1|[News]"});

    // Back in English, the stored operator 1 reads equals.
    definition_.applyLanguage(lang::Language::Eng);
    drive([this](QDialog* list) {
        drive([](QDialog* definition) {
            EXPECT_EQ(text(definition, "box_mail_operator"), "equals");
            click(definition, "btn_filterdef_cancel");
        });
        selectRow(list, 0);
        click(list, "btn_filter_edit");
        click(list, "btn_filter_cancel");
    });
    openFilterList();
}

TEST_F(FilterWindowsTest, AStoredRuleThatCannotBeResolvedCanBeMended) {
    // Field 7 has no word, so the first OK fails the field check and moves the focus to the field
    // list.
    storeRules({"broken|7|0|x"});
    drive([this](QDialog* list) {
        drive([](QDialog* definition) {
            EXPECT_EQ(text(definition, "Edit_filtername"), "broken");
            click(definition, "btn_filterdef_ok");
            EXPECT_EQ(focusedName(definition), "box_mail_fields");
            // Choosing To turns the record into field 2 and keeps its name, operator and
            // parameter.
            setText(definition, "box_mail_fields", "To");
            click(definition, "btn_filterdef_ok");
        });
        selectRow(list, 0);
        click(list, "btn_filter_edit");
        click(list, "btn_filter_ok");
    });
    openFilterList();
    EXPECT_EQ(stored(), Rules{"broken|2|0|x"});
}

TEST_F(FilterWindowsTest, CancelOfTheListKeepsEveryRuleOkStoresTheDeletions) {
    const Rules rules{"a|0|0|x", "b|0|0|y", "c|0|0|z"};
    storeRules(rules);
    // Deleting row 0 twice removes a and then b, leaving c.
    auto deleteFirstTwo = [](QDialog* list) {
        selectRow(list, 0);
        click(list, "btn_filter_delete");
        EXPECT_EQ(rowNames(list), (QStringList{"b", "c"}));
        selectRow(list, 0);
        click(list, "btn_filter_delete");
        EXPECT_EQ(rowNames(list), QStringList{"c"});
    };

    drive([&](QDialog* list) {
        deleteFirstTwo(list);
        click(list, "btn_filter_cancel");
    });
    openFilterList();
    // Cancel rejects the list, and neither the store nor the file loses a rule.
    EXPECT_EQ(list_.result(), QDialog::Rejected);
    EXPECT_EQ(store_.FilterRules(), rules);
    EXPECT_EQ(stored(), rules);

    drive([&](QDialog* list) {
        EXPECT_EQ(rowNames(list), (QStringList{"a", "b", "c"})); // a fresh copy each time
        deleteFirstTwo(list);
        click(list, "btn_filter_ok");
    });
    openFilterList();
    EXPECT_EQ(store_.FilterRules(), Rules{"c|0|0|z"});
    EXPECT_EQ(stored(), Rules{"c|0|0|z"});
}

TEST_F(FilterWindowsTest, DeletingEveryRuleAndOkRemovesEveryValue) {
    storeRules({"a|0|0|x", "b|0|0|y"});
    drive([](QDialog* list) {
        for (int i = 0; i < 2; ++i) {
            selectRow(list, 0);
            click(list, "btn_filter_delete");
        }
        click(list, "btn_filter_ok");
    });
    openFilterList();
    EXPECT_TRUE(stored().empty());
    // The RULE0 and RULE1 values themselves are removed, not left empty.
    EXPECT_FALSE(settings_.find("RULE0"));
    EXPECT_FALSE(settings_.find("RULE1"));
}

TEST_F(FilterWindowsTest, EditAndDeleteWithoutASelectionDoNothing) {
    storeRules({"a|0|0|x"});
    drive([this](QDialog* list) {
        // Both names count as handled even with no row selected, and the one row stays.
        EXPECT_TRUE(commands_.dispatch("btn_filter_edit")); // no window may open
        EXPECT_TRUE(commands_.dispatch("btn_filter_delete"));
        EXPECT_EQ(rowNames(list), QStringList{"a"});
        click(list, "btn_filter_ok");
    });
    openFilterList();
    EXPECT_EQ(stored(), Rules{"a|0|0|x"});
}

TEST_F(FilterWindowsTest, CancelOfTheDefinitionChangesNothing) {
    storeRules({"a|0|0|x"});
    drive([this](QDialog* list) {
        drive([](QDialog* definition) {
            setText(definition, "edit_parameter", "changed");
            click(definition, "btn_filterdef_cancel");
            // Cancel closes the definition window, and the changed parameter never reaches the
            // list, so OK stores the old record.
            EXPECT_FALSE(definition->isVisible());
        });
        selectRow(list, 0);
        click(list, "btn_filter_edit");
        click(list, "btn_filter_ok");
    });
    openFilterList();
    EXPECT_EQ(stored(), Rules{"a|0|0|x"});
}

TEST_F(FilterWindowsTest, AFailedSaveSaysSoAndKeepsTheWindowAndTheRules) {
    storeRules({"a|0|0|x"});
    drive([this](QDialog* list) {
        selectRow(list, 0);
        click(list, "btn_filter_delete");
        // Writes fail with ENOSPC only around the OK click. The failed save shows one message and
        // the list stays open.
        platform::settings_file::failWritesForTesting(ENOSPC);
        click(list, "btn_filter_ok");
        platform::settings_file::failWritesForTesting(0);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(messages_.size(), 1);
        // Cancel after the failed save leaves the earlier rule both in memory and in the file.
        click(list, "btn_filter_cancel");
    });
    openFilterList();
    EXPECT_EQ(store_.FilterRules(), Rules{"a|0|0|x"});
    EXPECT_EQ(stored(), Rules{"a|0|0|x"});
}

// Names are matched exactly, so another window's button and a filter name written in upper case
// are both not handled.
TEST_F(FilterWindowsTest, OtherNamesAreNotFilterCommands) {
    EXPECT_FALSE(commands_.dispatch("btn_connect"));
    EXPECT_FALSE(commands_.dispatch("BTN_FILTER_OK"));
}

} // namespace
} // namespace pv::filters
