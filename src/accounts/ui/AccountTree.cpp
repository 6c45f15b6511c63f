/*
 * Builds and updates the account tree: each record becomes a top-level node with its description,
 * over server, user name and connection children in that order. fillAccountTree rebuilds
 * everything through AddAccountNode, relabelConnections rewrites only each node's last child after
 * a language change, and selectedAccountNode reads the selection back. The connection child must
 * stay last, because relabelling finds it by position.
 */
#include "accounts/ui/AccountTree.h"

#include "accounts/AccountRecord.h"
#include "accounts/ui/AccountPictures.h"
#include "lang/SecurityTexts.h"

#include <QTreeWidget>
#include <algorithm>

namespace pv::accounts::ui {
namespace {

QTreeWidgetItem* addNode(QTreeWidgetItem* node, const std::string& text, AccountPicture picture) {
    node->setText(0, QString::fromStdString(text));
    node->setIcon(0, accountPicture(picture));
    return node;
}

} // namespace

QTreeWidgetItem* addEntryNode(QTreeWidget* tree, const std::string& name, const std::string& first,
                              const std::string& second) {
    // An item built with the tree is appended as a top-level node, and one built with a parent
    // item becomes that item's last child; the tree owns them all.
    QTreeWidgetItem* entry = addNode(new QTreeWidgetItem(tree), name, AccountPicture::Account);
    addNode(new QTreeWidgetItem(entry), first, AccountPicture::Server);
    addNode(new QTreeWidgetItem(entry), second, AccountPicture::User);
    return entry;
}

QTreeWidgetItem* AddAccountNode(QTreeWidget* tree, std::string_view record,
                                lang::Language language) {
    QTreeWidgetItem* entry =
        addEntryNode(tree, GetAccountPart(kDescriptionKey, record),
                     GetAccountPart(kServerKey, record), GetAccountPart(kUserKey, record));
    // After the server and user nodes, which keep their places.
    addNode(new QTreeWidgetItem(entry), connectionText(record, language), AccountPicture::Server);
    return entry;
}

void fillAccountTree(QTreeWidget* tree, const std::vector<std::string>& records,
                     lang::Language language) {
    // clear deletes the old items, so node pointers taken before this call must not be used
    // afterwards.
    tree->clear();
    for (const std::string& record : records)
        AddAccountNode(tree, record, language);
}

void relabelConnections(QTreeWidget* tree, const std::vector<std::string>& records,
                        lang::Language language) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* entry = tree->topLevelItem(i);
        const std::string name = entry->text(0).toStdString();
        const auto record = std::find_if(records.begin(), records.end(), [&](const auto& r) {
            return GetAccountPart(kDescriptionKey, r) == name;
        });
        // Nodes whose description matches no record, or that have no children, are left alone;
        // when two records share a description, the first one wins.
        if (record != records.end() && entry->childCount() > 0)
            entry->child(entry->childCount() - 1)
                ->setText(0, QString::fromStdString(connectionText(*record, language)));
    }
}

std::string connectionText(std::string_view record, lang::Language language) {
    const AccountConnection connection = connectionOf(record);
    std::string_view security = lang::securityTexts(language).noEncryption;
    if (connection.security == platform::Security::ImplicitTls)
        security = lang::kImplicitTlsChoice;
    else if (connection.security == platform::Security::StartTls)
        security = lang::kStartTlsChoice;
    // A record whose port is zero is shown with kPlainPort.
    const std::uint16_t port = connection.port ? connection.port : kPlainPort;
    return std::string(security) + " : " + std::to_string(port);
}

QTreeWidgetItem* selectedAccountNode(const QTreeWidget* tree) {
    QTreeWidgetItem* node = tree->currentItem();
    // Only a top-level node is an account; a selected server, user or connection child gives
    // nullptr, not its parent.
    if (!node || node->parent())
        return nullptr;
    return node;
}

} // namespace pv::accounts::ui
