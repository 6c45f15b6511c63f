/*
 * Turns session states into the enabled and visible flags of named main-window controls.
 * applyUiState takes each state's list from controlsForUiState and updates the connection panel.
 * It then copies each button's enabled flag to its menu twin, so the twins follow the table's
 * result. The other methods set fixed groups of controls for the moments the table does not cover.
 */
#include "session/ui/SessionView.h"

#include "lang/MainWindowNames.h"
#include "session/UiStateTable.h"
#include "session/ui/MainControls.h"
#include "session/ui/MessageLists.h"
#include "session/ui/StatusPanels.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>

namespace pv::session {

namespace main_window = lang::main_window;

namespace {

QString fromBytes(std::string_view text) {
    // The explicit length lets a string_view without a trailing NUL be read exactly to its size.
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
    controls_.setEnabled(main_window::kGrpServer, on);
    controls_.setEnabled(main_window::kHmenServerData, on);
    // Switching off leaves kTreePOP as it was. Only switching on enables it explicitly.
    if (on)
        controls_.setEnabled(main_window::kTreePOP, true);
}

void SessionView::offerDeletedList() {
    controls_.setVisible(main_window::kMenListDeleted, true);
    controls_.setVisible(main_window::kMenListEmails, false);
    // From now on a click on the deleted list shows the clicked row's header.
    lists_.attachDeletedClick(true);
}

void SessionView::hideListItems() {
    controls_.setVisible(main_window::kMenListDeleted, false);
    controls_.setVisible(main_window::kMenListEmails, false);
}

void SessionView::enableRestore() {
    controls_.setEnabled(main_window::kBtnRestore, true);
    controls_.setEnabled(main_window::kMenRestore, true);
}

void SessionView::mailListEmptied() {
    controls_.setEnabled(main_window::kBtnMarkAll, false);
    controls_.setEnabled(main_window::kBtnMailDelete, false);
}

void SessionView::showQuickConnectionUsed() {
    controls_.get<QLineEdit>(main_window::kEditAccountUsed)
        ->setText(controls_.get<QAction>(main_window::kMenQuickConnect)->text());
}

void SessionView::enableMailLists(bool on) {
    controls_.setEnabled(main_window::kGrpEmails, on);
}

void SessionView::setAnimationRunning(bool running) {
    auto* animation = controls_.get<QLabel>(main_window::kConnectionAnimation);
    QMovie* movie = animation->movie();
    if (!movie)
        return; // no animation file beside the program
    // Without a movie the label is neither shown nor hidden.
    animation->setVisible(running);
    if (running)
        movie->start();
    else
        movie->stop();
}

} // namespace pv::session
