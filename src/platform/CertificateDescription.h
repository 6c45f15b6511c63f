#pragma once

#include "platform/Transport.h"

#include <QSslCertificate>
#include <QSslError>
#include <cstdint>
#include <string>
#include <vector>

namespace pv::platform {

// What a person needs to judge a certificate that failed verification: the faults, the subject,
// the issuer, the validity and the SHA-256 fingerprint.
CertificateProblem describeCertificate(const QSslCertificate& certificate,
                                       const std::vector<QSslError>& errors,
                                       const std::string& host, std::uint16_t port);

} // namespace pv::platform
