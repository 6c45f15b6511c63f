/*
 * Builds a reproducible set of multipart messages: a Mersenne Twister with a fixed seed chooses
 * text lengths, words, line breaks, attachment sizes and attachment bytes, so every run produces
 * the same bytes. Each message has fixed headers with encoded words, a quoted-printable ISO-8859-1
 * text part and one or two base64 attachments of random bytes. totalBytes adds up the raw size of
 * every message.
 */
#include "MessageSet.h"

#include "mail/message/Base64.h"

#include <cstdint>
#include <random>

namespace pv::bench {
namespace {

// Prose with Latin-1 letters, escaped as quoted-printable with soft breaks at 76 characters.
std::string quotedPrintableText(std::mt19937& random, std::size_t size) {
    // Some words hold Latin-1 bytes and one is a lone "=", so both kinds of escaping get
    // exercised. Strings such as "Gr\xFC\xDF" "e" are split so that the "e" is not read as another
    // hex digit of the escape.
    static const char* const kWords[] = {"Gr\xFC\xDF"
                                         "e",
                                         "meeting",
                                         "caf\xE9",
                                         "report",
                                         "na\xEFve",
                                         "budget",
                                         "=",
                                         "Stra\xDF"
                                         "e",
                                         "schedule",
                                         "\xE0 la carte",
                                         "quarterly",
                                         "r\xE9sum\xE9"};
    std::string text;
    std::size_t column = 0;
    // put keeps every line at no more than 76 characters, counting the trailing "=" of a soft
    // break. When a token would push the column past 75, "=\r\n" comes first. Escapes are passed
    // whole, so an "=E9" never splits: at column 74 the token "=FC" would reach 77, so the break
    // goes before it.
    auto put = [&](const std::string& token) {
        if (column + token.size() > 75) {
            text += "=\r\n";
            column = 0;
        }
        text += token;
        column += token.size();
    };
    while (text.size() < size) {
        const std::string word = kWords[random() % std::size(kWords)];
        for (const char c : word) {
            const auto byte = static_cast<unsigned char>(c);
            // Bytes of 0x80 and up, and "=" itself, become "=" plus two uppercase hex digits: 0xE9
            // becomes "=E9".
            if (byte >= 0x80 || c == '=') {
                static const char kHex[] = "0123456789ABCDEF";
                put(std::string{'=', kHex[byte >> 4], kHex[byte & 15]});
            } else {
                put(std::string(1, c));
            }
        }
        // About one word in nine ends a hard line, which resets the column; otherwise a space
        // follows through put.
        if (random() % 9 == 0) {
            text += "\r\n";
            column = 0;
        } else {
            put(" ");
        }
    }
    // The text can overrun size by up to one word. The final CR LF makes the next boundary start
    // on a line of its own.
    return text + "\r\n";
}

std::string randomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace

MessageSet generateMessageSet(int count) {
    std::mt19937 random(20261212);
    MessageSet set;
    for (int i = 0; i < count; ++i) {
        const std::string boundary = "----=_Part_" + std::to_string(i) + "_bench";
        std::string m;
        m += "Return-Path: <sender" + std::to_string(i) + "@example.org>\r\n";
        m +=
            "Received: from mx.example.org by pop.example.com; Sat, 12 Dec 2026 10:00:00 +0100\r\n";
        m += "From: =?ISO-8859-1?Q?J=F6rg_M=FCller?= <joerg@example.org>\r\n";
        m += "To: Ann Other <ann@example.com>, (Bob) bob@example.com\r\n";
        m += "Subject: =?UTF-8?B?UXVhcnRhbHNiZXJpY2h0IGbDvHIgZGllIEFidGVpbHVuZw==?= " +
             std::to_string(i) + "\r\n";
        m += "Date: Sat, 12 Dec 2026 10:00:00 +0100\r\n";
        m += "Message-ID: <bench." + std::to_string(i) + "@example.org>\r\n";
        m += "MIME-Version: 1.0\r\n";
        m += "Content-Type: multipart/mixed;\r\n\tboundary=\"" + boundary + "\"\r\n\r\n";
        m += "This is a multi-part message in MIME format.\r\n\r\n";
        m += "--" + boundary + "\r\n";
        m += "Content-Type: text/plain; charset=ISO-8859-1\r\n";
        m += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        m += quotedPrintableText(random, 4000 + random() % 60000);
        // Odd-numbered messages get two attachments, even-numbered ones get one.
        const int attachments = 1 + i % 2;
        for (int a = 0; a < attachments; ++a) {
            // Mostly small, some large: 100 KB to 5 MB.
            const std::size_t size = 100 * 1024 + (random() % 100 < 70 ? random() % (900 * 1024)
                                                                       : random() % (4900 * 1024));
            m += "--" + boundary + "\r\n";
            m += "Content-Type: application/octet-stream; name=\"file" + std::to_string(a) +
                 ".bin\"\r\n";
            m += "Content-Transfer-Encoding: base64\r\n";
            m += "Content-Disposition: attachment; filename=\"file" + std::to_string(a) +
                 ".bin\"\r\n\r\n";
            std::string encoded = message::encodeBase64(randomBytes(random, size));
            // The next boundary line must start on a line of its own, so a CR LF is added when the
            // encoder did not end with one.
            if (!encoded.ends_with("\r\n"))
                encoded += "\r\n";
            m += encoded;
        }
        m += "--" + boundary + "--\r\n";
        set.totalBytes += m.size();
        set.messages.push_back(std::move(m));
    }
    return set;
}

} // namespace pv::bench
