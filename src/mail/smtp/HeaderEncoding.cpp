/*
 * Turns header values into 7-bit text. Each value is first flattened to one line, then left plain,
 * quoted, or converted to the outgoing charset and cut into base64 encoded words. An address entry
 * only ever has its display name part rewritten.
 */
#include "mail/smtp/HeaderEncoding.h"

#include "mail/message/Base64.h"
#include "mail/message/MimeHeaders.h"
#include "mail/smtp/OutgoingText.h"
#include "mail/smtp/SmtpErrors.h"

namespace pv::smtp {
namespace {

// 36 bytes make 48 base64 characters: a word of at most 65 characters, so that "Subject: " and
// the first word stay within the 76 characters RFC 2047 allows a line with encoded words.
constexpr std::size_t kBytesPerWord = 36;
// What is longer goes out folded as encoded words, so no line passes the 998 octets of RFC 5322.
constexpr std::size_t kMaxPlainValue = 900;

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string encodedWords(std::string_view text) {
    const CharsetText converted = InOutgoingCharset(text);
    const bool utf8 = converted.charset == "UTF-8";
    std::string_view rest = converted.bytes;
    std::string out;
    while (!rest.empty()) {
        // Steps back so that no word ends inside a UTF-8 character: if the byte just past the cut
        // continues a character, that whole character moves into the next word.
        std::size_t take = std::min(rest.size(), kBytesPerWord);
        while (utf8 && take < rest.size() && isUtf8Continuation(rest[take]))
            --take;
        // Words after the first go on folded lines of their own, each after a CR LF and one blank.
        if (!out.empty())
            out += "\r\n ";
        out +=
            "=?" + converted.charset + "?B?" + message::encodeBase64(rest.substr(0, take)) + "?=";
        rest.remove_prefix(take);
    }
    return out;
}

bool needsWords(std::string_view text) {
    return !IsAscii(text) || text.find("=?") != std::string_view::npos;
}

std::string_view withoutQuotes(std::string_view name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

[[noreturn]] void nonAsciiAddress(std::string_view entry) {
    throw SmtpError("The address \"" + std::string(entry) +
                    "\" holds characters outside US-ASCII.");
}

} // namespace

std::string EncodeUnstructured(std::string_view text) {
    const std::string line = SingleLine(text);
    if (needsWords(line) || line.size() > kMaxPlainValue)
        return encodedWords(line);
    return line;
}

std::string EncodeDisplayName(std::string_view name) {
    const std::string line = SingleLine(name);
    // Quotes come off before the checks, so a quoted "Doe, J" comes out quoted once, and a quoted
    // name with no specials comes out bare.
    const std::string_view bare = withoutQuotes(message::Trim(line));
    if (needsWords(bare))
        return encodedWords(bare);
    if (bare.find_first_of("()<>[]:;@\\,.\"") != std::string_view::npos)
        return quoted(bare);
    return std::string(bare);
}

bool IsEncodedDisplayName(std::string_view encodedName) {
    return encodedName.starts_with("=?");
}

std::string EncodeAddressEntry(std::string_view entry) {
    const std::string line = SingleLine(entry);
    if (IsAscii(line))
        return line;
    const auto open = line.find('<');
    if (open == std::string::npos || !IsAscii(std::string_view(line).substr(open)))
        nonAsciiAddress(line);
    const std::string name = EncodeDisplayName(std::string_view(line).substr(0, open));
    return name + " " + line.substr(open);
}

} // namespace pv::smtp
