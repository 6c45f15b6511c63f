#include "platform/CertificateTrust.h"

#include "platform/SettingsStore.h"

namespace pv::platform {

CertificateTrust::CertificateTrust(SettingsStore& settings, Ask ask)
    : settings_(settings), ask_(std::move(ask)) {}

std::string CertificateTrust::settingName(const std::string& host, std::uint16_t port) {
    return "TrustedCertificate " + host + ":" + std::to_string(port);
}

bool CertificateTrust::accept(const CertificateProblem& problem) {
    const std::string name = settingName(problem.host, problem.port);
    const std::optional<std::string> trusted = settings_.find(name);
    if (trusted && !trusted->empty() && *trusted == problem.sha256)
        return true;
    // A copy: the question runs the event loop, and the owner may be replaced meanwhile.
    const Ask ask = ask_;
    if (!ask || !ask(problem, trusted && !trusted->empty()))
        return false;
    try {
        settings_.write(name, problem.sha256);
    } catch (const SettingsError&) {
        // The user trusted it for this connection; not stored, it is asked about again next time.
    }
    return true;
}

TlsPolicy CertificateTrust::policy(std::vector<std::string> authorityFiles) {
    return {std::move(authorityFiles),
            [this](const CertificateProblem& problem) { return accept(problem); }};
}

} // namespace pv::platform
