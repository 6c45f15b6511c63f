/*
 * Turns a certificate that failed verification, together with Qt's list of its errors, into a
 * CertificateProblem for a person to judge. faultOf folds Qt's many error codes into a few faults.
 * nameText spells the subject or issuer names as labelled pairs, and utcText writes the validity
 * bounds in UTC ISO form. describeCertificate fills every field from these in one pass.
 */
#include "platform/CertificateDescription.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>
#include <algorithm>

namespace pv::platform {
namespace {

// Several Qt errors share one fault: both self-signed codes give SelfSigned, and any code not
// listed becomes Other.
CertificateFault faultOf(QSslError::SslError error) {
    switch (error) {
    case QSslError::HostNameMismatch:
        return CertificateFault::HostNameMismatch;
    case QSslError::CertificateExpired:
        return CertificateFault::Expired;
    case QSslError::CertificateNotYetValid:
        return CertificateFault::NotYetValid;
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
        return CertificateFault::SelfSigned;
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return CertificateFault::UntrustedIssuer;
    default:
        return CertificateFault::Other;
    }
}

// "CN=mail.example.org, O=Example" from the names that the certificate has.
std::string nameText(const QSslCertificate& certificate, bool issuer) {
    const struct {
        QSslCertificate::SubjectInfo info;
        const char* label;
    } parts[] = {{QSslCertificate::CommonName, "CN"},
                 {QSslCertificate::Organization, "O"},
                 {QSslCertificate::OrganizationalUnitName, "OU"},
                 {QSslCertificate::CountryName, "C"}};
    QStringList texts;
    // A name part may hold several values, and each is listed, in the order CN, O, OU, C; a
    // certificate with none of them yields an empty text.
    for (const auto& part : parts) {
        const QStringList values =
            issuer ? certificate.issuerInfo(part.info) : certificate.subjectInfo(part.info);
        for (const QString& value : values)
            texts << QString("%1=%2").arg(part.label, value);
    }
    return texts.join(", ").toStdString();
}

std::string utcText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate).toStdString();
}

} // namespace

CertificateProblem describeCertificate(const QSslCertificate& certificate,
                                       const std::vector<QSslError>& errors,
                                       const std::string& host, std::uint16_t port) {
    CertificateProblem problem;
    problem.host = host;
    problem.port = port;
    QStringList reasons;
    // Faults and reason texts keep the order they first appear in, each once. Two errors that both
    // map to UntrustedIssuer add one fault, and a repeated message adds one reason line.
    for (const QSslError& error : errors) {
        const CertificateFault fault = faultOf(error.error());
        if (std::find(problem.faults.begin(), problem.faults.end(), fault) == problem.faults.end())
            problem.faults.push_back(fault);
        if (!reasons.contains(error.errorString()))
            reasons << error.errorString();
    }
    problem.reason = reasons.join('\n').toStdString();
    problem.subject = nameText(certificate, false);
    problem.issuer = nameText(certificate, true);
    problem.validFrom = utcText(certificate.effectiveDate());
    problem.validUntil = utcText(certificate.expiryDate());
    // Upper-case hex bytes joined by colons, as "AB:01:..."; this is the value that
    // CertificateTrust compares with the stored fingerprint.
    problem.sha256 =
        certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper().toStdString();
    return problem;
}

} // namespace pv::platform
