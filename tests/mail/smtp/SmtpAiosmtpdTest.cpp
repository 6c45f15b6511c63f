/*
 * Each test starts its own AiosmtpdServer and points an SmtpClient at it, with a ComposerLike
 * attached to record what the client reports. Sending goes through send(), which drives the
 * exchange with Connect and returns what the server stored: the envelope commands and the content.
 * withFixedDateAndId checks the form of the Date and Message-ID lines and replaces their values,
 * so the content can be compared as exact text.
 */
#include "SmtpFixture.h"
#include "smtp/AiosmtpdServer.h"

#include <gtest/gtest.h>
#include <regex>

// The client against a real SMTP server (aiosmtpd, which takes 7-bit data only, as a server
// without 8BITMIME may): what it stored, byte for byte.
namespace pv::smtp {
namespace {

using test::AiosmtpdServer;

class AiosmtpdTest : public testing::Test {
protected:
    void SetUp() override {
        PV_SKIP_WITHOUT_AIOSMTPD();
        server_ = std::make_unique<AiosmtpdServer>();
        // The composer is attached before any connect so that it sees the events of every send.
        composer_.attach(client_);
        client_.Host = AiosmtpdServer::host();
        client_.Port = server_->port();
    }

    // Sends `message` the way the reply window does and returns what the server stored.
    AiosmtpdServer::StoredMail send(const OutgoingMessage& message) {
        client_.PostMessage = message;
        // Counting first lets the check below require exactly one new message, whatever earlier
        // sends stored.
        const std::size_t before = server_->messages().size();
        // Connect alone carries the whole exchange: the message gets stored, and, as the first
        // test checks, the client ends up disconnected.
        const std::string outcome = outcomeOf([&] { client_.Connect(); });
        EXPECT_EQ(outcome, "ok") << server_->log();
        const auto stored = server_->messages();
        if (stored.size() != before + 1) {
            ADD_FAILURE() << "the server stored no message\n" << server_->log();
            // An empty StoredMail makes the caller's comparisons fail instead of indexing the
            // stored list.
            return {};
        }
        return stored.back();
    }

    // The content with its Date and Message-ID values, which change with every send, checked
    // for their form and replaced by fixed ones.
    static std::string withFixedDateAndId(std::string content) {
        // Both patterns include the CR LF on each side, so they match only whole header lines.
        // Once the form is checked, the values become "(date)" and "(id)".
        const std::regex date("\r\nDate: [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                              "[0-9]{2}:[0-9]{2}:[0-9]{2} [-+][0-9]{4}\r\n");
        const std::regex id("\r\nMessage-ID: <PV\\.[0-9]{4}\\.[0-9]{2}\\.[0-9]{2}\\.[a-t]{16}"
                            "@example\\.org>\r\n");
        EXPECT_TRUE(std::regex_search(content, date)) << content;
        EXPECT_TRUE(std::regex_search(content, id)) << content;
        content = std::regex_replace(content, date, "\r\nDate: (date)\r\n");
        return std::regex_replace(content, id, "\r\nMessage-ID: (id)\r\n");
    }

    // Made fresh in SetUp, so no test sees another test's stored messages.
    std::unique_ptr<AiosmtpdServer> server_;
    SmtpClient client_;
    ComposerLike composer_;
};

TEST_F(AiosmtpdTest, AnAnswerWithNonAsciiTextArrivesEncoded) {
    OutgoingMessage message;
    message.FromAddress = "me@example.org";
    message.FromName = "J\xC3\xB6rg M\xC3\xBCller";
    message.ReplyTo = "me@example.org";
    message.ToAddress = {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m <zoe@example.net>"};
    message.ToCarbonCopy = {
        "Ivan \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2 <ivan@example.net>"};
    message.ToBlindCarbonCopy = {"hidden@example.net"};
    message.Subject = "Re: Gr\xC3\xBC\xC3\x9F"
                      "e aus K\xC3\xB6ln \xE2\x80\x93 5 \xE2\x82\xAC f\xC3\xBCr das Mittagessen";
    message.LocalProgram = "Pruneview 3.0";
    message.InReplyTo = "<orig.42@example.net>";
    message.Body = {
        "Hallo Zo\xC3\xAB,", ".ein Punkt am Anfang", ".", "Preis: 5 \xE2\x82\xAC", "", "Ende "};
    const auto stored = send(message);
    // The envelope carries the bare addresses of To, CC and Bcc in that order. The Bcc address
    // appears nowhere in the content.
    EXPECT_EQ(stored.envelope, "MAIL FROM:<me@example.org>\r\n"
                               "RCPT TO:<zoe@example.net>\r\n"
                               "RCPT TO:<ivan@example.net>\r\n"
                               "RCPT TO:<hidden@example.net>\r\n");
    // Each name picks its own charset, ISO-8859-1 where it fits and UTF-8 otherwise, and the long
    // subject folds into two encoded words. The body needs UTF-8 for the euro sign. Its leading
    // dots arrive as written, so any stuffing on the wire was undone by the server, and the
    // trailing blank of "Ende " arrives as =20.
    EXPECT_EQ(withFixedDateAndId(stored.content),
              "From: =?ISO-8859-1?B?SvZyZyBN/GxsZXI=?= <me@example.org>\r\n"
              "To: =?ISO-8859-1?B?Wm/rIMVuZ3N0cvZt?= <zoe@example.net>\r\n"
              "CC: =?UTF-8?B?SXZhbiDQmNCy0LDQvdC+0LI=?= <ivan@example.net>\r\n"
              "Subject: =?UTF-8?B?UmU6IEdyw7zDn2UgYXVzIEvDtmxuIOKAkyA1IOKCrCBmw7xy?=\r\n"
              " =?UTF-8?B?IGRhcyBNaXR0YWdlc3Nlbg==?=\r\n"
              "X-Mailer: Pruneview 3.0\r\n"
              "Reply-To: me@example.org\r\n"
              "Date: (date)\r\n"
              "Message-ID: (id)\r\n"
              "In-Reply-To: <orig.42@example.net>\r\n"
              "References: <orig.42@example.net>\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "\r\n"
              "\r\n"
              "Hallo Zo=C3=AB,\r\n"
              ".ein Punkt am Anfang\r\n"
              ".\r\n"
              "Preis: 5 =E2=82=AC\r\n"
              "\r\n"
              "Ende=20\r\n");
    EXPECT_EQ(composer_.events, (std::vector<std::string>{"Connect", "Success"}));
    EXPECT_FALSE(client_.Connected());
}

TEST_F(AiosmtpdTest, PlainTextGoesOutAsItIsWithItsDotsIntact) {
    OutgoingMessage message;
    message.FromAddress = "me@example.org";
    message.ToAddress = {"bob@example.net"};
    message.Subject = "Plain";
    message.Body = {".", "..two dots", ".hidden", " .indented", "end"};
    const auto stored = send(message);
    // A plain ASCII body goes out without Content-Transfer-Encoding, and with X-Mailer and
    // Reply-To unset, those lines are left out.
    EXPECT_EQ(withFixedDateAndId(stored.content), "From: <me@example.org>\r\n"
                                                  "To: bob@example.net\r\n"
                                                  "Subject: Plain\r\n"
                                                  "Date: (date)\r\n"
                                                  "Message-ID: (id)\r\n"
                                                  "Mime-Version: 1.0\r\n"
                                                  "Content-Type: text/plain; charset=ISO-8859-1\r\n"
                                                  "\r\n"
                                                  "\r\n"
                                                  ".\r\n"
                                                  "..two dots\r\n"
                                                  ".hidden\r\n"
                                                  " .indented\r\n"
                                                  "end\r\n");
}

TEST_F(AiosmtpdTest, ALineTooLongForSmtpArrivesInQuotedPrintableLines) {
    OutgoingMessage message;
    message.FromAddress = "me@example.org";
    message.ToAddress = {"bob@example.net"};
    message.Body = {std::string(1500, 'x'), "after"};
    const auto stored = send(message);
    std::string body;
    // 1500 bytes make 20 lines of 75: the first 19 end in a soft break, the last does not, and
    // "after" follows unencoded.
    for (int i = 0; i < 19; ++i)
        body += std::string(75, 'x') + "=\r\n";
    body += std::string(75, 'x') + "\r\nafter\r\n";
    EXPECT_TRUE(stored.content.ends_with("Content-Type: text/plain; charset=ISO-8859-1\r\n"
                                         "Content-Transfer-Encoding: quoted-printable\r\n"
                                         "\r\n"
                                         "\r\n" +
                                         body))
        << stored.content;
}

// The same client sends twice, and each stored message holds only its own body.
TEST_F(AiosmtpdTest, TwoSendsInARowEachGetAConnection) {
    OutgoingMessage message;
    message.FromAddress = "me@example.org";
    message.ToAddress = {"bob@example.net"};
    message.Body = {"one"};
    send(message);
    message.Body = {"two"};
    send(message);
    const auto stored = server_->messages();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[0].content.ends_with("\r\none\r\n"));
    EXPECT_TRUE(stored[1].content.ends_with("\r\ntwo\r\n"));
}

} // namespace
} // namespace pv::smtp
