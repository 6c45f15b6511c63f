/*
 * Builds the About and Support dialogs, each named and titled by one helper and closed by a shared
 * OK button box. The Support text starts out in English; setSupportLanguage later swaps it by
 * finding the label through its object name.
 */
#include "app/InfoWindows.h"

#include "app/Pictures.h"
#include "app/ShellCommands.h"
#include "app/WindowNames.h"
#include "lang/SupportText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace pv::app {
namespace {

std::unique_ptr<QDialog> dialog(QWidget* parent, const char* name, const QString& title) {
    auto window = std::make_unique<QDialog>(parent);
    window->setObjectName(name);
    window->setWindowTitle(title);
    return window;
}

void addCloseButton(QDialog& window, QVBoxLayout* column) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
    buttons->setObjectName(names::kBtnInfoOk);
    // OK accepts the dialog, which closes it.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    column->addWidget(buttons);
}

QString shownSupportText(lang::Language language) {
    const std::string_view text = lang::supportText(language);
    // Converted with an explicit length from the UTF-8 view.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::unique_ptr<QDialog> makeAboutBox(QWidget* parent) {
    auto window = dialog(parent, names::kTAboutBox, "Info");
    auto* column = new QVBoxLayout(window.get());
    auto* logo = new QLabel(window.get());
    // The logo is requested at 337 by 122 together with the window's device pixel ratio.
    logo->setPixmap(pictureAt("logo.svg", {337, 122}, window->devicePixelRatioF()));
    column->addWidget(logo);
    auto* text = new QLabel(
        QString("<b>Pruneview 3.1.0.1</b><br>Look into a POP3 mailbox and delete unwanted mail "
                "on the server before your mail client downloads it.<br><br>"
                "<a href=\"%1\">Tarnhold Online</a>")
            .arg(kTarnholdOnline),
        window.get());
    text->setObjectName(names::kLblAbout);
    text->setWordWrap(true);
    // Clicking the link opens it in the system's handler instead of only emitting linkActivated.
    text->setOpenExternalLinks(true);
    column->addWidget(text);
    addCloseButton(*window, column);
    return window;
}

std::unique_ptr<QDialog> makeSupportWindow(QWidget* parent) {
    auto window = dialog(parent, names::kTFormSupport, "Support");
    auto* column = new QVBoxLayout(window.get());
    auto* text = new QLabel(shownSupportText(lang::Language::Eng), window.get());
    text->setObjectName(names::kMemoSupport);
    text->setWordWrap(true);
    // A minimum width keeps the wrapped text from collapsing into a narrow column.
    text->setMinimumWidth(320);
    column->addWidget(text);
    addCloseButton(*window, column);
    return window;
}

void setSupportLanguage(QDialog& support, lang::Language language) {
    // Depends on the label name that makeSupportWindow gives.
    support.findChild<QLabel*>(names::kMemoSupport)->setText(shownSupportText(language));
}

} // namespace pv::app
