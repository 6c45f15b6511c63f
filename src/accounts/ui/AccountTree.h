#pragma once

#include <string>
#include <string_view>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace pv::accounts::ui {

// A top-level node with an entry's name (image 0) and under it two nodes with the images 1 and 2:
// the shape of the account tree, which the tree of outgoing servers shares.
QTreeWidgetItem* addEntryNode(QTreeWidget* tree, const std::string& name, const std::string& first,
                              const std::string& second);

// Adds an account to the tree: a top-level node with the description, and under it the server
// (image 1) and the user name (image 2). The password is never shown.
QTreeWidgetItem* AddAccountNode(QTreeWidget* tree, std::string_view record);

// Empties the tree and adds the nodes of every record in list order.
void fillAccountTree(QTreeWidget* tree, const std::vector<std::string>& records);

// The account node that is selected (the tree's current node), or nothing when none is or a
// server or user node is.
QTreeWidgetItem* selectedAccountNode(const QTreeWidget* tree);

} // namespace pv::accounts::ui
