#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pv::test {

// A throwaway certificate authority in a fresh directory, and server certificates that it issues
// (or that sign themselves), all made with the openssl command. The authority is trusted only
// where a test hands authorityFile() to a TLS policy; the system never sees it.
//
//   TestCertificates certificates;
//   const auto good = certificates.issue("good", {"DNS:localhost", "IP:127.0.0.1"});
//   const auto old = certificates.issue("old", {"DNS:localhost"}, Validity::Expired);
class TestCertificates {
public:
    enum class Validity { Current, Expired };
    struct Files {
        std::string certificate; // PEM
        std::string key;         // PEM, unencrypted
    };

    // Why certificates cannot be made here (no openssl command), or empty when they can.
    static std::string unavailableReason();

    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::string& authorityFile() const { return authority_; }

    // A server certificate from the authority for the subject alternative names given
    // ("DNS:localhost", "IP:127.0.0.1"); `name` names its files and its common name.
    Files issue(const std::string& name, const std::vector<std::string>& altNames,
                Validity validity = Validity::Current);
    // A certificate that signs itself, valid now.
    Files selfSigned(const std::string& name, const std::vector<std::string>& altNames);

    // The SHA-256 fingerprint as openssl prints it: upper-case hex pairs joined by ":".
    static std::string fingerprint(const std::string& certificateFile);

private:
    std::filesystem::path directory_;
    std::string authority_;
};

} // namespace pv::test
