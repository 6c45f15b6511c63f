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

QTreeWidgetItem* AddAccountNode(QTreeWidget* tree, std::string_view record) {
    QTreeWidgetItem* account =
        addNode(new QTreeWidgetItem(tree), GetAccountPart(kDescriptionKey, record),
                AccountPicture::Account);
    addNode(new QTreeWidgetItem(account), GetAccountPart(kServerKey, record),
            AccountPicture::Server);
    addNode(new QTreeWidgetItem(account), GetAccountPart(kUserKey, record), AccountPicture::User);
    return account;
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
