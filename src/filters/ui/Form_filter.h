#pragma once

#include "platform/gui/RoutedDialog.h"

#include <string>
#include <vector>

class QGroupBox;
class QListWidget;

namespace pv::filters::ui {

// The filter list window: the rules by name, with New, Edit, Delete, OK and Cancel. It runs no
// command itself: every button click is handed on as componentClick, by the button's name.
class Form_filter : public platform::gui::RoutedDialog {
    Q_OBJECT

public:
    explicit Form_filter(QWidget* parent = nullptr);

    // Replaces the rows by one per record, showing the record's name; no row is selected after.
    void showRules(const std::vector<std::string>& records);
    void AddRuleRow(const QString& name);
    // The row of the selected rule, or -1 when none is selected.
    int selectedRow() const;

    QGroupBox* grp_filter;
    QListWidget* ListView_rules;
    QPushButton* btn_filter_new;
    QPushButton* btn_filter_edit;
    QPushButton* btn_filter_delete;
    QPushButton* btn_filter_ok;
    QPushButton* btn_filter_cancel;

private:
    void ListView_rulesSelectItem();
};

} // namespace pv::filters::ui
