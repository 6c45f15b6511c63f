#pragma once

#include <QString>

namespace pv::session {

class MainControls;
class MessageLists;
class StatusPanels;

// Every enabled and visible decision the session makes about the main window, in one place: the
// user-interface state table for the states 0 to 4, and the moments of a connection that the table
// does not cover (the account tree, Restore, the deleted list's menu items).
class SessionView {
public:
    SessionView(const MainControls& controls, StatusPanels& status, MessageLists& lists);

    // Sets the table's row of the state and copies each button's state to its menu twin; a
    // state outside 0..4 only redraws and copies. Panel 0 shows whether `connected`.
    void applyUiState(int state, bool accountStored, bool connected);

    // The account tree and its menu: off while a connection is being made or open.
    void allowChoosingAccount(bool on);
    // A message went to the deleted list: "Show deleted eMails" offers it.
    void offerDeletedList();
    // Neither list item is offered (Connect, Disconnect, the lists emptied).
    void hideListItems();
    // Restore is enabled only by the commands that delete.
    void enableRestore();
    // Nothing left to mark or delete in the mailbox list.
    void mailListEmptied();
    // edit_account_used shows the quick connection's caption.
    void showQuickConnectionUsed();
    // grp_emails: off while the viewer is open.
    void enableMailLists(bool on);
    // The connection animation, when its file was found at start-up.
    void setAnimationRunning(bool running);

private:
    const MainControls& controls_;
    StatusPanels& status_;
    MessageLists& lists_;
};

} // namespace pv::session
