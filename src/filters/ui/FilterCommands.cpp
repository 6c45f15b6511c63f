/*
 * Runs the filter windows' commands by component name through a fixed table, working on a copy of
 * the stored rules. openFilterList copies the store's rules into RuleWorkList. newRule and
 * editRule fill the definition window and set EditIndex to the slot its OK will write, and
 * acceptRule builds the record and puts it in the list. deleteRule drops a row, and only
 * acceptList hands the list to the store. Each change redraws the list window from RuleWorkList,
 * so its row numbers are the list's positions.
 */
#include "filters/ui/FilterCommands.h"

#include "filters/FilterRuleStore.h"
#include "filters/RuleRecord.h"
#include "filters/ui/FilterNames.h"
#include "filters/ui/Form_filter.h"
#include "filters/ui/Form_filterdefinition.h"
#include "lang/FilterTexts.h"
#include "lang/MainWindowNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <exception>

namespace pv::filters::ui {
namespace {

namespace main_window = lang::main_window;

QString fromStd(std::string_view text) {
    // Reads the text as UTF-8, the encoding the records are stored in.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The position of the item whose text equals the list's text exactly; the last if several do.
int chosenIndex(const QComboBox* box) {
    // Example: items "To" and "To" with the text "To" give 1; a typed text that matches no item
    // gives -1.
    int chosen = -1;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == box->currentText())
            chosen = i;
    return chosen;
}

QString nameWithSeparatorText(lang::Language language) {
    return fromStd(lang::filterTexts(language).nameHoldsSeparator);
}

QString notSavedText(lang::Language language, const char* reason) {
    // The exception's text is read in the local 8-bit encoding and appended to the translated
    // message.
    return fromStd(lang::filterTexts(language).rulesNotSaved) + QString::fromLocal8Bit(reason);
}

using Row = platform::gui::CommandRow<FilterCommands>;

constexpr Row kCommands[] = {
    {names::kBtnFilterdefCancel, [](FilterCommands& c) { c.cancelRule(); }},
    {names::kBtnFilterdefOk, [](FilterCommands& c) { c.acceptRule(); }},
    {names::kBtnFilterCancel, [](FilterCommands& c) { c.cancelList(); }},
    {names::kBtnFilterOk, [](FilterCommands& c) { c.acceptList(); }},
    {names::kBtnFilterNew, [](FilterCommands& c) { c.newRule(); }},
    {names::kBtnFilterEdit, [](FilterCommands& c) { c.editRule(); }},
    {names::kBtnFilterDelete, [](FilterCommands& c) { c.deleteRule(); }},
    {main_window::kMenFilter, [](FilterCommands& c) { c.openFilterList(); }},
};

} // namespace

FilterCommands::FilterCommands(FilterRuleStore& store, Form_filter& list,
                               Form_filterdefinition& definition)
    : store_(store), list_(list), definition_(definition) {}

platform::gui::CommandTable<FilterCommands> FilterCommands::commandTable() {
    return kCommands;
}

bool FilterCommands::dispatch(const QString& componentName) {
    return platform::gui::runCommand(commandTable(), *this, componentName);
}

void FilterCommands::openFilterList() {
    // A fresh copy each time, so changes left by a cancelled list never carry over.
    RuleWorkList = store_.FilterRules();
    list_.showRules(RuleWorkList);
    list_.showModal();
}

void FilterCommands::newRule() {
    // -1 makes acceptRule append the new rule.
    EditIndex = -1;
    const lang::RuleWords& words = definition_.ruleWords();
    // Defaults to the first field and operator in the window's current words.
    showDefinition(QStringLiteral("Name"), QString::fromUtf8(words.fields[0]),
                   QString::fromUtf8(words.operators[0]), QString());
}

void FilterCommands::editRule() {
    const int row = list_.selectedRow();
    if (row < 0 || row >= static_cast<int>(RuleWorkList.size()))
        return;
    EditIndex = row;
    const std::string& record = RuleWorkList[static_cast<std::size_t>(row)];
    const lang::RuleWords& words = definition_.ruleWords();
    // The field and operator show as the window's own words. An index that does not resolve shows
    // as empty text, which matches no item, so OK stops at that list until a word is chosen.
    showDefinition(fromStd(GetFilterPart(F_Name, record, words)),
                   fromStd(GetFilterPart(F_Field, record, words)),
                   fromStd(GetFilterPart(F_Operator, record, words)),
                   fromStd(GetFilterPart(F_Parameter, record, words)));
}

void FilterCommands::showDefinition(const QString& name, const QString& field, const QString& op,
                                    const QString& parameter) {
    definition_.Edit_filtername->setText(name);
    definition_.box_mail_fields->setCurrentText(field);
    definition_.box_mail_operator->setCurrentText(op);
    definition_.edit_parameter->setText(parameter);
    definition_.showModal();
}

void FilterCommands::deleteRule() {
    const int row = list_.selectedRow();
    if (row < 0 || row >= static_cast<int>(RuleWorkList.size()))
        return;
    // Only the working copy changes; the store keeps the rule until the list's OK.
    RuleWorkList.erase(RuleWorkList.begin() + row);
    list_.showRules(RuleWorkList);
}

void FilterCommands::acceptList() {
    try {
        store_.SaveFilterRules(RuleWorkList);
    } catch (const std::exception& error) {
        // The window stays open with the working list, so the user can try again or cancel.
        list_.message(notSavedText(definition_.language(), error.what()), list_.windowTitle());
        return;
    }
    // The window closes only after the store has taken the list.
    list_.accept();
}

void FilterCommands::cancelList() {
    list_.reject();
}

void FilterCommands::acceptRule() {
    // Each failing check only moves the focus to its field, in this order.
    const int field = chosenIndex(definition_.box_mail_fields);
    // The list positions follow the order of the word lists, so field and op are the record's
    // indices; -1 means the text names no item.
    if (field < 0) {
        definition_.box_mail_fields->setFocus();
        return;
    }
    const int op = chosenIndex(definition_.box_mail_operator);
    if (op < 0) {
        definition_.box_mail_operator->setFocus();
        return;
    }
    const QString name = definition_.Edit_filtername->text();
    if (name.isEmpty()) {
        definition_.Edit_filtername->setFocus();
        return;
    }
    // The record separates its parts by "|": a name holding one would shift every part after it.
    if (name.contains(QLatin1Char(RuleSeparator))) {
        definition_.message(nameWithSeparatorText(definition_.language()),
                            definition_.windowTitle());
        definition_.Edit_filtername->setFocus();
        return;
    }
    const QString parameter = definition_.edit_parameter->text();
    if (parameter.isEmpty()) {
        definition_.edit_parameter->setFocus();
        return;
    }

    // Both texts are converted to UTF-8 before the record is built.
    std::string record = makeRuleRecord(name.toStdString(), field, op, parameter.toStdString());
    // newRule's -1, or a row no longer in the list, appends; an index in range replaces that rule.
    if (EditIndex < 0 || EditIndex >= static_cast<int>(RuleWorkList.size()))
        RuleWorkList.push_back(std::move(record));
    else
        RuleWorkList[static_cast<std::size_t>(EditIndex)] = std::move(record);

    definition_.accept();
    // Redrawn so the list shows the new or renamed rule; the redraw leaves no row selected.
    list_.showRules(RuleWorkList);
}

void FilterCommands::cancelRule() {
    definition_.reject();
}

} // namespace pv::filters::ui
