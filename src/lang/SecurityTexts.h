#pragma once

#include "lang/Language.h"

#include <string_view>

namespace pv::lang {

// The texts of encrypted connections: the certificate question, the security choice of the
// account dialogs, and the log lines of a connection that could not be encrypted. Line breaks
// inside texts are "\n".
struct SecurityTexts {
    // The certificate window.
    std::string_view certificateTitle;
    std::string_view certificateQuestion; // followed by the host and port
    std::string_view certificateChanged;  // another certificate was trusted for this server
    std::string_view reasonLabel;
    std::string_view subjectLabel;
    std::string_view issuerLabel;
    std::string_view validityLabel;
    std::string_view validityUntil; // between the two dates
    std::string_view fingerprintLabel;
    std::string_view trustButton;
    std::string_view cancelButton;
    // What verification found wrong.
    std::string_view hostNameMismatch;
    std::string_view expired;
    std::string_view notYetValid;
    std::string_view selfSigned;
    std::string_view untrustedIssuer;

    // The security choice of the account and quick connect dialogs, and of the account tree.
    std::string_view securityLabel;
    std::string_view portLabel;
    std::string_view noEncryption; // "None"

    // Log lines: each is followed by nothing; the connection ends before the user name is sent.
    std::string_view stlsNotOffered;
    std::string_view stlsRefused;
    std::string_view encryptionFailed;
    std::string_view certificateRefused;
    // Asked once per account before a password goes out unencrypted to another machine.
    std::string_view plainTextQuestion; // followed by the host
    std::string_view plainTextConfirm;  // on a line after it
};

const SecurityTexts& securityTexts(Language language);

// The choices that read the same in both languages.
inline constexpr std::string_view kImplicitTlsChoice = "SSL/TLS";
inline constexpr std::string_view kStartTlsChoice = "STARTTLS";

} // namespace pv::lang
