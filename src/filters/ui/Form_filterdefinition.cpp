/*
 * Builds the rule definition window: a name, a field list, an operator list and a parameter, laid
 * out to read as a sentence. setRuleWords fills both lists from one word list and keeps a pointer
 * to it, so the commands can read the same words the lists show. applyLanguage switches the
 * language and its words together. Each showing centres the window on its screen and puts the
 * focus on the name.
 */
#include "filters/ui/Form_filterdefinition.h"

#include "filters/ui/FilterNames.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace pv::filters::ui {
namespace {

using platform::gui::named;

// A drop-down list that also takes typed text; a typed text counts only when it equals an item
// exactly, so it offers no completion that could change what was typed.
QComboBox* wordList(const char* name) {
    auto* box = named(new QComboBox, name);
    // Without NoInsert, a typed word would become a new item whose position matches no rule index.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    return box;
}

template <std::size_t N> void fill(QComboBox* box, const std::array<std::string_view, N>& words) {
    // Cleared first so that a change of language replaces the words; item i is then word i, the
    // position acceptRule writes as the index.
    box->clear();
    for (std::string_view word : words)
        box->addItem(QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())));
}

} // namespace

Form_filterdefinition::Form_filterdefinition(QWidget* parent)
    : RoutedDialog(parent, names::kFormFilterdefinition, Closing::Allowed) {
    setWindowTitle(QStringLiteral("Filter"));

    grp_filter_definition =
        named(new QGroupBox(QStringLiteral(" Filter definition ")), names::kGrpFilterDefinition);

    lbl_filtername = named(new QLabel(QStringLiteral("Filter name:")), names::kLblFiltername);
    Edit_filtername = named(new QLineEdit(QStringLiteral("Filter")), names::kEditFiltername);
    box_mail_fields = wordList(names::kBoxMailFields);
    lbl_ofmail = named(new QLabel(QStringLiteral("of E-Mail")), names::kLblOfmail);
    box_mail_operator = wordList(names::kBoxMailOperator);
    edit_parameter = named(new QLineEdit, names::kEditParameter);
    // The built-in words fill the lists until applyLanguage is called.
    setRuleWords(lang::builtInRuleWords());

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lbl_filtername);
    nameRow->addWidget(Edit_filtername, 1);
    nameRow->addStretch(1);

    auto* sentence = new QHBoxLayout;
    sentence->addWidget(box_mail_fields);
    sentence->addWidget(lbl_ofmail);
    sentence->addWidget(box_mail_operator);
    sentence->addWidget(edit_parameter, 1);

    auto* inside = new QVBoxLayout(grp_filter_definition);
    inside->addLayout(nameRow);
    inside->addLayout(sentence);

    auto* outside = new QHBoxLayout(this);
    outside->addWidget(grp_filter_definition, 1);

    // The buttons come after the fields, in the window and in the tab order.
    btn_filterdef_ok = routedButton(names::kBtnFilterdefOk, QStringLiteral("OK"));
    btn_filterdef_ok->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btn_filterdef_cancel = routedButton(names::kBtnFilterdefCancel, QStringLiteral("Cancel"));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_filterdef_ok);
    buttons->addWidget(btn_filterdef_cancel);
    outside->addLayout(buttons);

    setTabOrder(Edit_filtername, box_mail_fields);
    setTabOrder(box_mail_fields, box_mail_operator);
    setTabOrder(box_mail_operator, edit_parameter);
    setFixedSize(502, 135);
}

void Form_filterdefinition::applyLanguage(lang::Language language) {
    language_ = language;
    setRuleWords(lang::ruleWords(language));
}

void Form_filterdefinition::setRuleWords(const lang::RuleWords& words) {
    // Only the address of the list is kept, so the list must outlive the window.
    words_ = &words;
    fill(box_mail_fields, words.fields);
    fill(box_mail_operator, words.operators);
}

void Form_filterdefinition::showEvent(QShowEvent* event) {
    // Centring runs after the base handling. Example: an available area centred at (960, 520) and
    // the 502 by 135 window, whose rect centre is (250, 67), put the window's corner at (710,
    // 453).
    RoutedDialog::showEvent(event);
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    // Every showing starts in the name, as set at the head of the tab order.
    Edit_filtername->setFocus();
}

} // namespace pv::filters::ui
