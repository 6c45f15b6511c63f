/*
 * Builds the modal dialog that asks whether to trust a server certificate that failed
 * verification, and shows it through askToTrustCertificate. The constructor lays out a question
 * naming host:port, a bold notice shown only when the certificate replaces a trusted one, a group
 * of selectable details, and the trust and cancel buttons. Trust accepts the dialog and cancel
 * rejects it, so the caller sees true only after a click on trust. All texts come from
 * lang::securityTexts in the chosen language.
 */
#include "accounts/ui/CertificateDialog.h"

#include "lang/SecurityTexts.h"
#include "platform/gui/NamedComponents.h"
#include "platform/gui/Prompts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv::accounts::ui {

using platform::gui::named;

namespace {

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// Gives the text of a known fault, and an empty view for Other, which reasonText reads as a fault
// it must leave to the library's reason.
std::string_view faultText(platform::CertificateFault fault, const lang::SecurityTexts& texts) {
    switch (fault) {
    case platform::CertificateFault::HostNameMismatch:
        return texts.hostNameMismatch;
    case platform::CertificateFault::Expired:
        return texts.expired;
    case platform::CertificateFault::NotYetValid:
        return texts.notYetValid;
    case platform::CertificateFault::SelfSigned:
        return texts.selfSigned;
    case platform::CertificateFault::UntrustedIssuer:
        return texts.untrustedIssuer;
    case platform::CertificateFault::Other:
        break;
    }
    return {};
}

// Our words for the faults we know, the TLS library's for the rest.
QString reasonText(const platform::CertificateProblem& problem, const lang::SecurityTexts& texts) {
    QStringList lines;
    bool other = false;
    for (platform::CertificateFault fault : problem.faults) {
        const std::string_view known = faultText(fault, texts);
        if (known.empty())
            other = true;
        else
            lines << text(known);
    }
    // The library's reason is added once, however many Other faults there are, and also when the
    // list of faults is empty; for example, {Expired, Other} gives the expired text and then
    // problem.reason on a second line.
    if (other || lines.isEmpty())
        lines << QString::fromStdString(problem.reason);
    return lines.join('\n');
}

QLabel* detail(const QString& value, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    // Selectable, so a value such as the fingerprint can be copied with the mouse; word wrap
    // breaks long values over several lines.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

CertificateDialog::CertificateDialog(QWidget* parent, const platform::CertificateProblem& problem,
                                     bool changed, lang::Language language)
    : QDialog(parent) {
    const lang::SecurityTexts& texts = lang::securityTexts(language);
    setObjectName(names::kFormCertificate);
    setWindowTitle(text(texts.certificateTitle));

    const QString server =
        QString::fromStdString(problem.host) + ":" + QString::number(problem.port);
    auto* question = named(new QLabel(text(texts.certificateQuestion) + server, this),
                           names::kLblCertificateQuestion);
    question->setWordWrap(true);
    auto* changedLabel =
        named(new QLabel(text(texts.certificateChanged), this), names::kLblCertificateChanged);
    changedLabel->setWordWrap(true);
    changedLabel->setStyleSheet("font-weight: bold");
    // Hidden unless the caller reports that a different certificate was trusted before for this
    // server.
    changedLabel->setVisible(changed);

    auto* details = named(new QGroupBox(this), names::kGrpCertificateDetails);
    auto* form = new QFormLayout(details);
    form->addRow(text(texts.reasonLabel), detail(reasonText(problem, texts), details));
    form->addRow(text(texts.subjectLabel),
                 detail(QString::fromStdString(problem.subject), details));
    form->addRow(text(texts.issuerLabel), detail(QString::fromStdString(problem.issuer), details));
    form->addRow(text(texts.validityLabel),
                 detail(QString::fromStdString(problem.validFrom) + text(texts.validityUntil) +
                            QString::fromStdString(problem.validUntil),
                        details));
    form->addRow(text(texts.fingerprintLabel),
                 detail(QString::fromStdString(problem.sha256), details));

    btn_certificate_trust =
        named(new QPushButton(text(texts.trustButton), this), names::kBtnCertificateTrust);
    btn_certificate_cancel =
        named(new QPushButton(text(texts.cancelButton), this), names::kBtnCertificateCancel);
    // Refusing is what Enter does: trusting must be a deliberate click.
    btn_certificate_trust->setAutoDefault(false);
    btn_certificate_cancel->setDefault(true);
    // Focus starts on cancel, so Space on the focused button refuses as well.
    btn_certificate_cancel->setFocus();
    connect(btn_certificate_trust, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_certificate_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_certificate_trust);
    buttons->addWidget(btn_certificate_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(changedLabel);
    layout->addWidget(details);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

bool askToTrustCertificate(QWidget* parent, const platform::CertificateProblem& problem,
                           bool changed, lang::Language language) {
    // The dialog lives on the stack for this one modal run; only the accept connected to the trust
    // button gives QDialog::Accepted, while Escape or closing the window rejects.
    CertificateDialog dialog(parent, problem, changed, language);
    return platform::prompts::execModal(&dialog) == QDialog::Accepted;
}

} // namespace pv::accounts::ui
