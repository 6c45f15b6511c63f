// The filter windows inside the whole program: menu item, routing and the stored rules.

#include "session/ui/ProgramHarness.h"

#include <QComboBox>
#include <QListWidget>
#include <deque>
#include <map>

namespace pv::test {
namespace {

class FilterProgramTest : public ::testing::Test {
protected:
    // Answers each modal window with the next script, and counts the windows shown.
    void SetUp() override {
        harness.answer = [this](const platform::prompts::Request& request) {
            if (request.kind != platform::prompts::Request::Kind::Modal)
                return platform::prompts::Response{};
            // Counted before the script check, so a window with no script left still counts and is
            // reported as shown once too often.
            ++shownWindows[request.dialog->objectName()];
            if (scripts.empty()) {
                ADD_FAILURE() << "window shown once too often: "
                              << request.dialog->objectName().toStdString();
                return platform::prompts::Response{};
            }
            // Popped before it runs, because a list script queues the scripts for the definition
            // windows it opens.
            auto script = std::move(scripts.front());
            scripts.pop_front();
            script(request.dialog);
            return platform::prompts::Response{};
        };
    }

    // The ASSERT returns only from this helper, so a missing button means no click, while the
    // calling script goes on.
    static void click(QDialog* window, const char* name) {
        auto* button = window->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    ProgramHarness harness;
    std::deque<std::function<void(QDialog*)>> scripts;
    std::map<QString, int> shownWindows;
};

TEST_F(FilterProgramTest, EachClickRunsItsCommandOnce) {
    // Rule b is field 1, operator 1. The new rule keeps the definition window's default field and
    // operator, which store as 0 and 0.
    harness.settings().rewriteRun("RULE", {"a|0|0|x", "b|1|1|y"});
    harness.start();

    scripts.push_back([this](QDialog* list) {
        // Queued before New, so the definition window that New opens finds it.
        scripts.push_back([](QDialog* definition) {
            definition->findChild<QLineEdit*>("Edit_filtername")->setText("new");
            definition->findChild<QLineEdit*>("edit_parameter")->setText("z");
            click(definition, "btn_filterdef_ok");
        });
        click(list, "btn_filter_new");
        auto* rows = list->findChild<QListWidget*>("ListView_rules");
        EXPECT_EQ(rows->count(), 3);

        // After a is deleted, row 0 is b, which the following Edit opens and then cancels.
        rows->item(0)->setSelected(true);
        click(list, "btn_filter_delete");
        EXPECT_EQ(rows->count(), 2);

        rows->item(0)->setSelected(true);
        scripts.push_back([](QDialog* definition) { click(definition, "btn_filterdef_cancel"); });
        click(list, "btn_filter_edit");
        click(list, "btn_filter_ok");
    });
    harness.trigger("men_filter");

    EXPECT_TRUE(scripts.empty());
    // One list window, plus two definition windows: one for New and one for Edit.
    EXPECT_EQ(shownWindows["Form_filter"], 1);
    EXPECT_EQ(shownWindows["Form_filterdefinition"], 2);
    // OK of the list saved a's removal, b unchanged by the cancelled edit, and the new rule at the
    // end.
    EXPECT_EQ(harness.settings().readRun("RULE"),
              (std::vector<std::string>{"b|1|1|y", "new|0|0|z"}));
}

TEST_F(FilterProgramTest, RulesTakeTheProgramsLanguageAndCancelKeepsThem) {
    harness.settings().rewriteRun("RULE", {"news|2|2|[News]"});
    harness.start();
    // The German menu item switches the program's language, so the stored field 2 and operator 2
    // show as An and beginnt mit.
    harness.trigger("men_lang_ger");

    scripts.push_back([this](QDialog* list) {
        scripts.push_back([](QDialog* definition) {
            EXPECT_EQ(definition->findChild<QComboBox*>("box_mail_fields")->currentText(), "An");
            EXPECT_EQ(definition->findChild<QComboBox*>("box_mail_operator")->currentText(),
                      "beginnt mit");
            definition->findChild<QLineEdit*>("edit_parameter")->setText("changed");
            click(definition, "btn_filterdef_ok");
        });
        list->findChild<QListWidget*>("ListView_rules")->item(0)->setSelected(true);
        click(list, "btn_filter_edit");
        // Cancel of the list drops the edit accepted in the definition window, so the stored
        // record keeps its old parameter.
        click(list, "btn_filter_cancel");
    });
    harness.trigger("men_filter");

    EXPECT_TRUE(scripts.empty());
    EXPECT_EQ(harness.settings().readRun("RULE"), std::vector<std::string>{"news|2|2|[News]"});
}

} // namespace
} // namespace pv::test
