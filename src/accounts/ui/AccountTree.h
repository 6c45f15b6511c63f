#pragma once

#include "lang/Language.h"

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
// (image 1), the user name (image 2) and how the account connects ("SSL/TLS : 995"). The password
// is never shown.
QTreeWidgetItem* AddAccountNode(QTreeWidget* tree, std::string_view record,
                                lang::Language language = lang::Language::Eng);

// Empties the tree and adds the nodes of every record in list order.
void fillAccountTree(QTreeWidget* tree, const std::vector<std::string>& records,
                     lang::Language language = lang::Language::Eng);

// Sets each account's connection node anew, in the language, from its record in `records`.
void relabelConnections(QTreeWidget* tree, const std::vector<std::string>& records,
                        lang::Language language);

// "SSL/TLS : 995", "STARTTLS : 110", "None : 110" (German "Keine : 110").
std::string connectionText(std::string_view record, lang::Language language);

// The account node that is selected (the tree's current node), or nothing when none is or a
// server or user node is.
QTreeWidgetItem* selectedAccountNode(const QTreeWidget* tree);

} // namespace pv::accounts::ui
