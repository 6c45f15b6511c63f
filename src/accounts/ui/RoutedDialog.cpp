/*
 * Gives the shared dialog behaviour. Buttons made by routedButton report through componentClick,
 * and keyPressEvent takes Enter and Escape away from QDialog. closeEvent and the Alt+F4 action
 * keep an OnlyByButtons dialog open.
 */
#include "accounts/ui/RoutedDialog.h"

#include "accounts/ui/NamedWidget.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace pv::accounts::ui {

RoutedDialog::RoutedDialog(QWidget* parent, Closing closing)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      closing_(closing) {
    if (closing_ == Closing::OnlyByButtons) {
        popup_f4 = named(new QMenu(this), "popup_f4");
        // The action is connected to nothing, so Alt+F4 is consumed here and does nothing.
        QAction* swallow = named(popup_f4->addAction("-"), "N1");
        swallow->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
        swallow->setShortcutContext(Qt::WindowShortcut);
        addAction(swallow); // the shortcut is live while the dialog is, without showing the menu
    }
}

QPushButton* RoutedDialog::routedButton(const char* name, const QString& caption) {
    auto* button = named(new QPushButton(caption, this), name);
    // Enter belongs to the dialog's accepting command, never to the focused button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, button] { emit componentClick(button); });
    return button;
}

void RoutedDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QAbstractButton* button = acceptingButton(); button && button->isEnabled())
            button->click();
        // The key is accepted even when nothing is clicked, so QDialog never presses a default
        // button of its own.
        event->accept();
        return;
    // Accepting Escape keeps QDialog from rejecting the dialog.
    case Qt::Key_Escape:
        event->accept(); // no binding
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void RoutedDialog::closeEvent(QCloseEvent* event) {
    if (closing_ == Closing::OnlyByButtons)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace pv::accounts::ui
