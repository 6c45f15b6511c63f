/*
 * Shows the stored SMTP servers as a tree and edits one server through six line edits, a security
 * combo box and a save-password check box. showSettings empties the edits, fills the tree from
 * store_, runs the dialog modally and empties the tree once it closes. Selecting a top-level node
 * copies that server's stored record into the edits. Add and Modify pass input() to the store, and
 * finishEdit either refills the tree or shows a refusal and focuses the field the store named.
 * Button clicks reach their actions through a name-keyed command table, and edits_ must keep the
 * order of SmtpField.
 */
#include "reply/ui/Form_smtp_settings.h"

#include "accounts/ConnectionParts.h"
#include "accounts/ui/AccountTree.h"
#include "lang/SecurityTexts.h"
#include "lang/SmtpTexts.h"
#include "platform/gui/CommandTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pv::reply::ui {
namespace {

using platform::Security;
using platform::gui::named;

// ComponentClick hands the clicked component's name to runCommand with this table; each row pairs
// one button name with the member function it calls.
constexpr platform::gui::CommandRow<Form_smtp_settings> kCommands[] = {
    {names::kBtnServerClose, [](Form_smtp_settings& w) { w.close(); }},
    {names::kBtnTreeAdd, [](Form_smtp_settings& w) { w.addServer(); }},
    {names::kBtnTreeDelete, [](Form_smtp_settings& w) { w.deleteServer(); }},
    {names::kBtnTreeModify, [](Form_smtp_settings& w) { w.modifyServer(); }},
};

const QColor kNavy(0, 0, 0x80);

// Uses the pointer and an explicit length, so the view need not be null-terminated and exactly its
// bytes are read as UTF-8.
QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Turns a refused edit into its message text; only the separator and port refusals depend on the
// language. Done and NoSuchServer have no message and fall through to the empty view.
std::string_view refusal(SmtpEditResult::Outcome outcome, lang::Language language) {
    using Outcome = SmtpEditResult::Outcome;
    switch (outcome) {
    case Outcome::MissingDescription:
        return lang::kEnterDescription;
    case Outcome::MissingServer:
        return lang::kEnterServerName;
    case Outcome::InvalidAddress:
        return lang::kEnterValidAddress;
    case Outcome::AlreadyExists:
        return lang::kServerExists;
    case Outcome::ContainsSeparator:
        return lang::smtpSeparatorRefused(language);
    case Outcome::InvalidPort:
        return lang::smtpPortRefused(language);
    case Outcome::Done:
    case Outcome::NoSuchServer:
        break;
    }
    return {};
}

} // namespace

Form_smtp_settings::Form_smtp_settings(QWidget* parent, SmtpServerStore& store)
    : RoutedDialog(parent, names::kFormSmtpSettings, Closing::Allowed), store_(store) {
    setWindowTitle("Outgoing Server Settings");
    // A tool window: a thin title bar without buttons.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    // Bold font and navy text colours set on the dialog are inherited by its children; the tree
    // later goes back to a plain 8-point font.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette navy = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        navy.setColor(role, kNavy);
    setPalette(navy);

    grp_server = named(new QGroupBox(" Server data ", this), names::kGrpServer);
    tree_smtp = named(new QTreeWidget(grp_server), names::kTreeSmtp);
    tree_smtp->setHeaderHidden(true);
    tree_smtp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_smtp->setFixedSize(233, 89);
    QFont treeFont = font();
    treeFont.setBold(false);
    treeFont.setPointSize(8);
    tree_smtp->setFont(treeFont);
    auto* serverLayout = new QVBoxLayout(grp_server);
    serverLayout->addWidget(tree_smtp);
    // Rebuilds and deletions block the tree's signals, so only a user's selection reaches
    // tree_smtpChange through this connection.
    connect(tree_smtp, &QTreeWidget::itemSelectionChanged, this,
            &Form_smtp_settings::tree_smtpChange);

    grp_smtp_details = named(new QGroupBox(" Details ", this), names::kGrpSmtpDetails);
    lbl_description = named(new QLabel("Description :", grp_smtp_details), names::kLblDescription);
    edit_description = named(new QLineEdit(grp_smtp_details), names::kEditDescription);
    lbl_server_name = named(new QLabel("Server name :", grp_smtp_details), names::kLblServerName);
    Edit_server_name = named(new QLineEdit(grp_smtp_details), names::kEditServerName);
    lbl_full_name = named(new QLabel("Full name :", grp_smtp_details), names::kLblFullName);
    Edit_full_name = named(new QLineEdit(grp_smtp_details), names::kEditFullName);
    lbl_email_address =
        named(new QLabel("e-mail Address :", grp_smtp_details), names::kLblEmailAddress);
    Edit_email_address = named(new QLineEdit(grp_smtp_details), names::kEditEmailAddress);
    lbl_user_name = named(new QLabel("User name :", grp_smtp_details), names::kLblUserName);
    Edit_user_name = named(new QLineEdit(grp_smtp_details), names::kEditUserName);
    lbl_comment = named(new QLabel("(Only sometimes required.\nYou may try your POP3 user\nname.)",
                                   grp_smtp_details),
                        names::kLblComment);
    QPalette red = lbl_comment->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lbl_comment->setPalette(red);
    lbl_security = named(new QLabel("Security :", grp_smtp_details), names::kLblSecurity);
    box_security = named(new QComboBox(grp_smtp_details), names::kBoxSecurity);
    // Each item carries its Security as int data. input(), showConnection and setLanguage find
    // items by this data rather than by index or text, so the order and labels of the items may
    // change.
    for (const auto& [choice, security] :
         {std::pair{lang::kImplicitTlsChoice, Security::ImplicitTls},
          {lang::kStartTlsChoice, Security::StartTls},
          {std::string_view("None"), Security::None}})
        box_security->addItem(qtext(choice), static_cast<int>(security));
    // activated fires only on a choice made by the user, not on setCurrentIndex. Showing a stored
    // server therefore keeps its stored port instead of the standard one.
    connect(box_security, &QComboBox::activated, this, &Form_smtp_settings::box_securityChange);
    lbl_port = named(new QLabel("Port :", grp_smtp_details), names::kLblPort);
    edit_port = named(new QLineEdit(grp_smtp_details), names::kEditPort);
    // Five characters are enough for any port up to 65535.
    edit_port->setMaxLength(5);
    // field() uses an SmtpField value directly as the index here. Reordering this list or that
    // enum would make input() read the wrong texts and make refusals focus the wrong edit.
    edits_ = {edit_description,   Edit_server_name, Edit_full_name,
              Edit_email_address, Edit_user_name,   edit_port};
    Check_save_pass =
        named(new QCheckBox("Save e-mail password", grp_smtp_details), names::kCheckSavePass);
    btn_tree_add = routedButton(names::kBtnTreeAdd, "Add");
    btn_tree_delete = routedButton(names::kBtnTreeDelete, "Remove");
    btn_tree_modify = routedButton(names::kBtnTreeModify, "Modify");
    btn_server_close = routedButton(names::kBtnServerClose, "Close");
    // Delete and Modify stay disabled until a server node is selected.
    enableNodeCommands(false);

    auto* details = new QGridLayout(grp_smtp_details);
    details->setVerticalSpacing(2);
    int row = 0;
    // Each label and its edit fill two full-width rows: the label on row n, the edit on row n+1,
    // both spanning two columns. After the four pairs, row is 8.
    for (const auto& [label, edit] : {std::pair{lbl_description, edit_description},
                                      {lbl_server_name, Edit_server_name},
                                      {lbl_full_name, Edit_full_name},
                                      {lbl_email_address, Edit_email_address}}) {
        label->setBuddy(edit);
        details->addWidget(label, row++, 0, 1, 2);
        details->addWidget(edit, row++, 0, 1, 2);
    }
    lbl_user_name->setBuddy(Edit_user_name);
    details->addWidget(lbl_user_name, row++, 0);
    details->addWidget(Edit_user_name, row, 0);
    // The user-name label sits on row 8 and its edit on row 9; the red hint spans both rows in
    // column 1 beside them.
    details->addWidget(lbl_comment, row - 1, 1, 2, 1);
    lbl_security->setBuddy(box_security);
    lbl_port->setBuddy(edit_port);
    // The pre-increments put the security and port labels on row 10, their inputs on row 11, the
    // check box on row 12 and the tree buttons on row 13.
    details->addWidget(lbl_security, ++row, 0);
    details->addWidget(lbl_port, row, 1);
    details->addWidget(box_security, ++row, 0);
    details->addWidget(edit_port, row, 1);
    details->addWidget(Check_save_pass, ++row, 0, 1, 2);
    auto* treeButtons = new QHBoxLayout;
    for (QPushButton* button : {btn_tree_add, btn_tree_delete, btn_tree_modify})
        treeButtons->addWidget(button);
    details->addLayout(treeButtons, ++row, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grp_server);
    layout->addWidget(grp_smtp_details);
    layout->addWidget(btn_server_close, 0, Qt::AlignRight);
    // Pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(this, &RoutedDialog::componentClick, this, &Form_smtp_settings::ComponentClick);
    // Runs last, once the combo box is filled, so the dialog opens on STARTTLS with the submission
    // port.
    clearEdits();
}

void Form_smtp_settings::setLanguage(lang::Language language) {
    language_ = language;
    const lang::SecurityTexts& texts = lang::securityTexts(language);
    lbl_security->setText(qtext(texts.securityLabel));
    lbl_port->setText(qtext(texts.portLabel));
    // Only the "None" item is relabelled, found by its data; the two TLS choices keep their texts.
    box_security->setItemText(box_security->findData(static_cast<int>(Security::None)),
                              qtext(texts.noEncryption));
}

// The order matters: clear the edits, fill the tree, block in showModal until the dialog closes,
// then empty the tree.
void Form_smtp_settings::showSettings() {
    clearEdits();
    FormShow();
    showModal();
    FormClose();
}

void Form_smtp_settings::ComponentClick(const QString& name) {
    platform::gui::runCommand(platform::gui::CommandTable<Form_smtp_settings>(kCommands), *this,
                              name);
}

void Form_smtp_settings::addServer() {
    // The store checks the input; finishEdit reacts to its outcome.
    finishEdit(store_.addServer(input()));
}

void Form_smtp_settings::deleteServer() {
    QTreeWidgetItem* node = selectedServerNode();
    if (!node)
        return;
    // The record is identified by the node's column-0 text, the server's description.
    store_.removeServer(node->text(0).toStdString());
    {
        // Without the blocker, removing the selected node could run tree_smtpChange while the node
        // is half removed. tree_smtpDeletion then selects a node and fills the edits explicitly.
        const QSignalBlocker quiet(tree_smtp);
        delete node; // with its host and sender nodes
    }
    tree_smtpDeletion();
}

void Form_smtp_settings::modifyServer() {
    const QTreeWidgetItem* node = selectedServerNode();
    if (!node)
        return;
    // The record to change is found by the selected node's current description, while input() may
    // carry a new description.
    finishEdit(store_.modifyServer(node->text(0).toStdString(), input()));
}

SmtpServerInput Form_smtp_settings::input() const {
    const auto text = [this](SmtpField f) { return field(f)->text().toStdString(); };
    return {text(SmtpField::Description),
            text(SmtpField::Server),
            text(SmtpField::FullName),
            text(SmtpField::Address),
            text(SmtpField::User),
            {static_cast<Security>(box_security->currentData().toInt()),
             accounts::portFromText(text(SmtpField::Port), 0), Check_save_pass->isChecked()}};
}

QLineEdit* Form_smtp_settings::field(SmtpField field) const {
    // The SmtpField value is the array index, so it is valid only for the six fields held in
    // edits_.
    return edits_[static_cast<std::size_t>(field)];
}

void Form_smtp_settings::FormShow() {
    rebuildTree();
}

void Form_smtp_settings::FormClose() {
    const QSignalBlocker quiet(tree_smtp);
    tree_smtp->clear();
}

void Form_smtp_settings::rebuildTree() {
    const QSignalBlocker quiet(tree_smtp);
    tree_smtp->clear();
    // With no servers, the tree is simply left empty and the store is not sorted.
    if (!store_.hasServers())
        return;
    // Sorting happens inside the store before it is listed, so the tree shows the servers in the
    // store's sorted order.
    store_.sortServers();
    for (const std::string& record : store_.SmtpServerList())
        AddSmtpNode(record);
}

void Form_smtp_settings::AddSmtpNode(std::string_view record) {
    // Each record gives one node labelled with its description, plus the server host and a sender
    // line built as the full name followed by the address in angle brackets.
    accounts::ui::addEntryNode(
        tree_smtp, GetSmtpPart(kDescriptionKey, record), GetSmtpPart(kServerKey, record),
        GetSmtpPart(kNameKey, record) + " <" + GetSmtpPart(kAddressKey, record) + ">");
}

void Form_smtp_settings::tree_smtpChange() {
    const QList<QTreeWidgetItem*> selected = tree_smtp->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* node = selected.first();
    // A node with a parent is a host or sender child. Selecting one disables Delete and Modify and
    // empties the edits, so neither command can act on a stale server.
    if (node->parent()) {
        enableNodeCommands(false);
        clearEdits();
        return;
    }
    enableNodeCommands(true);
    // The description comes straight from the node; the other fields come from each stored record
    // with the same description.
    edit_description->setText(node->text(0));
    const std::string description = node->text(0).toStdString();
    // Should several records have the description, the last one wins.
    for (const std::string& record : store_.SmtpServerList()) {
        if (!describesServer(record, description))
            continue;
        Edit_server_name->setText(qtext(GetSmtpPart(kServerKey, record)));
        Edit_email_address->setText(qtext(GetSmtpPart(kAddressKey, record)));
        Edit_full_name->setText(qtext(GetSmtpPart(kNameKey, record)));
        Edit_user_name->setText(qtext(GetSmtpPart(kUserKey, record)));
        // setCurrentIndex inside showConnection does not emit activated, so the stored port is
        // shown rather than replaced by the standard one.
        showConnection(connectionOf(record));
    }
}

void Form_smtp_settings::tree_smtpDeletion() {
    // After a deletion the first remaining top-level node is selected; an empty tree gives null
    // here.
    QTreeWidgetItem* top = tree_smtp->topLevelItem(0);
    if (!top) {
        enableNodeCommands(false);
        clearEdits();
        return;
    }
    {
        const QSignalBlocker quiet(tree_smtp);
        // The selection is set under a blocker and tree_smtpChange is then called once by hand, so
        // the edits are filled exactly once.
        tree_smtp->setCurrentItem(top);
    }
    tree_smtpChange();
}

QTreeWidgetItem* Form_smtp_settings::selectedServerNode() const {
    const QList<QTreeWidgetItem*> selected = tree_smtp->selectedItems();
    // Only the first selected item counts, and a child node yields nullptr, so Delete and Modify
    // then do nothing.
    if (selected.isEmpty() || selected.first()->parent())
        return nullptr;
    return selected.first();
}

void Form_smtp_settings::finishEdit(const SmtpEditResult& result) {
    using Outcome = SmtpEditResult::Outcome;
    // No message appears and the edits are kept when the named server is not found.
    if (result.outcome == Outcome::NoSuchServer)
        return;
    // On success the tree is refilled with no node selected. Delete and Modify keep their enabled
    // state but find no selected node until the user picks one.
    if (result.done()) {
        rebuildTree();
        clearEdits();
        return;
    }
    // Shows the localized refusal and moves focus to the edit the store blamed, for example the
    // port edit for an invalid port.
    message(qtext(refusal(result.outcome, language_)));
    field(result.field)->setFocus();
}

void Form_smtp_settings::clearEdits() {
    for (QLineEdit* edit : edits_)
        edit->clear();
    // A new server starts on STARTTLS with kSubmissionPort and the password not saved.
    showConnection({Security::StartTls, kSubmissionPort, false});
}

void Form_smtp_settings::showConnection(const SmtpConnection& connection) {
    // For a security missing from the combo box, findData gives -1 and the combo box then shows no
    // item.
    box_security->setCurrentIndex(box_security->findData(static_cast<int>(connection.security)));
    edit_port->setText(QString::number(connection.port));
    Check_save_pass->setChecked(connection.savePassword);
}

void Form_smtp_settings::box_securityChange() {
    // Overwrites any port already typed with the standard port of the chosen security.
    edit_port->setText(
        QString::number(standardPort(static_cast<Security>(box_security->currentData().toInt()))));
}

void Form_smtp_settings::enableNodeCommands(bool enabled) {
    // Add and Close are never disabled here; only the two commands that need a selected server
    // are.
    btn_tree_delete->setEnabled(enabled);
    btn_tree_modify->setEnabled(enabled);
}

} // namespace pv::reply::ui
