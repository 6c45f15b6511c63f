/*
 * Makes test certificates by running the openssl command. The constructor sets up a temporary
 * folder with the files openssl ca needs and creates the authority's key and self-signed
 * certificate. issue makes a key and a request and has the authority sign it, while selfSigned
 * makes a key and a certificate in one step. All files live in that one folder, named after the
 * name given, and the destructor removes the folder with everything in it. run turns any nonzero
 * exit into an exception that carries the command and its output.
 */
#include "tls/TestCertificates.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace pv::test {
namespace {

namespace fs = std::filesystem;

// Elliptic-curve keys: made in a moment, unlike RSA keys.
constexpr char kNewKey[] = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

std::string run(const std::string& command) {
    std::string output;
    // Standard error is merged into the pipe, so a failing command's message ends up in the
    // exception text.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run: " + command);
    std::array<char, 512> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), got);
    if (::pclose(pipe) != 0)
        throw std::runtime_error("failed: " + command + "\n" + output);
    return output;
}

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Flushing a stream that never opened also fails, so this check also catches a path that
    // cannot be created.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ",") + part;
    return text;
}

} // namespace

std::string TestCertificates::unavailableReason() {
    // Only these two fixed paths are checked for an executable openssl.
    for (const char* candidate : {"/usr/bin/openssl", "/usr/local/bin/openssl"})
        if (::access(candidate, X_OK) == 0)
            return {};
    return "The openssl command is not installed (package openssl); TLS tests skipped.";
}

TestCertificates::TestCertificates() {
    std::string pattern = (fs::temp_directory_path() / "pv-certificates-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create " + pattern);
    directory_ = pattern;
    // Dovecot reads the files as root at start, its login processes never.
    fs::permissions(directory_, fs::perms(0755));
    const auto dir = directory_.string();
    fs::create_directories(directory_ / "issued");
    // The empty index.txt and the serial file serve as the database for openssl ca. In the config,
    // unique_subject = no lets a test issue the same name more than once, and policy any_name asks
    // only for a common name.
    writeFile(directory_ / "index.txt", "");
    writeFile(directory_ / "serial", "1000\n");
    writeFile(directory_ / "ca.cnf",
              "[ca]\ndefault_ca = test_ca\n"
              "[test_ca]\ndatabase = " +
                  dir + "/index.txt\nnew_certs_dir = " + dir + "/issued\nserial = " + dir +
                  "/serial\ncertificate = " + dir + "/ca.pem\nprivate_key = " + dir +
                  "/ca.key\ndefault_md = sha256\ndefault_days = 30\n"
                  "policy = any_name\nunique_subject = no\n"
                  "[any_name]\ncommonName = supplied\n");
    authority_ = dir + "/ca.pem";
    run("openssl req -x509 " + std::string(kNewKey) + " -keyout " + dir + "/ca.key -out " +
        authority_ +
        " -days 30 -subj '/CN=Pruneview Test CA' -addext basicConstraints=critical,CA:TRUE"
        " -addext keyUsage=critical,keyCertSign,cRLSign");
}

TestCertificates::~TestCertificates() {
    std::error_code ignored;
    // Failures are reported into ignored instead of being thrown from the destructor.
    fs::remove_all(directory_, ignored);
}

TestCertificates::Files TestCertificates::issue(const std::string& name,
                                                const std::vector<std::string>& altNames,
                                                Validity validity) {
    const auto base = (directory_ / name).string();
    // The extension file marks the certificate as a server certificate that is not an authority
    // and carries the alternative names. The -extensions server option below selects this section.
    writeFile(base + ".ext", "[server]\nbasicConstraints = CA:FALSE\n"
                             "extendedKeyUsage = serverAuth\nsubjectAltName = " +
                                 joined(altNames) + "\n");
    run("openssl req -new " + std::string(kNewKey) + " -keyout " + base + ".key -out " + base +
        ".csr -subj '/CN=" + name + "'");
    // An expired certificate gets fixed start and end dates in the past instead of a 30-day span
    // starting now.
    const std::string dates = validity == Validity::Expired
                                  ? " -startdate 20200101000000Z -enddate 20210101000000Z"
                                  : " -days 30";
    // -batch signs without prompting, and -notext writes only the PEM block, so the .pem file
    // holds just the certificate.
    run("openssl ca -batch -notext -config " + (directory_ / "ca.cnf").string() + " -in " + base +
        ".csr -out " + base + ".pem -extfile " + base + ".ext -extensions server" + dates);
    return {base + ".pem", base + ".key"};
}

TestCertificates::Files TestCertificates::selfSigned(const std::string& name,
                                                     const std::vector<std::string>& altNames) {
    const auto base = (directory_ / name).string();
    run("openssl req -x509 " + std::string(kNewKey) + " -keyout " + base + ".key -out " + base +
        ".pem -days 30 -subj '/CN=" + name + "' -addext subjectAltName=" + joined(altNames));
    return {base + ".pem", base + ".key"};
}

std::string TestCertificates::fingerprint(const std::string& certificateFile) {
    // "sha256 Fingerprint=AB:CD:...\n"
    const std::string output =
        run("openssl x509 -noout -fingerprint -sha256 -in " + certificateFile);
    // For "sha256 Fingerprint=AB:CD\n" this takes the text after "=" up to the end of the line,
    // giving "AB:CD".
    const auto start = output.find('=') + 1;
    return output.substr(start, output.find_first_of("\r\n", start) - start);
}

} // namespace pv::test
