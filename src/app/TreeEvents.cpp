/*
 * Connects the main window's account tree to the commands it drives. Top-level nodes are accounts,
 * and any node with a parent is a server or user node. A new selection decides whether the six
 * account commands are enabled. Clicking or selecting an account copies its text into the
 * account-used edit. Removing the last top-level row disables the commands, and an event filter
 * turns Enter into the connect command.
 */
#include "app/TreeEvents.h"

#include "lang/MainWindowNames.h"
#include "session/ui/MainControls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

namespace pv::app {

namespace main_window = lang::main_window;

namespace {

// Enabled together for an account node and disabled together for any other node or an empty tree.
constexpr const char* kAccountCommands[] = {
    main_window::kBtnTreeDelete, main_window::kBtnTreeModify, main_window::kMenSdDelete,
    main_window::kMenSdModify,   main_window::kBtnConnect,    main_window::kMenServerConnect};

// tree_POPKeyDown: Enter connects, when Connect is possible.
class EnterConnects : public QObject {
public:
    EnterConnects(QTreeWidget* tree, const session::MainControls& controls,
                  std::function<void()> connect)
        : QObject(tree), controls_(controls), connect_(std::move(connect)) {}

protected:
    // Enter is consumed only while Connect is enabled; otherwise the key goes on to the tree as
    // usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                controls_.isEnabled(main_window::kBtnConnect)) {
                connect_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Held by value, because the filter lives on after the call that installs it.
    session::MainControls controls_;
    std::function<void()> connect_;
};

// A null item counts as no account.
bool isAccountNode(const QTreeWidgetItem* item) {
    return item && !item->parent();
}

} // namespace

void wireAccountTree(const session::MainControls& controls, std::function<void()> connectCommand) {
    auto* tree = controls.get<QTreeWidget>(main_window::kTreePOP);
    auto* used = controls.get<QLineEdit>(main_window::kEditAccountUsed);

    // tree_POPClick
    QObject::connect(tree, &QTreeWidget::itemClicked, tree, [tree, used] {
        if (isAccountNode(tree->currentItem()))
            used->setText(tree->currentItem()->text(0));
    });
    // tree_POPChange
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [controls, used](QTreeWidgetItem* current) {
                         // A null current item changes nothing here; the removal handler disables
                         // the commands once the tree is empty.
                         if (!current)
                             return;
                         const bool account = isAccountNode(current);
                         for (const char* name : kAccountCommands)
                             controls.setEnabled(name, account);
                         if (account)
                             used->setText(current->text(0));
                     });
    // tree_POPDeletion: the model tells when the last node has gone.
    QObject::connect(tree->model(), &QAbstractItemModel::rowsRemoved, tree, [controls, tree] {
        if (tree->topLevelItemCount() == 0)
            for (const char* name : kAccountCommands)
                controls.setEnabled(name, false);
    });
    // The filter is parented to the tree, which deletes it.
    tree->installEventFilter(new EnterConnects(tree, controls, std::move(connectCommand)));
}

} // namespace pv::app
