/*
 * Drives SmtpClient with Extended set over a ScriptedTransport. Each test loads the server's
 * replies in advance, runs Connect, then reads back the bytes the client wrote, the transport
 * calls it made and the events the handlers recorded. The Conversations table covers session
 * set-up through AUTH and the send that follows. sendOffering repeats that set-up without a user
 * name to show how MAIL FROM and the DATA block change with 8BITMIME and SIZE.
 */
#include "SmtpFixture.h"
#include "pop3/ScriptedTransport.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

// The client with extensions, over a scripted transport: EHLO and its HELO fallback, STARTTLS and
// SSL/TLS, AUTH PLAIN and LOGIN, and every way the client stops before a password or a message
// could go where it must not.
namespace pv::smtp {
namespace {

using platform::Security;
using platform::TransportErrorCode;
using test::ScriptedTransport;
using Lines = std::vector<std::string>;

// The lines sent, the message between DATA and its final "." as one "<message>" line.
Lines linesSent(const std::string& sent) {
    // Splits on CRLF. After a "DATA" line, every line up to the first "." is dropped and one
    // "<message>" stands for them. Example: "EHLO a\r\nDATA\r\nx\r\ny\r\n.\r\nQUIT\r\n" gives EHLO
    // a, DATA, <message>, ., QUIT.
    Lines lines;
    bool inMessage = false;
    for (std::size_t start = 0; start < sent.size();) {
        const std::size_t end = sent.find("\r\n", start);
        const std::string line = sent.substr(start, end - start);
        // With no CRLF left, the rest is the last line; otherwise start skips the two separator
        // bytes, so a trailing CRLF adds no empty line.
        start = end == std::string::npos ? sent.size() : end + 2;
        if (inMessage && line != ".")
            continue;
        // Reassigned on every line, so the "." that ends a message also clears it; a dot-stuffed
        // ".." line does not end it.
        inMessage = line == "DATA";
        lines.push_back(line);
        if (inMessage)
            lines.push_back("<message>");
    }
    return lines;
}

// Takes the head by value, so rows can join constant lists, as in Lines{...} + kSendReplies,
// without changing either.
Lines operator+(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The server's answers from RSET to QUIT, and what the client sends meanwhile.
const Lines kSendReplies = {"250 reset\r\n", "250 sender ok\r\n", "250 recipient ok\r\n",
                            "354 go on\r\n", "250 queued\r\n",    "221 bye\r\n"};
// What the client sends for one send after set-up, in the order kSendReplies answers it;
// "<message>" is the placeholder linesSent makes.
const Lines kSendLines = {"RSET", kMail, kRcpt, "DATA", "<message>", ".", "QUIT"};

const std::string kGreeting = "220 mx.example ESMTP\r\n";
const std::string kStartTlsGo = "220 Ready to start TLS\r\n";
const std::string kEhlo = "EHLO pc.example";
const std::string kAuthPlain = "AUTH PLAIN AGFubmEAc2VjcmV0"; // "\0anna\0secret"
const Lines kAuthLogin = {"AUTH LOGIN", "YW5uYQ==", "c2VjcmV0"};
// Two 334 challenges, one per LOGIN step, then 235; any row using kAuthLogin needs these replies
// in this order.
const Lines kLoginChallenges = {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 2.7.0 ok\r\n"};
const std::string kPasswordOverTls = "Password over TLS";
const std::string kPasswordInPlainText = "Password in plain text";
// Events of an encrypted send that authenticated: the password was asked for over TLS, then
// Connect, then Success.
const Lines kSent = {kPasswordOverTls, "Connect", "Success"};

// One row of kConversations. Designated initialisers let a row set only what differs. The defaults
// describe an unencrypted session to smtp.example.org as anna that ends "ok" with no events.
// replies are delivered to the script in order, and sent is compared after linesSent folding.
struct Conversation {
    const char* name;
    Security security = Security::None;
    std::string host = "smtp.example.org";
    std::string user = "anna";
    Lines replies = {};
    Lines sent = {}; // "<message>" for the message
    std::string outcome = "ok";
    Lines events = {};
    std::optional<TransportErrorCode> encryptionFails = std::nullopt;
    bool cancelPassword = false;
    bool retryRefusedPassword = false; // OnAuthenticationFailed sets `handled`
    bool encrypts = false;             // the transport was asked to encrypt
};

// How to read the rows: 502 to EHLO falls back to HELO without AUTH, while 421 ends as an
// authentication failure. After STARTTLS only the second EHLO counts, so a server that drops PLAIN
// gets AUTH LOGIN. SmtpStopped comes before any AUTH when STARTTLS is missing or refused, TLS
// fails, bytes follow the 220, a password would cross plain text to a host other than localhost,
// or neither PLAIN nor LOGIN is offered. 535, 534 and 538 become "Authentication failed"; 454 is
// passed on verbatim.
const Conversation kConversations[] = {
    {.name = "a server without EHLO gets HELO and no AUTH",
     .replies = Lines{kGreeting, "502 5.5.1 unknown command\r\n", "250 hello\r\n"} + kSendReplies,
     .sent = Lines{kEhlo, "HELO pc.example"} + kSendLines,
     .events = {"Connect", "Success"}},
    {.name = "EHLO refused for now is a refusal of the greeting",
     .replies = {kGreeting, "421 4.3.2 busy\r\n", "221 bye\r\n"},
     .sent = {kEhlo, "QUIT"},
     .outcome = "SmtpError: Authentication failed",
     .events = {"AuthenticationFailed"}},
    {.name = "STARTTLS then EHLO again then AUTH PLAIN",
     .security = Security::StartTls,
     .replies = Lines{kGreeting, "250-mx.example\r\n250-STARTTLS\r\n250 SMTPUTF8\r\n", kStartTlsGo,
                      "250-mx.example\r\n250-AUTH LOGIN PLAIN\r\n250 HELP\r\n", "235 ok\r\n"} +
                kSendReplies,
     .sent = Lines{kEhlo, "STARTTLS", kEhlo, kAuthPlain} + kSendLines,
     .events = kSent,
     .encrypts = true},
    {.name = "what was offered before STARTTLS counts no more",
     .security = Security::StartTls,
     .replies = Lines{kGreeting, "250-mx.example\r\n250-STARTTLS\r\n250 AUTH PLAIN LOGIN\r\n",
                      kStartTlsGo, "250-mx.example\r\n250 AUTH LOGIN\r\n"} +
                kLoginChallenges + kSendReplies,
     .sent = Lines{kEhlo, "STARTTLS", kEhlo} + kAuthLogin + kSendLines,
     .events = kSent,
     .encrypts = true},
    {.name = "SSL TLS from the first byte with the old AUTH= form",
     .security = Security::ImplicitTls,
     .replies =
         Lines{kGreeting, "250-mx.example\r\n250 AUTH=LOGIN\r\n"} + kLoginChallenges + kSendReplies,
     .sent = Lines{kEhlo} + kAuthLogin + kSendLines,
     .events = kSent,
     .encrypts = true},
    {.name = "STARTTLS chosen but not offered sends nothing",
     .security = Security::StartTls,
     .replies = {kGreeting, "250-mx.example\r\n250 AUTH PLAIN\r\n", "221 bye\r\n"},
     .sent = {kEhlo, "QUIT"},
     .outcome = "SmtpStopped StartTlsNotOffered: "},
    {.name = "STARTTLS refused sends nothing",
     .security = Security::StartTls,
     .replies = {kGreeting, "250-mx.example\r\n250 STARTTLS\r\n", "454 4.7.0 TLS not available\r\n",
                 "221 bye\r\n"},
     .sent = {kEhlo, "STARTTLS", "QUIT"},
     .outcome = "SmtpStopped StartTlsRefused: 454 4.7.0 TLS not available"},
    {.name = "a refused certificate ends the connection",
     .security = Security::StartTls,
     .replies = {kGreeting, "250-mx.example\r\n250 STARTTLS\r\n", kStartTlsGo},
     .sent = {kEhlo, "STARTTLS"},
     .outcome = "SmtpStopped CertificateRefused: scripted",
     .encryptionFails = TransportErrorCode::CertificateRefused,
     .encrypts = true},
    {.name = "a failed handshake on the SSL TLS port",
     .security = Security::ImplicitTls,
     .sent = {},
     .outcome = "SmtpStopped EncryptionFailed: scripted",
     .encryptionFails = TransportErrorCode::EncryptionFailed,
     .encrypts = true},
    {.name = "plain text after the answer to STARTTLS is not taken",
     .security = Security::StartTls,
     .replies = {kGreeting, "250-mx.example\r\n250 STARTTLS\r\n",
                 kStartTlsGo + "250-mx.example\r\n250 AUTH PLAIN\r\n"},
     .sent = {kEhlo, "STARTTLS"},
     .outcome = "SmtpStopped EncryptionFailed: The server sent more than its answer to STARTTLS."},
    {.name = "no AUTH over plain text to another machine",
     .replies = {kGreeting, "250-mx.example\r\n250 AUTH PLAIN LOGIN\r\n", "221 bye\r\n"},
     .sent = {kEhlo, "QUIT"},
     .outcome = "SmtpStopped PasswordUnencrypted: smtp.example.org"},
    {.name = "AUTH over plain text to this machine",
     .host = "localhost",
     .replies =
         Lines{kGreeting, "250-localhost\r\n250 AUTH PLAIN\r\n", "235 ok\r\n"} + kSendReplies,
     .sent = Lines{kEhlo, kAuthPlain} + kSendLines,
     .events = {kPasswordInPlainText, "Connect", "Success"}},
    {.name = "no AUTH without a user name",
     .security = Security::ImplicitTls,
     .user = "",
     .replies = Lines{kGreeting, "250-mx.example\r\n250 AUTH PLAIN\r\n"} + kSendReplies,
     .sent = Lines{kEhlo} + kSendLines,
     .events = {"Connect", "Success"},
     .encrypts = true},
    {.name = "no AUTH where the server offers none",
     .security = Security::ImplicitTls,
     .replies = Lines{kGreeting, "250 mx.example\r\n"} + kSendReplies,
     .sent = Lines{kEhlo} + kSendLines,
     .events = {"Connect", "Success"},
     .encrypts = true},
    {.name = "AUTH without PLAIN or LOGIN",
     .security = Security::ImplicitTls,
     .replies = {kGreeting, "250-mx.example\r\n250 AUTH CRAM-MD5 XOAUTH2\r\n", "221 bye\r\n"},
     .sent = {kEhlo, "QUIT"},
     .outcome = "SmtpStopped NoKnownMechanism: CRAM-MD5 XOAUTH2",
     .encrypts = true},
    {.name = "535 wrong password",
     .security = Security::ImplicitTls,
     .replies = {kGreeting, "250-mx.example\r\n250 AUTH PLAIN\r\n",
                 "535 5.7.8 Authentication credentials invalid\r\n", "221 bye\r\n"},
     .sent = {kEhlo, kAuthPlain, "QUIT"},
     .outcome = "SmtpError: Authentication failed",
     .events = {kPasswordOverTls, "AuthenticationFailed"},
     .encrypts = true},
    {.name = "534 mechanism too weak",
     .security = Security::ImplicitTls,
     .replies = {kGreeting, "250-mx.example\r\n250 AUTH LOGIN\r\n", "334 VXNlcm5hbWU6\r\n",
                 "534 5.7.9 Authentication mechanism is too weak\r\n", "221 bye\r\n"},
     .sent = {kEhlo, "AUTH LOGIN", "YW5uYQ==", "QUIT"},
     .outcome = "SmtpError: Authentication failed",
     .events = {kPasswordOverTls, "AuthenticationFailed"},
     .encrypts = true},
    {.name = "538 encryption required",
     .host = "localhost",
     .replies = {kGreeting, "250-localhost\r\n250 AUTH PLAIN\r\n",
                 "538 5.7.11 Encryption required\r\n", "221 bye\r\n"},
     .sent = {kEhlo, kAuthPlain, "QUIT"},
     .outcome = "SmtpError: Authentication failed",
     .events = {kPasswordInPlainText, "AuthenticationFailed"}},
    {.name = "a temporary AUTH failure is passed on as it is",
     .security = Security::ImplicitTls,
     .replies = {kGreeting, "250-mx.example\r\n250 AUTH PLAIN\r\n",
                 "454 4.7.0 Temporary authentication failure\r\n", "221 bye\r\n"},
     .sent = {kEhlo, kAuthPlain, "QUIT"},
     .outcome = "SmtpError: 454 4.7.0 Temporary authentication failure",
     .events = {kPasswordOverTls},
     .encrypts = true},
    {.name = "a cancelled password sends nothing",
     .security = Security::ImplicitTls,
     .replies = {kGreeting, "250-mx.example\r\n250 AUTH PLAIN\r\n", "221 bye\r\n"},
     .sent = {kEhlo, "QUIT"},
     .outcome = "SmtpStopped PasswordCancelled: ",
     .events = {kPasswordOverTls},
     .cancelPassword = true,
     .encrypts = true},
    {.name = "a handled refusal asks for the password once more",
     .security = Security::ImplicitTls,
     .replies =
         Lines{kGreeting, "250-mx.example\r\n250 AUTH PLAIN\r\n", "535 no\r\n", "235 ok\r\n"} +
         kSendReplies,
     .sent = Lines{kEhlo, kAuthPlain, "AUTH PLAIN AGFubmEAc2Vjb25k"} + kSendLines,
     .events = Lines{kPasswordOverTls, "AuthenticationFailed"} + kSent,
     .retryRefusedPassword = true,
     .encrypts = true},
};

class Extensions : public testing::TestWithParam<Conversation> {};

TEST_P(Extensions, Transcript) {
    const Conversation& row = GetParam();
    // The client owns the transport after the move; script stays a reference to it for loading
    // replies and reading back what was sent.
    auto transport = std::make_unique<ScriptedTransport>();
    ScriptedTransport& script = *transport;
    SmtpClient client(std::move(transport));
    ComposerLike composer;
    composer.attach(client);
    client.Host = row.host;
    client.Port = 587;
    client.SecurityMode = row.security;
    client.Extended = true;
    client.ClientName = "pc.example";
    client.UserID = row.user;
    // Each password request takes the next entry; only the retry row asks twice, and its second
    // AUTH PLAIN carries "second". The event records whether the transport was encrypted when
    // asked, which is how rows tell kPasswordOverTls from kPasswordInPlainText.
    Lines passwords = {"secret", "second"};
    client.OnPasswordRequired = [&]() -> std::optional<std::string> {
        composer.events.push_back(script.isEncrypted() ? kPasswordOverTls : kPasswordInPlainText);
        if (row.cancelPassword)
            return std::nullopt;
        const std::string password = passwords.front();
        passwords.erase(passwords.begin());
        return password;
    };
    // Setting handled to true makes the client ask for the password again and repeat AUTH. False
    // lets the refusal end the session as "Authentication failed".
    client.OnAuthenticationFailed = [&](bool& handled) {
        composer.events.push_back("AuthenticationFailed");
        handled = row.retryRefusedPassword;
    };
    // Set before Connect, so the first encrypt call fails with this code and the text "scripted"
    // seen in the outcome. That call comes at STARTTLS, or at once for ImplicitTls.
    if (row.encryptionFails)
        script.refuseEncryption(*row.encryptionFails, "scripted");
    for (const std::string& reply : row.replies)
        script.deliver(reply);

    // Connect runs the whole session here, send and QUIT included, as the expected transcripts
    // show.
    EXPECT_EQ(outcomeOf([&] { client.Connect(); }), row.outcome);
    EXPECT_EQ(linesSent(script.sent()), row.sent);
    EXPECT_EQ(composer.events, row.events);
    // Each run opens once and closes once. encrypt appears between them only for rows with
    // encrypts set, so a row that stops before TLS shows no encrypt call.
    Lines calls = {"open " + row.host + ":587 (name)", "close"};
    if (row.encrypts)
        calls.insert(calls.begin() + 1, "encrypt");
    EXPECT_EQ(script.calls(), calls);
    EXPECT_TRUE(script.scriptDone());
    EXPECT_FALSE(client.Connected());
}

INSTANTIATE_TEST_SUITE_P(Conversations, Extensions, testing::ValuesIn(kConversations),
                         test::NameFromRow());

// The message of one send through a server that offers `capabilities` after EHLO.
struct OfferedSend {
    std::string mailFrom;
    std::string message; // the DATA block up to its final "."
};

// Runs one send without AUTH: UserID is cleared, and the server answers with the greeting, then
// `capabilities` (a whole EHLO reply with its CRLFs), then kSendReplies. Returns the MAIL FROM
// command without its CRLF, and the DATA block.
OfferedSend sendOffering(const std::string& capabilities, const std::vector<std::string>& body) {
    auto transport = std::make_unique<ScriptedTransport>();
    ScriptedTransport& script = *transport;
    SmtpClient client(std::move(transport));
    ComposerLike composer;
    composer.attach(client);
    client.Extended = true;
    client.UserID.clear();
    client.PostMessage.Body = body;
    for (const std::string& reply : Lines{kGreeting, capabilities} + kSendReplies)
        script.deliver(reply);
    EXPECT_EQ(outcomeOf([&] { client.Connect(); }), "ok");
    const std::string& sent = script.sent();
    const std::size_t mail = sent.find("MAIL FROM:");
    // 6 skips "DATA\r\n". The end is the last "\r\n.\r\n" plus 2, so the block keeps its last
    // line's CRLF and drops the dot line. Example: "DATA\r\nA\r\n.\r\n" gives "A\r\n".
    const std::size_t data = sent.find("DATA\r\n") + 6;
    return {sent.substr(mail, sent.find("\r\n", mail) - mail),
            sent.substr(data, sent.rfind("\r\n.\r\n") + 2 - data)};
}

// One capability offer and its effect. With 8BITMIME offered, MAIL FROM carries BODY=8BITMIME and
// the transfer encoding is 8bit; without it, the encoding is quoted-printable.
struct EightBitCase {
    const char* name;
    std::string capabilities;
    std::string mailFrom;
    std::string transferEncoding; // the header line, or empty for none
    std::string body;             // as it goes out, after the empty first line
};

// Both rows send the same UTF-8 input; the expected body is in the ISO-8859-1 charset the header
// names. It is sent raw in the first row; in the second, each byte from 0x80 up is written as "="
// and two hex digits.
const EightBitCase kEightBitCases[] = {
    {"offered: text beyond ASCII goes out as it is", "250-mx.example\r\n250 8BITMIME\r\n",
     "MAIL FROM:<me@example.org> BODY=8BITMIME", "Content-Transfer-Encoding: 8bit\r\n",
     "Gr\xFC\xDF"
     "e\r\n"},
    {"not offered: quoted-printable", "250 mx.example\r\n", "MAIL FROM:<me@example.org>",
     "Content-Transfer-Encoding: quoted-printable\r\n", "Gr=FC=DFe\r\n"},
};

class EightBit : public testing::TestWithParam<EightBitCase> {};

TEST_P(EightBit, TheBodyGoesOutAsTheServerTakesIt) {
    const OfferedSend sent = sendOffering(GetParam().capabilities, {"Gr\xC3\xBC\xC3\x9F"
                                                                    "e"});
    EXPECT_EQ(sent.mailFrom, GetParam().mailFrom);
    // ends_with pins the tail of the message: the Content-Type line, then the transfer-encoding
    // line or nothing, then the CRLF closing the headers, the body's empty first line and the
    // body. The message is printed on failure.
    EXPECT_TRUE(sent.message.ends_with("Content-Type: text/plain; charset=ISO-8859-1\r\n" +
                                       GetParam().transferEncoding + "\r\n\r\n" + GetParam().body))
        << sent.message;
}

INSTANTIATE_TEST_SUITE_P(Offers, EightBit, testing::ValuesIn(kEightBitCases), test::NameFromRow());

TEST(EightBit, ALineTooLongForSmtpIsEncodedEvenWith8BitMime) {
    // A body line of 2 + 1200 = 1202 bytes exceeds the 998 that SMTP allows before CRLF. The
    // client therefore uses quoted-printable and drops BODY=8BITMIME although the server offers
    // it.
    const OfferedSend sent =
        sendOffering("250-mx.example\r\n250 8BITMIME\r\n", {"\xC3\xBC" + std::string(1200, 'x')});
    EXPECT_EQ(sent.mailFrom, "MAIL FROM:<me@example.org>");
    EXPECT_NE(sent.message.find("Content-Transfer-Encoding: quoted-printable\r\n"),
              std::string::npos);
}

TEST(Size, MailFromDeclaresTheSizeOfTheMessage) {
    const OfferedSend sent = sendOffering("250-mx.example\r\n250 SIZE 10240000\r\n", {"Hello"});
    // The declared size equals the length of the extracted DATA block, which excludes the final
    // ".\r\n"; the server's limit does not appear in the command.
    EXPECT_EQ(sent.mailFrom,
              "MAIL FROM:<me@example.org> SIZE=" + std::to_string(sent.message.size()));
}

} // namespace
} // namespace pv::smtp
