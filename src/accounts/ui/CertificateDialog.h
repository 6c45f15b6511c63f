#pragma once

#include "lang/Language.h"
#include "platform/Transport.h"

#include <QDialog>

class QPushButton;

namespace pv::accounts::ui {

namespace names {
inline constexpr char kFormCertificate[] = "Form_certificate";
inline constexpr char kLblCertificateQuestion[] = "lbl_certificate_question";
inline constexpr char kLblCertificateChanged[] = "lbl_certificate_changed";
inline constexpr char kGrpCertificateDetails[] = "grp_certificate_details";
inline constexpr char kBtnCertificateTrust[] = "btn_certificate_trust";
inline constexpr char kBtnCertificateCancel[] = "btn_certificate_cancel";
} // namespace names

// Asks whether to trust a server certificate that failed verification: the reason, subject,
// issuer, validity and SHA-256 fingerprint, and whether it replaces one trusted before. Cancel is
// the default button, so Enter and Escape both refuse.
class CertificateDialog : public QDialog {
    Q_OBJECT

public:
    CertificateDialog(QWidget* parent, const platform::CertificateProblem& problem, bool changed,
                      lang::Language language);

    QPushButton* btn_certificate_trust;
    QPushButton* btn_certificate_cancel;
};

// Shows the dialog through platform::prompts (so a test answers it); true when the user trusts
// the certificate for this server.
bool askToTrustCertificate(QWidget* parent, const platform::CertificateProblem& problem,
                           bool changed, lang::Language language);

} // namespace pv::accounts::ui
