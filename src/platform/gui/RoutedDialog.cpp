/*
 * A dialog base that names itself, reports routed button clicks as componentClick, and can refuse
 * to close except through its buttons. In OnlyByButtons mode it ignores close events and installs
 * a hidden popup action that takes Alt+F4. When a subclass names an acceptingButton, keyPressEvent
 * sends Enter to it and makes Escape do nothing.
 */
#include "platform/gui/RoutedDialog.h"

#include "platform/gui/Prompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace pv::platform::gui {

RoutedDialog::RoutedDialog(QWidget* parent, const char* name, Closing closing)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      closing_(closing) {
    setObjectName(QString::fromLatin1(name));
    if (closing_ == Closing::OnlyByButtons) {
        QMenu* popup = named(new QMenu(this), names::kPopupF4);
        QAction* swallow = named(popup->addAction("-"), names::kN1);
        // Nothing is connected to this action, so the Alt+F4 it takes in window context does
        // nothing.
        swallow->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
        swallow->setShortcutContext(Qt::WindowShortcut);
        addAction(swallow); // the shortcut is live while the dialog is, without showing the menu
    }
}

void RoutedDialog::message(const QString& text, const QString& title) {
    prompts::message(this, text, title);
}

int RoutedDialog::showModal() {
    return prompts::execModal(this);
}

QPushButton* RoutedDialog::routedButton(const char* name, const QString& caption) {
    auto* button = named(new QPushButton(caption, this), name);
    // Enter belongs to the dialog's accepting command, never to the focused button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this,
            [this, button] { emit componentClick(button->objectName()); });
    return button;
}

void RoutedDialog::keyPressEvent(QKeyEvent* event) {
    QAbstractButton* accepting = acceptingButton();
    if (!accepting) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a disabled accepting button does nothing, yet the key is still accepted, so
        // QDialog's default-button handling never sees it.
        if (accepting->isEnabled())
            accepting->click();
        event->accept();
        return;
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

} // namespace pv::platform::gui
