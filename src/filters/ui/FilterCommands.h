#pragma once

#include "platform/gui/CommandTable.h"

#include <QString>
#include <string>
#include <vector>

namespace pv::filters {
class FilterRuleStore;
}

namespace pv::filters::ui {

class Form_filter;
class Form_filterdefinition;

// The commands of the two filter windows, run by component name. The filter list works on its own
// copy of the rules (RuleWorkList); only its OK makes the copy the program's rules and stores it.
class FilterCommands {
public:
    FilterCommands(FilterRuleStore& store, Form_filter& list, Form_filterdefinition& definition);

    // The filter commands by component name: the main window's men_filter and the buttons of
    // the two filter windows.
    static platform::gui::CommandTable<FilterCommands> commandTable();
    // Runs the command of a component name; false for any other name (nothing is run).
    bool dispatch(const QString& componentName);

    // men_filter: a fresh working copy of the rules, one row each, the list shown modally.
    void openFilterList();
    void newRule();    // btn_filter_new
    void editRule();   // btn_filter_edit: the selected rule; nothing without a selection
    void deleteRule(); // btn_filter_delete: the selected rule; nothing without a selection
    void acceptList(); // btn_filter_ok: store the working list, close
    void cancelList(); // btn_filter_cancel: close, the rules stay as they were
    void acceptRule(); // btn_filterdef_ok: check, put the rule in the working list, close
    void cancelRule(); // btn_filterdef_cancel: close, nothing changes

private:
    void showDefinition(const QString& name, const QString& field, const QString& op,
                        const QString& parameter);

    FilterRuleStore& store_;
    Form_filter& list_;
    Form_filterdefinition& definition_;
    std::vector<std::string> RuleWorkList;
    int EditIndex = -1;
};

} // namespace pv::filters::ui
