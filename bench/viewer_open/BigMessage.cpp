/*
 * Builds one deterministic multipart/mixed message from a generator seeded with 2026: headers, a
 * quoted-printable text part of generated prose, and a base64 attachment of random bytes.
 * message.raw holds the wire form, while message.text collects the same prose decoded, with LF
 * line ends. The text part runs until its encoding reaches textBytes, perhaps past it by a line.
 */
#include "BigMessage.h"

#include "mail/message/Base64.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string_view>

namespace pv::bench {
namespace {

// Every "=" in the prose is escaped as "=3D", so no encoded text line can equal a line carrying
// this boundary.
constexpr std::string_view kBoundary = "----=_Part_4711_2026.bench";

// One line of text as quoted-printable: 8-bit bytes and "=" escaped, soft breaks keep every line
// within 76 characters. The lines never end in a blank, so none needs escaping there.
void appendQuotedPrintable(std::string& out, std::string_view line) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t column = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        const bool escape = byte >= 0x80 || c == '=';
        const std::size_t width = escape ? 3 : 1;
        // Breaks before a line would pass 75 characters, so with the soft-break "=" it stays
        // within 76. Example: at column 74 an escape needs 3 and breaks first, while a plain byte
        // still fits and ends the line at 75.
        if (column + width > 75) {
            out += "=\r\n";
            column = 0;
        }
        if (escape)
            out += {'=', kHex[byte >> 4], kHex[byte & 15]};
        else
            out += c;
        column += width;
    }
    out += "\r\n";
}

// A line of prose in German and English, 20 to 240 bytes, now and then quoted from a reply.
std::string proseLine(std::mt19937& random) {
    static const char* const kWords[] = {
        "Grüße",    "Bericht",   "Übersicht", "Straße",   "café",     "meeting",   "Rechnung",
        "schedule", "naïve",     "Zürich",    "budget",   "Änderung", "quarterly", "résumé",
        "x=3",      "Messwerte", "agenda",    "the",      "und",      "der",       "results",
        "für",      "review",    "Anhang",    "attached", "data",     "2026",      "Größe"};
    // One line in seven starts with the reply marker "> ".
    std::string line = random() % 7 == 0 ? "> " : "";
    const std::size_t length = 20 + random() % 221;
    // Words are added until the drawn length is reached, so the last word can carry the line past
    // it.
    while (line.size() < length) {
        // No space at the very start or right after the quote marker.
        if (!line.empty() && line != "> ")
            line += ' ';
        line += kWords[random() % std::size(kWords)];
    }
    return line;
}

// Lines of prose in paragraphs until their encoding reaches `encodedBytes`.
void appendText(BigMessage& message, std::mt19937& random, std::size_t encodedBytes) {
    const std::size_t end = message.raw.size() + encodedBytes;
    while (message.raw.size() < end) {
        // Paragraphs of 1 to 8 lines, with a blank line between them only while raw is still short
        // of end; the last line can carry raw past end.
        const int paragraph = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < paragraph && message.raw.size() < end; ++i) {
            const std::string line = proseLine(random);
            appendQuotedPrintable(message.raw, line);
            message.text += line + '\n';
        }
        if (message.raw.size() < end) {
            message.raw += "\r\n";
            message.text += '\n';
        }
    }
    // The line break before the boundary belongs to the boundary.
    message.text.pop_back();
}

std::string randomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    // Each 32-bit draw fills four bytes, lowest byte first; for size 6 the second draw gives only
    // two.
    for (std::size_t i = 0; i < size; i += 4) {
        const std::uint32_t word = random();
        for (std::size_t k = 0; k < 4 && i + k < size; ++k)
            bytes[i + k] = static_cast<char>(word >> (8 * k));
    }
    return bytes;
}

} // namespace

BigMessage makeBigMessage(std::size_t attachmentBytes, std::size_t textBytes) {
    std::mt19937 random(2026);
    BigMessage message;
    message.subject = "Messreihe Q3: raw data and the report";
    message.attachmentName = "Messreihe-Q3-2026.zip";
    message.attachmentBytes = attachmentBytes;
    std::string attachment = message::encodeBase64(randomBytes(random, attachmentBytes));
    // Ends the base64 on its own line so the closing boundary starts a line.
    if (!attachment.ends_with("\r\n"))
        attachment += "\r\n";

    const std::string boundary(kBoundary);
    std::string& raw = message.raw;
    raw = "Return-Path: <lab@example.org>\r\n"
          "Received: from mx1.example.org (mx1.example.org [192.0.2.17])\r\n"
          "\tby mail.example.net (Postfix) with ESMTPS id 4Qx7Lm2kZz\r\n"
          "\tfor <box@example.net>; Mon, 7 Dec 2026 09:14:03 +0100 (CET)\r\n"
          "From: =?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <lab@example.org>\r\n"
          "To: box@example.net\r\n"
          "Subject: " +
          message.subject +
          "\r\n"
          "Date: Mon, 7 Dec 2026 09:14:01 +0100\r\n"
          "Message-ID: <big.4711@example.org>\r\n"
          "MIME-Version: 1.0\r\n"
          "Content-Type: multipart/mixed;\r\n\tboundary=\"" +
          boundary +
          "\"\r\n"
          "\r\n"
          "This is a multi-part message in MIME format.\r\n"
          "--" +
          boundary +
          "\r\n"
          "Content-Type: text/plain; charset=utf-8\r\n"
          "Content-Transfer-Encoding: quoted-printable\r\n"
          "\r\n";
    // At least one byte, so appendText writes a line and its final pop_back has a character to
    // remove.
    appendText(message, random, std::max<std::size_t>(textBytes, 1));
    raw += "--" + boundary + "\r\nContent-Type: application/zip; name=\"" + message.attachmentName +
           "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
           "filename=\"" +
           message.attachmentName + "\"\r\n\r\n";
    raw += attachment;
    raw += "--" + boundary + "--\r\n";
    return message;
}

} // namespace pv::bench
