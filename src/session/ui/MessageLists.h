#pragma once

#include "lang/Language.h"
#include "session/HeaderSummary.h"
#include "session/MessageListModel.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <vector>

class QTreeView;

namespace pv::session {

class MainControls;
class HeaderPane;

// The two message lists of the main window, email_list and email_list_deleted, with the handlers
// a connection attaches to them: a click shows the row's header, a column click sorts, the
// popup menu offers mark, delete and view. Each list remembers its last selected row.
class MessageLists : public QObject {
    Q_OBJECT

public:
    MessageLists(const MainControls& controls, HeaderPane& headerPane, lang::Language language);

    MessageListModel& mails() { return mails_; }
    MessageListModel& deleted() { return deleted_; }
    QTreeView* mailView() const { return mailView_; }
    QTreeView* deletedView() const { return deletedView_; }

    void setLanguage(lang::Language language);
    void clear();

    // What a connection attaches and a disconnection detaches. The click (header pane) and the
    // column click (sorting) work during the header fetch; the double click and the popup menu
    // popup_men_mail would start a second server operation then, so they come after it.
    void attachMailHandlers(bool on);
    void attachOpenHandlers(bool on);
    void attachDeletedClick(bool on);
    bool popupMenuAttached() const { return popupAttached_; }

    void selectFirstRow();
    void selectAll();
    // The message numbers of the selected rows of email_list, the last row first.
    std::vector<std::string> markedNumbersLastRowFirst() const;
    // The row remembered by the last selection of email_list, or -1.
    int rememberedMailRow() const;

    // Moves the rows of these messages (headers included) from email_list to the end of
    // email_list_deleted, in the order given.
    void moveToDeleted(const std::vector<std::string>& numbersInOrder);
    // A connection ended without QUIT, so the server deleted nothing: every row of
    // email_list_deleted (those still held back too) goes back into email_list, unmarked.
    void putDeletedBack();

    // Rows that arrive during a fetch are held back and handed to the lists in batches: a list
    // view lays out all its rows after each insertion it sees, which would make a fetch of n
    // messages cost n * n.
    void addMailRow(HeaderSummary row) { pendingMails_.push_back(std::move(row)); }
    void addDeletedRow(HeaderSummary row) { pendingDeleted_.push_back(std::move(row)); }
    void flushPendingRows();

    // men_list_deleted and men_list_emails.
    void showDeletedList(bool deleted);

    // The email_list double click (and its menu twins); empty until the viewer is connected.
    void setOpenMessageHandler(std::function<void()> open) { openMessage_ = std::move(open); }

private:
    void mailClicked(const QModelIndex& index);
    void deletedClicked(const QModelIndex& index);
    void mailDoubleClicked();
    void columnClicked(int column);
    void popupRequested(const QPoint& position);

    const MainControls& controls_;
    HeaderPane& headerPane_;
    MessageListModel mails_;
    MessageListModel deleted_;
    QTreeView* mailView_;
    QTreeView* deletedView_;
    QPersistentModelIndex rememberedMail_;
    std::vector<HeaderSummary> pendingMails_;
    std::vector<HeaderSummary> pendingDeleted_;
    bool mailHandlers_ = false;
    bool openHandlers_ = false;
    bool deletedClick_ = false;
    bool popupAttached_ = false;
    std::function<void()> openMessage_;
};

} // namespace pv::session
