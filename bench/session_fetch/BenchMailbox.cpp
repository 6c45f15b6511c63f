/*
 * Builds the benchmark mailbox: fillMailbox creates messages 1 to n in order with messageText,
 * delivers each to the server, sums their header bytes and counts the ones filtered() marks.
 * messageText marks subjects and senders with the same two tests filtered() uses, so the count
 * follows from the number alone. Each fill reseeds the generator, so a fill of 200 repeats the
 * first 200 messages of a fill of 10,000.
 */
#include "session_fetch/BenchMailbox.h"

#include "dovecot/DovecotServer.h"

#include <random>

namespace pv::bench {

// The rules each session stores in its settings; sessionFetch throws if the program filters other
// messages than filtered() picks.
const std::vector<std::string> kRules = {"spam|0|0|[SPAM]", "deals|1|0|deals@shop.example"};

namespace {

bool spamSubject(int n) {
    return n % 37 == 0;
}
bool dealsSender(int n) {
    return n % 53 == 5;
}

// A realistic message: a header of about 0.5 to 2 KB (trace lines, list and authentication
// fields, now and then encoded words) and a short body.
std::string messageText(int n, std::mt19937& rng) {
    static const char* const words[] = {"invoice", "Meeting", "Re:",    "offer",   "Newsletter",
                                        "your",    "order",   "week",   "update",  "report",
                                        "holiday", "news",    "Fwd:",   "account", "delivery",
                                        "project", "minutes", "agenda", "ticket",  "review"};
    // Draws a value from 0 to range - 1 as text; each call advances the shared stream, so the
    // order of the draws fixes every later message.
    const auto number = [&rng](unsigned range) { return std::to_string(rng() % range); };
    std::string subject;
    const int subjectWords = 3 + static_cast<int>(rng() % 6);
    for (int w = 0; w < subjectWords; ++w)
        subject += std::string(w ? " " : "") + words[rng() % std::size(words)];
    // Number 143 is a multiple of both 11 and 13 and gets only the leading encoded word; the spam
    // mark goes in front of either.
    if (n % 11 == 0)
        subject = "=?UTF-8?B?R3LDvMOfZSBhdXMgWsO8cmljaA==?= " + subject;
    else if (n % 13 == 0)
        subject += " =?ISO-8859-1?Q?M=FCnchen_=E0_la_carte?=";
    if (spamSubject(n))
        subject = "[SPAM] " + subject;
    std::string from =
        dealsSender(n) ? "\"Shop deals\" <deals@shop.example>"
                       : "\"Sender " + number(5000) + "\" <user" + number(5000) + "@example.org>";
    if (!dealsSender(n) && n % 17 == 0)
        from = "=?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <juergen" + number(100) + "@example.de>";
    const std::string day = std::to_string(1 + rng() % 28);

    std::string text = "Return-Path: <bounce" + number(100000) + "@example.org>\r\n";
    const int received = 1 + static_cast<int>(rng() % 6);
    for (int r = 0; r < received; ++r)
        text += "Received: from mx" + number(100) + ".example.net (mx.example.net [192.0.2." +
                number(255) + "])\r\n\tby mail.example.org (Postfix) with ESMTPS id 4Q" +
                std::to_string(rng()) + "\r\n\tfor <box@example.org>; Mon, " + day +
                " Dec 2026 12:00:00 +0100 (CET)\r\n";
    if (rng() % 2)
        text += "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=example.org; s=mail;\r\n"
                "\tbh=" +
                std::to_string(rng()) + std::to_string(rng()) +
                "=; h=Date:Message-ID:MIME-Version;\r\n";
    if (rng() % 3 == 0)
        text += "List-Id: Project news <news.lists.example.org>\r\nList-Unsubscribe: "
                "<mailto:leave-" +
                number(100000) + "@lists.example.org>\r\nPrecedence: bulk\r\n";
    text += "Date: Mon, " + day + " Dec 2026 12:" + number(60) + ":00 +0100\r\nFrom: " + from +
            "\r\nTo: box@example.org\r\nSubject: " + subject + "\r\nMessage-ID: <" +
            std::to_string(n) + "." + std::to_string(rng()) +
            "@example.org>\r\nMIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    const int bodyLines = 3 + static_cast<int>(rng() % 10);
    for (int line = 0; line < bodyLines; ++line)
        text += "Body line " + std::to_string(line) + " of message " + std::to_string(n) + ".\r\n";
    return text;
}

} // namespace

// For 10,000 messages there are 270 multiples of 37, 189 numbers of the form 53k + 5, and 6 that
// are both (111, 2072, …), so 453 are filtered, about one in 22.
bool filtered(int n) {
    return spamSubject(n) || dealsSender(n);
}

MailboxFill fillMailbox(test::DovecotServer& server, const std::string& user, int messages) {
    std::mt19937 rng(2026);
    MailboxFill fill;
    for (int n = 1; n <= messages; ++n) {
        const std::string text = messageText(n, rng);
        // The text always holds the blank line written after the headers, so find succeeds; + 2
        // counts up to the last header line's CR LF but not the blank line.
        fill.headerBytes += text.find("\r\n\r\n") + 2;
        server.addMessage(user, text);
        fill.filteredCount += filtered(n) ? 1 : 0;
    }
    return fill;
}

} // namespace pv::bench
