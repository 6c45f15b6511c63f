/*
 * Checks how CertificateTrust decides on a certificate problem. It asks a question callback,
 * stores an accepted fingerprint in the SettingsStore under a name made from host and port, and
 * takes a matching stored fingerprint without asking again. The fixture's callback records every
 * question with its changed flag and returns whatever answer the test has set. Tests steer the
 * decision by changing answer between calls.
 */
#include "platform/CertificateTrust.h"

#include "platform/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace pv::platform {
namespace {

// Builds a problem with one SelfSigned fault; only host, port and fingerprint vary between the
// tests' cases.
CertificateProblem problem(const std::string& host, std::uint16_t port, const std::string& sha) {
    CertificateProblem p;
    p.host = host;
    p.port = port;
    p.faults = {CertificateFault::SelfSigned};
    p.sha256 = sha;
    return p;
}

struct Question {
    std::string host;
    std::uint16_t port;
    bool changed;
};

class CertificateTrustTest : public ::testing::Test {
protected:
    // The callback reads answer at call time, so assigning answer between calls changes the next
    // decision, and each call leaves one entry in asked.
    CertificateTrust trust{settings, [this](const CertificateProblem& p, bool changed) {
                               asked.push_back({p.host, p.port, changed});
                               return answer;
                           }};

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("Pruneview.conf").toStdString()};
    bool answer = false;
    std::vector<Question> asked;
};

TEST_F(CertificateTrustTest, ARefusedCertificateIsNeitherTakenNorStored) {
    EXPECT_FALSE(trust.accept(problem("pop.example.org", 995, "AA:01")));
    EXPECT_FALSE(trust.accept(problem("pop.example.org", 995, "AA:01")));
    // Both calls asked, so a refusal is not remembered and the same certificate is asked about
    // again.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(settings.find("TrustedCertificate pop.example.org:995").has_value());
}

TEST_F(CertificateTrustTest, ATrustedCertificateIsTakenWithoutAskingAgain) {
    answer = true;
    EXPECT_TRUE(trust.accept(problem("pop.example.org", 995, "AA:01")));
    EXPECT_EQ(settings.read("TrustedCertificate pop.example.org:995"), "AA:01");
    answer = false;
    // answer is now false, so success here can only come from the stored fingerprint; the single
    // entry in asked shows no second question was put.
    EXPECT_TRUE(trust.accept(problem("pop.example.org", 995, "AA:01")));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].changed);
}

TEST_F(CertificateTrustTest, AChangedCertificateIsAskedAboutAsChanged) {
    settings.write("TrustedCertificate pop.example.org:995", "AA:01");
    // A stored fingerprint that differs from the presented one is asked about with changed set.
    // Refusing keeps the old fingerprint, and accepting later replaces it.
    EXPECT_FALSE(trust.accept(problem("pop.example.org", 995, "BB:02")));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].changed);
    EXPECT_EQ(settings.read("TrustedCertificate pop.example.org:995"), "AA:01");
    answer = true;
    EXPECT_TRUE(trust.accept(problem("pop.example.org", 995, "BB:02")));
    EXPECT_EQ(settings.read("TrustedCertificate pop.example.org:995"), "BB:02");
}

TEST_F(CertificateTrustTest, TrustBelongsToOneHostAndPort) {
    settings.write("TrustedCertificate pop.example.org:995", "AA:01");
    // The first case has the same fingerprint with another port, the second another host. Neither
    // matches the stored name, so each is asked as new, not as changed.
    const CertificateProblem others[] = {problem("pop.example.org", 110, "AA:01"),
                                         problem("pop.example.net", 995, "AA:01")};
    for (const CertificateProblem& other : others)
        EXPECT_FALSE(trust.accept(other)) << other.host << ":" << other.port;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].changed);
    EXPECT_FALSE(asked[1].changed);
}

TEST_F(CertificateTrustTest, WithoutAQuestionNothingIsTaken) {
    // An empty callback means nobody can be asked, so both accept and the policy's acceptAnyway
    // refuse.
    CertificateTrust silent(settings, {});
    EXPECT_FALSE(silent.accept(problem("pop.example.org", 995, "AA:01")));
    EXPECT_FALSE(silent.policy().acceptAnyway(problem("pop.example.org", 995, "AA:01")));
}

} // namespace
} // namespace pv::platform
