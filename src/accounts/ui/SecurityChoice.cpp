/*
 * Adds a security drop-down and a port spin box, with their labels, as two rows of a caller's
 * grid, and keeps the port in step with the chosen security. kChoices maps combo indexes to
 * Security values, and indexOf maps them back. shown_ remembers which security the current port
 * belongs to, so a new choice replaces the port only while it still equals that security's
 * standard port.
 */
#include "accounts/ui/SecurityChoice.h"

#include "accounts/AccountRecord.h"
#include "accounts/ui/AccountNames.h"
#include "lang/SecurityTexts.h"
#include "platform/gui/NamedComponents.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace pv::accounts::ui {

using platform::Security;
using platform::gui::named;

namespace {

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// The order of the drop-down list.
constexpr Security kChoices[] = {Security::ImplicitTls, Security::StartTls, Security::None};

int indexOf(Security security) {
    for (int i = 0; i < static_cast<int>(std::size(kChoices)); ++i)
        if (kChoices[i] == security)
            return i;
    // A security that is not in kChoices maps to index 0, ImplicitTls.
    return 0;
}

} // namespace

SecurityChoice::SecurityChoice(QWidget* parent, QGridLayout* grid, int row) : QObject(parent) {
    lbl_security = named(new QLabel(parent), names::kLblSecurity);
    box_security = named(new QComboBox(parent), names::kBoxSecurity);
    lbl_port = named(new QLabel(parent), names::kLblPort);
    edit_port = named(new QSpinBox(parent), names::kEditPort);
    for (int i = 0; i < static_cast<int>(std::size(kChoices)); ++i)
        box_security->addItem({});
    edit_port->setRange(1, 65535);
    lbl_security->setBuddy(box_security);
    lbl_port->setBuddy(edit_port);
    grid->addWidget(lbl_security, row, 0);
    grid->addWidget(box_security, row, 1);
    grid->addWidget(lbl_port, row + 1, 0);
    grid->addWidget(edit_port, row + 1, 1, Qt::AlignLeft);
    setLanguage(lang::Language::Eng);
    show(Security::ImplicitTls, kTlsPort);
    connect(box_security, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Example: with ImplicitTls and its standard port, picking StartTls switches to StartTls's
        // standard port, while a port the user typed is kept. An index of -1, meaning no current
        // item, is read as the first choice.
        const Security chosen = kChoices[index < 0 ? 0 : index];
        if (edit_port->value() == standardPort(shown_))
            edit_port->setValue(standardPort(chosen));
        shown_ = chosen;
    });
}

Security SecurityChoice::security() const {
    const int index = box_security->currentIndex();
    return kChoices[index < 0 ? 0 : index];
}

std::uint16_t SecurityChoice::port() const {
    return static_cast<std::uint16_t>(edit_port->value());
}

void SecurityChoice::show(Security security, std::uint16_t port) {
    shown_ = security;
    box_security->setCurrentIndex(indexOf(security));
    // Set again because setCurrentIndex can run the index handler, which sets shown_ to the first
    // choice when the security is not in the list.
    shown_ = security;
    // A port of zero, below the spin box's range, stands for the security's standard port.
    edit_port->setValue(port ? port : standardPort(security));
}

void SecurityChoice::setLanguage(lang::Language language) {
    const lang::SecurityTexts& texts = lang::securityTexts(language);
    lbl_security->setText(text(texts.securityLabel));
    lbl_port->setText(text(texts.portLabel));
    box_security->setItemText(indexOf(Security::ImplicitTls), text(lang::kImplicitTlsChoice));
    box_security->setItemText(indexOf(Security::StartTls), text(lang::kStartTlsChoice));
    box_security->setItemText(indexOf(Security::None), text(texts.noEncryption));
}

} // namespace pv::accounts::ui
