#pragma once

#include "mail/smtp/SmtpClient.h"

#include <string>
#include <vector>

namespace pv::smtp {

inline std::string reasonName(SmtpStopped::Reason reason) {
    using Reason = SmtpStopped::Reason;
    switch (reason) {
    case Reason::StartTlsNotOffered:
        return "StartTlsNotOffered";
    case Reason::StartTlsRefused:
        return "StartTlsRefused";
    case Reason::CertificateRefused:
        return "CertificateRefused";
    case Reason::EncryptionFailed:
        return "EncryptionFailed";
    case Reason::PasswordUnencrypted:
        return "PasswordUnencrypted";
    case Reason::NoKnownMechanism:
        return "NoKnownMechanism";
    case Reason::PasswordCancelled:
        return "PasswordCancelled";
    }
    return "?";
}

// What an operation ended with: "ok", or the class and text of what it threw.
template <class Run> std::string outcomeOf(Run run) {
    try {
        run();
        return "ok";
    } catch (const SmtpStopped& e) {
        return "SmtpStopped " + reasonName(e.reason()) + ": " + e.what();
    } catch (const SocketAbortError& e) {
        return std::string("SocketAbortError: ") + e.what();
    } catch (const SocketError& e) {
        return std::string("SocketError: ") + e.what();
    } catch (const SmtpError& e) {
        return std::string("SmtpError: ") + e.what();
    }
}

// An expected outcome that ends in ":" names only its beginning (a socket error's text is the
// system's).
inline bool outcomeMatches(const std::string& actual, const std::string& expected) {
    return expected.ends_with(':') ? actual.starts_with(expected) : actual == expected;
}

// A message from me@example.org to bob@example.net, and the commands that send it.
inline OutgoingMessage sampleMessage() {
    OutgoingMessage message;
    message.FromAddress = "me@example.org";
    message.FromName = "Me";
    message.ReplyTo = "me@example.org";
    message.ToAddress = {"Bob <bob@example.net>"};
    message.Subject = "FW: Lunch";
    message.LocalProgram = "Pruneview 3.0";
    message.Body = {"See you."};
    return message;
}
inline const std::string kHelo = "HELO pv.test";
inline const std::string kMail = "MAIL FROM:<me@example.org>";
inline const std::string kRcpt = "RCPT TO:<bob@example.net>";

// Drives a client the way the reply window does (SendMail from OnConnect, Disconnect from
// OnSuccess) and writes down the events in the order raised.
struct ComposerLike {
    std::vector<std::string> events;

    void attach(SmtpClient& client) {
        client.UserID = "pv.test";
        client.PostMessage = sampleMessage();
        client.OnConnect = [this, &client] {
            events.push_back("Connect");
            client.SendMail();
        };
        client.OnSuccess = [this, &client] {
            events.push_back("Success");
            if (const auto quit = outcomeOf([&] { client.Disconnect(); }); quit != "ok")
                events.push_back("Disconnect: " + quit);
        };
        client.OnFailure = [this] { events.push_back("Failure"); };
        client.OnInvalidHost = [this](bool&) { events.push_back("InvalidHost"); };
        client.OnAuthenticationFailed = [this](bool&) { events.push_back("AuthenticationFailed"); };
    }
};

} // namespace pv::smtp
