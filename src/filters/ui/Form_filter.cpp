/*
 * Builds the filter list window and keeps its Edit and Delete buttons in step with the selection.
 * Its buttons are made by routedButton, so their clicks reach the commands by name. showRules
 * redraws the rows from the working records in their order, so a row's number is its record's
 * position, which selectedRow hands back to the commands.
 */
#include "filters/ui/Form_filter.h"

#include "filters/RuleRecord.h"
#include "filters/ui/FilterNames.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pv::filters::ui {

using platform::gui::named;

Form_filter::Form_filter(QWidget* parent)
    : RoutedDialog(parent, names::kFormFilter, Closing::Allowed) {
    setWindowTitle(QStringLiteral("Filter"));
    setMinimumSize(344, 185);

    grp_filter = named(new QGroupBox(QStringLiteral(" Filter list ")), names::kGrpFilter);

    ListView_rules = named(new QListWidget, names::kListViewRules);
    ListView_rules->setViewMode(QListView::ListMode);
    // At most one row can be selected, so selectedRow names a single rule.
    ListView_rules->setSelectionMode(QAbstractItemView::SingleSelection);
    // In-place editing is off, so the list never changes a row's text by itself.
    ListView_rules->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btn_filter_new = routedButton(names::kBtnFilterNew, QStringLiteral("New"));
    btn_filter_edit = routedButton(names::kBtnFilterEdit, QStringLiteral("Edit"));
    btn_filter_delete = routedButton(names::kBtnFilterDelete, QStringLiteral("Delete"));
    btn_filter_ok = routedButton(names::kBtnFilterOk, QStringLiteral("OK"));
    btn_filter_ok->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btn_filter_cancel = routedButton(names::kBtnFilterCancel, QStringLiteral("Cancel"));
    // Nothing is selected yet, so both buttons start disabled.
    btn_filter_edit->setEnabled(false);
    btn_filter_delete->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    for (QPushButton* button : {btn_filter_new, btn_filter_edit, btn_filter_delete})
        buttons->addWidget(button);
    // The stretch keeps OK and Cancel at the bottom, apart from the row buttons.
    buttons->addStretch();
    buttons->addWidget(btn_filter_ok);
    buttons->addWidget(btn_filter_cancel);

    auto* inside = new QHBoxLayout(grp_filter);
    inside->addWidget(ListView_rules, 1);
    inside->addLayout(buttons);

    auto* outside = new QVBoxLayout(this);
    outside->setContentsMargins(4, 4, 4, 4);
    outside->addWidget(grp_filter);

    connect(ListView_rules, &QListWidget::itemSelectionChanged, this,
            &Form_filter::ListView_rulesSelectItem);
}

void Form_filter::showRules(const std::vector<std::string>& records) {
    ListView_rules->clear();
    for (const std::string& record : records)
        AddRuleRow(QString::fromStdString(GetFilterPart(F_Name, record, lang::builtInRuleWords())));
    // Clearing removed any selection, so the buttons are set again for none.
    ListView_rulesSelectItem();
}

void Form_filter::AddRuleRow(const QString& name) {
    auto* row = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), name);
    ListView_rules->addItem(row);
}

int Form_filter::selectedRow() const {
    const auto selected = ListView_rules->selectedItems();
    // With single selection, the first selected item is the only one.
    return selected.isEmpty() ? -1 : ListView_rules->row(selected.first());
}

// Edit and Delete are offered exactly while a rule is selected.
void Form_filter::ListView_rulesSelectItem() {
    const bool selected = selectedRow() >= 0;
    btn_filter_edit->setEnabled(selected);
    btn_filter_delete->setEnabled(selected);
}

} // namespace pv::filters::ui
