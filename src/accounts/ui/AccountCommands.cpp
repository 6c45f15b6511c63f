/*
 * Carries out the account, quick connect and password commands on the main window's account tree
 * and three reused dialogs. run looks up the clicked component's name in a fixed table and calls
 * the matching member. Edits go through AccountStore, after which the tree is refilled from the
 * store's list. modifyAccount records the edited account's index in editedIndex_, and saveAccount
 * keeps it until a save succeeds. Passwords typed into dialogs are cleared from their edit fields
 * as soon as they are read.
 */
#include "accounts/ui/AccountCommands.h"

#include "accounts/ui/AccountNames.h"
#include "accounts/ui/AccountTree.h"
#include "accounts/ui/Form_Ssettings.h"
#include "accounts/ui/Form_password.h"
#include "accounts/ui/Form_quickconnect.h"
#include "accounts/ui/SecurityChoice.h"
#include "lang/AccountTexts.h"
#include "lang/MainWindowNames.h"
#include "lang/SessionTexts.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace pv::accounts::ui {
namespace {

namespace main_window = lang::main_window;

// Copies the view's bytes as UTF-8 using its size, so the view needs no terminating zero.
QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

using Row = platform::gui::CommandRow<AccountCommands>;

// Pairs each component name with the member it runs. run finds commands only in this table, so a
// new button needs a row here.
constexpr Row kCommands[] = {
    {main_window::kBtnTreeAdd, [](AccountCommands& c) { c.addAccount(); }},
    {main_window::kBtnTreeDelete, [](AccountCommands& c) { c.removeAccount(); }},
    {main_window::kBtnTreeModify, [](AccountCommands& c) { c.modifyAccount(); }},
    {names::kBtnServerCreate, [](AccountCommands& c) { c.createAccount(); }},
    {names::kBtnServerSave, [](AccountCommands& c) { c.saveAccount(); }},
    {names::kBtnServerCancel, [](AccountCommands& c) { c.cancelAccount(); }},
    {main_window::kMenQuickConnect, [](AccountCommands& c) { c.openQuickConnect(); }},
    {names::kBtnQcConnect, [](AccountCommands& c) { c.acceptQuickConnect(); }},
    {names::kBtnQcCancel, [](AccountCommands& c) { c.cancelQuickConnect(); }},
    {names::kBtnOk, [](AccountCommands& c) { c.acceptPassword(); }},
    {names::kBtnPassCancel, [](AccountCommands& c) { c.cancelPassword(); }},
};

} // namespace

AccountCommands::AccountCommands(AccountStore& store, AccountWindows windows)
    : store_(store), windows_(windows) {}

platform::gui::CommandTable<AccountCommands> AccountCommands::commandTable() {
    return kCommands;
}

void AccountCommands::setLanguage(lang::Language language) {
    language_ = language;
    // Both security choosers follow the language, and the tree's labels are redone from the
    // store's current list.
    for (SecurityChoice* choice : {windows_.settings->security, windows_.quickConnect->security})
        choice->setLanguage(language);
    relabelConnections(windows_.tree, store_.AccountList(), language);
}

bool AccountCommands::run(const QString& componentName) {
    return platform::gui::runCommand(commandTable(), *this, componentName);
}

void AccountCommands::loadAccounts() {
    store_.LoadAccounts();
    fillAccountTree(windows_.tree, store_.AccountList(), language_);
    // With no stored account, nothing is selected and the focus stays where it was.
    if (windows_.tree->topLevelItemCount() > 0) {
        selectTopAccount();
        windows_.tree->setFocus();
    }
}

void AccountCommands::addAccount() {
    Form_Ssettings* dialog = windows_.settings;
    dialog->setCreateMode(true);
    // A new account is encrypted from the first byte unless the user chooses otherwise.
    AccountInput input;
    input.security = platform::Security::ImplicitTls;
    input.port = kTlsPort;
    // The default port goes with the default security, so the two agree until the user changes
    // either.
    dialog->showInput(input);
    dialog->showModal();
}

void AccountCommands::modifyAccount() {
    const QTreeWidgetItem* node = selectedAccountNode(windows_.tree);
    if (!node)
        return;
    const std::optional<AccountToEdit> account =
        store_.accountToModify(node->text(0).toStdString());
    // If the store no longer finds the account, editedIndex_ is cleared, so a later save has no
    // index to overwrite. The dialog still shows the node's name, with empty fields.
    editedIndex_ = account ? std::optional(account->index) : std::nullopt;
    Form_Ssettings* dialog = windows_.settings;
    dialog->showInput(account ? account->input : AccountInput{});
    dialog->edit_description->setText(node->text(0));
    dialog->setCreateMode(false);
    dialog->showModal();
}

void AccountCommands::removeAccount() {
    QTreeWidgetItem* node = selectedAccountNode(windows_.tree);
    if (!node)
        return;
    // The store forgets the account before the node is deleted, so the node's text is read while
    // the node still exists.
    store_.removeAccount(node->text(0).toStdString());
    delete node; // with its server and user nodes
}

void AccountCommands::createAccount() {
    finishEdit(store_.createAccount(windows_.settings->input()));
}

void AccountCommands::saveAccount() {
    const EditResult result = store_.saveAccount(editedIndex_, windows_.settings->input());
    if (result.done())
        editedIndex_.reset();
    finishEdit(result);
}

void AccountCommands::cancelAccount() {
    windows_.settings->reject();
}

void AccountCommands::finishEdit(const EditResult& result) {
    Form_Ssettings* dialog = windows_.settings;
    switch (result.outcome) {
    case EditResult::Outcome::Done:
        fillAccountTree(windows_.tree, store_.AccountList(), language_);
        dialog->accept();
        selectTopAccount();
        return;
    case EditResult::Outcome::MissingDetails:
        dialog->message(qtext(lang::kEnterAllDetails));
        break;
    case EditResult::Outcome::AlreadyExists:
        dialog->message(qtext(lang::kConnectionExists));
        break;
    case EditResult::Outcome::ContainsSeparator:
        dialog->message(qtext(lang::accountSeparatorRefused(language_)));
        break;
    }
    // Only failures reach here: the dialog stays open with the message, and the focus moves to the
    // field the store named.
    dialog->field(result.field)->setFocus();
}

void AccountCommands::selectTopAccount() {
    if (QTreeWidgetItem* top = windows_.tree->topLevelItem(0))
        windows_.tree->setCurrentItem(top);
}

void AccountCommands::openQuickConnect() {
    Form_quickconnect* dialog = windows_.quickConnect;
    for (QLineEdit* edit : {dialog->edit_server, dialog->edit_username, dialog->edit_password})
        edit->clear();
    dialog->security->show(platform::Security::ImplicitTls, kTlsPort);
    const bool accepted = dialog->showModal() == QDialog::Accepted;
    // The fields are read even when the dialog was cancelled, so the password is cleared on both
    // paths before returning.
    const QuickConnection connection{dialog->edit_server->text(), dialog->edit_username->text(),
                                     dialog->edit_password->text(), dialog->security->security(),
                                     dialog->security->port()};
    dialog->edit_password->clear(); // the password lives on only in the session
    if (!accepted)
        return;
    // The main window comes to the front before the connection starts. With no starter set,
    // accepting does nothing more.
    if (QWidget* main = windows_.mainWindow) {
        main->raise();
        main->activateWindow();
        main->repaint();
    }
    if (startQuickConnection_)
        startQuickConnection_(connection);
}

void AccountCommands::acceptQuickConnect() {
    Form_quickconnect* dialog = windows_.quickConnect;
    // A missing field is shown only by moving the focus to it.
    for (QLineEdit* edit : {dialog->edit_server, dialog->edit_username, dialog->edit_password}) {
        if (edit->text().isEmpty()) {
            edit->setFocus();
            return;
        }
    }
    dialog->accept();
}

void AccountCommands::cancelQuickConnect() {
    windows_.quickConnect->reject();
}

std::optional<QString> AccountCommands::askPassword() {
    Form_password* dialog = windows_.password;
    dialog->edit_password->clear();
    dialog->edit_password->setFocus();
    const bool accepted = dialog->showModal() == QDialog::Accepted;
    // Read before clearing, so the typed text survives only in the returned value.
    const QString typed = dialog->edit_password->text();
    dialog->edit_password->clear();
    if (!accepted)
        return std::nullopt;
    return typed;
}

void AccountCommands::acceptPassword() {
    Form_password* dialog = windows_.password;
    // An empty password is refused here, so accepting through this command never yields an empty
    // password.
    if (dialog->edit_password->text().isEmpty()) {
        dialog->message(qtext(lang::sessionTexts(language_).enterValidPassword));
        dialog->edit_password->setFocus();
        return;
    }
    dialog->accept();
}

void AccountCommands::cancelPassword() {
    windows_.password->reject();
}

} // namespace pv::accounts::ui
