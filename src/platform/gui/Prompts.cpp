/*
 * Sends every dialog through one process-wide responder. When a responder is set, each function
 * builds a Request and returns its answer without showing a dialog; when it is empty, the real Qt
 * dialog runs. setResponder replaces the stored function.
 */
#include "platform/gui/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace pv::platform::prompts {
namespace {

Responder& responder() {
    // A function-local static, created on first use and shared by every call.
    static Responder instance;
    return instance;
}

QString titleOr(const QString& title) {
    // Message boxes fall back to the application name for an empty title; the file dialogs pass
    // their title as given.
    return title.isEmpty() ? QApplication::applicationName() : title;
}

} // namespace

void setResponder(Responder r) {
    responder() = std::move(r);
}

void message(QWidget* parent, const QString& text, const QString& title) {
    if (responder()) {
        responder()({Request::Kind::Message, titleOr(title), text, {}, nullptr});
        return;
    }
    QMessageBox::information(parent, titleOr(title), text, QMessageBox::Ok);
}

bool askYesNo(QWidget* parent, const QString& text, const QString& title) {
    if (responder())
        return responder()({Request::Kind::YesNo, titleOr(title), text, {}, nullptr}).accepted;
    return QMessageBox::question(parent, titleOr(title), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString openFileName(QWidget* parent, const QString& title, const QString& filter) {
    if (responder())
        return responder()({Request::Kind::OpenFile, title, {}, filter, nullptr}).fileName;
    return QFileDialog::getOpenFileName(parent, title, {}, filter);
}

QString saveFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& defaultSuffix, const QString& initialName) {
    if (responder())
        return responder()({Request::Kind::SaveFile, title, initialName, filter, nullptr}).fileName;
    QFileDialog dialog(parent, title, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(initialName);
    // A cancel and an empty selection both give an empty name, which callers read as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

int execModal(QDialog* dialog) {
    if (responder()) {
        // The responder drives the window (fills fields, clicks its buttons) while it is shown.
        dialog->setResult(QDialog::Rejected);
        dialog->show();
        responder()({Request::Kind::Modal, dialog->windowTitle(), {}, {}, dialog});
        dialog->hide();
        return dialog->result();
    }
    return dialog->exec();
}

} // namespace pv::platform::prompts
