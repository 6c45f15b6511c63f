#include "accounts/ui/AccountTree.h"

#include "accounts/AccountRecord.h"
#include "accounts/ui/AccountPictures.h"

#include <QTreeWidget>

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
    QTreeWidgetItem* entry = addNode(new QTreeWidgetItem(tree), name, AccountPicture::Account);
    addNode(new QTreeWidgetItem(entry), first, AccountPicture::Server);
    addNode(new QTreeWidgetItem(entry), second, AccountPicture::User);
    return entry;
}

QTreeWidgetItem* AddAccountNode(QTreeWidget* tree, std::string_view record) {
    return addEntryNode(tree, GetAccountPart(kDescriptionKey, record),
                        GetAccountPart(kServerKey, record), GetAccountPart(kUserKey, record));
}

void fillAccountTree(QTreeWidget* tree, const std::vector<std::string>& records) {
    tree->clear();
    for (const std::string& record : records)
        AddAccountNode(tree, record);
}

QTreeWidgetItem* selectedAccountNode(const QTreeWidget* tree) {
    QTreeWidgetItem* node = tree->currentItem();
    if (!node || node->parent())
        return nullptr;
    return node;
}

} // namespace pv::accounts::ui
