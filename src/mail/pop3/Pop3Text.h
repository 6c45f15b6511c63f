#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The small text rules of the POP3 client, kept apart so that each can be tested on its own.
namespace pv::pop3 {

// Strips blanks and control characters from both ends.
std::string Trimmed(const std::string& text);

// Four dot-separated decimal numbers from 0 to 255. Returns the address written plainly
// ("010.0.0.1" gives "10.0.0.1"), or nothing when the text is not such an address.
std::optional<std::string> ParseIPAddress(const std::string& text);
inline bool IsIPAddress(const std::string& text) {
    return ParseIPAddress(text).has_value();
}

// What follows the first blank of a reply text (for "2 320", the size "320"); all of the text
// when it has no blank.
std::string AfterFirstBlank(const std::string& replyText);

// The size in a LIST or STAT reply text: the digits that follow the first blank ("1 1234 octets"
// gives "1234"), since a server may add words after it; empty when no digit follows.
std::string SizeAfterNumber(const std::string& replyText);

// The port that a Port text stands for: a decimal number from 1 to 65535, else 110.
std::uint16_t PortNumber(const std::string& text);

// Word `word` (from 1) of a reply text as a number, without brackets and braces; `fallback` when
// the word is missing or is not a 32-bit decimal number.
std::int32_t ExtractNumber(const std::string& text, int word, std::int32_t fallback);

// A message count as a server states it. Throws std::invalid_argument for anything but a
// decimal number that fits in 32 bits.
std::uint32_t ParseCount(const std::string& text);

// done × 100 ÷ total, rounded to the nearest integer, halves to even. total must be above zero.
std::int64_t RoundedPercent(std::uint64_t done, std::int64_t total);

// Whether a CAPA reply's lines (RFC 2449) list a capability: the first word of a line, compared
// without regard to case ("STLS", "PIPELINING", "SASL" for "SASL PLAIN LOGIN").
bool HasCapability(const std::vector<std::string>& capabilities, const std::string& name);

} // namespace pv::pop3
