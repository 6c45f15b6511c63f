/*
 * Tests of askToTrustCertificate, with a scripted step that inspects the modal dialog. They check
 * that the visible labels carry the host and port, the fault in the chosen language, and the
 * certificate's subject, issuer, validity dates and fingerprint. They also check that the
 * changed-certificate notice shows only when requested, that Cancel is the default button, and
 * that the return value follows the button used.
 */
#include "accounts/ui/CertificateDialog.h"

#include "AccountWindowsFixture.h"

#include <QLabel>
#include <QPushButton>

namespace pv::accounts::ui::testing {
namespace {

// A certificate with the single fault Expired. Each of its details is looked for in the dialog's
// label text.
platform::CertificateProblem expiredCertificate() {
    platform::CertificateProblem p;
    p.host = "pop.example.org";
    p.port = 995;
    p.faults = {platform::CertificateFault::Expired};
    p.reason = "The certificate has expired";
    p.subject = "CN=pop.example.org";
    p.issuer = "CN=Example CA, O=Example";
    p.validFrom = "2020-01-01T00:00:00Z";
    p.validUntil = "2021-01-01T00:00:00Z";
    p.sha256 = "AB:CD:EF";
    return p;
}

// Only labels visible within the dialog are collected, so the text of a hidden notice cannot
// satisfy a check.
QStringList labelTexts(QDialog* dialog) {
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisibleTo(dialog))
            texts << label->text();
    return texts;
}

struct LanguageCase {
    lang::Language language;
    const char* question;
    const char* fault;
    const char* trust;
};

TEST_F(AccountWindowsTest, TheCertificateWindowShowsWhatThereIsToJudge) {
    const LanguageCase cases[] = {
        {lang::Language::Eng, "could not be verified", "The certificate has expired.",
         "Trust this certificate for this server"},
        {lang::Language::Ger, "nicht geprüft", "Das Zertifikat ist abgelaufen.",
         "Diesem Zertifikat für diesen Server vertrauen"},
    };
    // Each pass queues one step and makes one call, so the step meets the dialog built for that
    // pass's language.
    for (const LanguageCase& c : cases) {
        prompts.then([&](QDialog* dialog) {
            // Labels are joined with newlines, so each expected part may sit in any label. Host
            // and port must appear together as host:port.
            const QString all = labelTexts(dialog).join("\n");
            for (const QString& part :
                 {QString(c.question), QString("pop.example.org:995"), QString(c.fault),
                  QString("CN=pop.example.org"), QString("CN=Example CA, O=Example"),
                  QString("2020-01-01T00:00:00Z"), QString("2021-01-01T00:00:00Z"),
                  QString("AB:CD:EF")})
                EXPECT_TRUE(all.contains(part)) << part.toStdString() << " in\n"
                                                << all.toStdString();
            EXPECT_FALSE(child<QLabel>(dialog, "lbl_certificate_changed")->isVisibleTo(dialog));
            EXPECT_EQ(child<QPushButton>(dialog, "btn_certificate_trust")->text(), c.trust);
            // Enter refuses: trusting takes a deliberate click.
            EXPECT_TRUE(child<QPushButton>(dialog, "btn_certificate_cancel")->isDefault());
            // Return goes to the default button, Cancel, so the dialog must close and the call
            // below returns false.
            pressKey(dialog, Qt::Key_Return);
            EXPECT_FALSE(dialog->isVisible());
        });
        EXPECT_FALSE(
            askToTrustCertificate(mainWindow.get(), expiredCertificate(), false, c.language));
    }
}

TEST_F(AccountWindowsTest, TheCertificateWindowSaysPlainlyThatTheCertificateChanged) {
    prompts.then([](QDialog* dialog) {
        EXPECT_TRUE(child<QLabel>(dialog, "lbl_certificate_changed")->isVisibleTo(dialog));
        EXPECT_TRUE(child<QLabel>(dialog, "lbl_certificate_changed")->text().contains("changed"));
        click(dialog, "btn_certificate_trust");
    });
    // A third argument of true asks for the changed notice. Pressing trust makes the call return
    // true, and cancel makes it return false.
    EXPECT_TRUE(
        askToTrustCertificate(mainWindow.get(), expiredCertificate(), true, lang::Language::Eng));
    prompts.then([](QDialog* dialog) { click(dialog, "btn_certificate_cancel"); });
    EXPECT_FALSE(
        askToTrustCertificate(mainWindow.get(), expiredCertificate(), true, lang::Language::Eng));
}

} // namespace
} // namespace pv::accounts::ui::testing
