#pragma once

#include "lang/Language.h"
#include "lang/RuleWords.h"
#include "platform/gui/RoutedDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace pv::filters::ui {

// The rule definition window: one rule as a sentence (field "of E-Mail" operator parameter) under
// a name. It runs no command itself: every button click is handed on as componentClick.
class Form_filterdefinition : public platform::gui::RoutedDialog {
    Q_OBJECT

public:
    explicit Form_filterdefinition(QWidget* parent = nullptr);

    // Fills the two lists with the words of the language (positions stay the rule indices) and
    // chooses the language of the window's own messages. Until then the lists hold the built-in
    // words.
    void applyLanguage(lang::Language language);
    const lang::RuleWords& ruleWords() const { return *words_; }
    lang::Language language() const { return language_; }

    QGroupBox* grp_filter_definition;
    QLabel* lbl_filtername;
    QLineEdit* Edit_filtername;
    QComboBox* box_mail_fields;
    QLabel* lbl_ofmail;
    QComboBox* box_mail_operator;
    QLineEdit* edit_parameter;
    QPushButton* btn_filterdef_ok;
    QPushButton* btn_filterdef_cancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setRuleWords(const lang::RuleWords& words);

    const lang::RuleWords* words_ = nullptr;
    lang::Language language_ = lang::Language::Eng;
};

} // namespace pv::filters::ui
