#include "session/ui/SessionView.h"

#include "session/UiStateTable.h"
#include "session/ui/MainControls.h"
#include "session/ui/MessageLists.h"
#include "session/ui/StatusPanels.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>

namespace pv::session {
namespace {

QString fromBytes(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SessionView::SessionView(const MainControls& controls, StatusPanels& status, MessageLists& lists)
    : controls_(controls), status_(status), lists_(lists) {}

void SessionView::applyUiState(int state, bool accountStored, bool connected) {
    for (const ControlEnabled& control : controlsForUiState(state, accountStored))
        controls_.setEnabled(fromBytes(control.control), control.enabled);
    status_.showConnection(connected);
    for (const MenuTwin& twin : menuTwins())
        controls_.setEnabled(fromBytes(twin.menuItem), controls_.isEnabled(fromBytes(twin.button)));
}

void SessionView::allowChoosingAccount(bool on) {
    controls_.setEnabled("grp_server", on);
    controls_.setEnabled("hmen_server_data", on);
    if (on)
        controls_.setEnabled("tree_POP", true);
}

void SessionView::offerDeletedList() {
    controls_.setVisible("men_list_deleted", true);
    controls_.setVisible("men_list_emails", false);
    lists_.attachDeletedClick(true);
}

void SessionView::hideListItems() {
    controls_.setVisible("men_list_deleted", false);
    controls_.setVisible("men_list_emails", false);
}

void SessionView::enableRestore() {
    controls_.setEnabled("btn_restore", true);
    controls_.setEnabled("men_restore", true);
}

void SessionView::mailListEmptied() {
    controls_.setEnabled("btn_mark_all", false);
    controls_.setEnabled("btn_mail_delete", false);
}

void SessionView::showQuickConnectionUsed() {
    controls_.get<QLineEdit>("edit_account_used")
        ->setText(controls_.get<QAction>("men_quick_connect")->text());
}

void SessionView::enableMailLists(bool on) {
    controls_.setEnabled("grp_emails", on);
}

void SessionView::setAnimationRunning(bool running) {
    auto* animation = controls_.get<QLabel>("connection_animation");
    QMovie* movie = animation->movie();
    if (!movie)
        return; // no animation file beside the program
    animation->setVisible(running);
    if (running)
        movie->start();
    else
        movie->stop();
}

} // namespace pv::session
