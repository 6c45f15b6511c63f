#pragma once

#include "platform/Transport.h"

#include <functional>
#include <string>
#include <vector>

namespace pv::platform {

class SettingsStore;

// The certificates that the user chose to trust for one server although they failed verification.
// Each is kept as the settings value "TrustedCertificate <host>:<port>" holding its SHA-256
// fingerprint, so a trust never reaches another server, another port or another certificate.
class CertificateTrust {
public:
    // Asks the user about a certificate; `changed` when another certificate was trusted for this
    // server before. True: trust this certificate for this server.
    using Ask = std::function<bool(const CertificateProblem& problem, bool changed)>;

    CertificateTrust(SettingsStore& settings, Ask ask);

    // The decision of TlsPolicy::acceptAnyway: the certificate trusted for this server is taken
    // without a question; any other is taken only when the user trusts it now, and is then stored.
    bool accept(const CertificateProblem& problem);

    // A policy that verifies against the authorities in the files (none: the system's) and decides
    // about failures here. It refers to this object, which must outlive the transports using it.
    TlsPolicy policy(std::vector<std::string> authorityFiles = {});

    static std::string settingName(const std::string& host, std::uint16_t port);

private:
    SettingsStore& settings_;
    Ask ask_;
};

} // namespace pv::platform
