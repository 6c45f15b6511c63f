/*
 * Connects the two message-list views of the main window to their models, and sends their clicks,
 * double clicks, header clicks and context menus to handlers that check flags which connection
 * code switches on and off. Rows fetched from the server wait in pending vectors and reach the
 * models only through flushPendingRows. The last selected mail row is kept as a persistent index,
 * so it follows its row through sorting and removal. Rows move between the lists by message
 * number, not by row position.
 */
#include "session/ui/MessageLists.h"

#include "lang/MainWindowNames.h"
#include "session/MarkedRows.h"
#include "session/ui/HeaderPane.h"
#include "session/ui/MainControls.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>
#include <algorithm>
#include <numeric>
#include <utility>

namespace pv::session {

namespace main_window = lang::main_window;

namespace {

// One width per column, in order. setUpView reads one entry for each of
// MessageListModel::ColumnCount columns, so the array needs at least that many entries.
constexpr int kColumnWidths[] = {40, 70, 90, 200, 165};

void setUpView(QTreeView* view, MessageListModel& model) {
    view->setModel(&model);
    for (int column = 0; column < MessageListModel::ColumnCount; ++column)
        view->setColumnWidth(column, kColumnWidths[column]);
    view->header()->setSortIndicatorShown(false);
    // With CustomContextMenu the view emits customContextMenuRequested instead of showing a menu
    // of its own. Only the mail view connects that signal.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}

} // namespace

MessageLists::MessageLists(const MainControls& controls, HeaderPane& headerPane,
                           lang::Language language)
    : controls_(controls), headerPane_(headerPane),
      mails_(language, MessageListModel::DateAlignment::Right),
      deleted_(language, MessageListModel::DateAlignment::Left),
      mailView_(controls.get<QTreeView>(main_window::kEmailList)),
      deletedView_(controls.get<QTreeView>(main_window::kEmailListDeleted)) {
    setUpView(mailView_, mails_);
    setUpView(deletedView_, deleted_);
    // Only the mail list's header takes clicks, so the deleted list is never sorted from its
    // header.
    mailView_->header()->setSectionsClickable(true);

    // The persistent index follows its row when the model sorts or removes other rows. It becomes
    // invalid when that row itself is removed.
    connect(mailView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A deselection is ignored: the list keeps the row selected last.
                if (!selected.isEmpty())
                    rememberedMail_ = selected.indexes().last();
            });
    // These connections stay for the object's lifetime. Attaching and detaching only flip the
    // flags that each handler checks first.
    connect(mailView_, &QTreeView::clicked, this, &MessageLists::mailClicked);
    connect(mailView_, &QTreeView::doubleClicked, this, &MessageLists::mailDoubleClicked);
    connect(mailView_->header(), &QHeaderView::sectionClicked, this, &MessageLists::columnClicked);
    connect(mailView_, &QTreeView::customContextMenuRequested, this, &MessageLists::popupRequested);
    connect(deletedView_, &QTreeView::clicked, this, &MessageLists::deletedClicked);
}

void MessageLists::setLanguage(lang::Language language) {
    mails_.setLanguage(language);
    deleted_.setLanguage(language);
}

void MessageLists::clear() {
    // The pending rows are dropped too, so a later flush cannot bring rows of the previous mailbox
    // into the emptied lists.
    pendingMails_.clear();
    pendingDeleted_.clear();
    mails_.clear();
    deleted_.clear();
    rememberedMail_ = QPersistentModelIndex();
}

void MessageLists::flushPendingRows() {
    // std::exchange hands over the whole batch and leaves the pending vector empty in one step, so
    // a second flush adds nothing twice.
    mails_.AddMailRows(std::exchange(pendingMails_, {}));
    deleted_.AddMailRows(std::exchange(pendingDeleted_, {}));
}

void MessageLists::attachMailHandlers(bool on) {
    mailHandlers_ = on;
}
void MessageLists::attachOpenHandlers(bool on) {
    openHandlers_ = on;
    // Open handlers and the popup are switched together here. mailClicked later sets
    // popupAttached_ back to openHandlers_.
    popupAttached_ = on;
}
void MessageLists::attachDeletedClick(bool on) {
    deletedClick_ = on;
}

void MessageLists::selectFirstRow() {
    if (mails_.size() == 0)
        return;
    const QModelIndex first = mails_.index(0, 0);
    // ClearAndSelect with Rows replaces any earlier selection with the whole first row.
    // rememberedMail_ is also set directly, because selectionChanged reports nothing newly
    // selected when row 0 was already the selection.
    mailView_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    rememberedMail_ = first;
}

void MessageLists::selectAll() {
    mailView_->selectAll();
    mailView_->setFocus();
}

std::vector<std::string> MessageLists::markedNumbersLastRowFirst() const {
    // Reads the rows as markedRows returns them, from the end. With rows {1, 4, 7} the numbers
    // come out as those of rows 7, 4 and 1.
    std::vector<int> rows = markedRows(*mailView_->selectionModel());
    std::vector<std::string> numbers;
    numbers.reserve(rows.size());
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        numbers.push_back(mails_.row(*row).number);
    return numbers;
}

int MessageLists::rememberedMailRow() const {
    // Returns -1 when nothing has been selected since the last clear, or when the remembered row
    // was removed.
    return rememberedMail_.isValid() ? rememberedMail_.row() : -1;
}

void MessageLists::moveToDeleted(const std::vector<std::string>& numbersInOrder) {
    if (numbersInOrder.empty())
        return;
    // takeRowsByNumber removes the rows from mails_, and the returned rows are appended to
    // deleted_.
    deleted_.AddMailRows(mails_.takeRowsByNumber(numbersInOrder));
}

void MessageLists::putDeletedBack() {
    // Flushing first puts rows still pending for the deleted list into deleted_, so they move back
    // as well.
    flushPendingRows();
    std::vector<int> all(static_cast<std::size_t>(deleted_.size()));
    // Lists every row index, so three deleted rows give {0, 1, 2} and the deleted list ends up
    // empty.
    std::iota(all.begin(), all.end(), 0);
    mails_.putBack(deleted_.takeRows(all));
}

void MessageLists::showDeletedList(bool deleted) {
    // The menu item for the list now on screen is hidden, and the item for the other list is
    // shown.
    controls_.setVisible(main_window::kMenListDeleted, !deleted);
    controls_.setVisible(main_window::kMenListEmails, deleted);
    mailView_->setVisible(!deleted);
    deletedView_->setVisible(deleted);
    // The menu twin follows too: E-Mail > Delete must not delete rows that are out of sight.
    controls_.setEnabled(main_window::kBtnMailDelete, !deleted);
    controls_.setEnabled(main_window::kMenDelete, !deleted);
}

void MessageLists::mailClicked(const QModelIndex& index) {
    if (!mailHandlers_ || !index.isValid())
        return;
    // The remembered row takes precedence over the clicked index. The clicked row is used only
    // when no valid row is remembered.
    const int row = rememberedMailRow() >= 0 ? rememberedMailRow() : index.row();
    headerPane_.clear();
    headerPane_.setHeader(mails_.row(row).header);
    // A click brings the popup flag back in line with the open handlers.
    popupAttached_ = openHandlers_;
}

void MessageLists::deletedClicked(const QModelIndex& index) {
    if (!deletedClick_ || !index.isValid())
        return;
    headerPane_.clear();
    // The deleted list keeps no remembered row, so the clicked row is used directly.
    headerPane_.setHeader(deleted_.row(index.row()).header);
}

void MessageLists::mailDoubleClicked() {
    // Both conditions are needed: while the handler is empty, a double click does nothing.
    if (openHandlers_ && openMessage_)
        openMessage_();
}

void MessageLists::columnClicked(int column) {
    if (mailHandlers_)
        mails_.sort(column);
}

void MessageLists::popupRequested(const QPoint& position) {
    if (!popupAttached_)
        return;
    // position is in viewport coordinates, and mapToGlobal turns it into screen coordinates for
    // QMenu::popup.
    controls_.get<QMenu>(main_window::kPopupMenMail)
        ->popup(mailView_->viewport()->mapToGlobal(position));
}

} // namespace pv::session
