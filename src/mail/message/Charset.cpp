/*
 * Converts text bytes in a declared charset to UTF-8. The name is trimmed, lower-cased and vetted.
 * UTF-8, Latin-1/windows-1252 and ASCII labels are read here, a few labels are widened to a
 * Windows superset, and the rest go to a Qt QStringDecoder. The decoder's canonical name may route
 * an alias back to a reader here. An empty or rejected name, or one Qt does not know, falls back
 * to a guess: the bytes unchanged when they are valid UTF-8, and read as windows-1252 otherwise.
 */
#include "mail/message/Charset.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstring>
#include <optional>

namespace pv::message {
namespace {

// windows-1252 from 0x80 to 0x9F; the five bytes it leaves unassigned keep their C1 code points,
// as browsers read them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Labels whose text mailers write in a Windows superset of the labelled standard.
struct Superset {
    std::string_view label;
    const char* name;
};
// Looked up after the built-in names, so the swapped name goes to Qt's decoder.
constexpr Superset kSupersets[] = {
    {"gb2312", "GBK"},         {"euc-cn", "GBK"},
    {"euc-kr", "windows-949"}, {"ks_c_5601-1987", "windows-949"},
    {"big5", "Big5-HKSCS"},
};

// Longer than any registered charset name; what is longer is no charset.
constexpr std::size_t kMaxNameLength = 64;

std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    // The reserve allows for some high bytes growing to two or three UTF-8 bytes.
    out.reserve(bytes.size() + bytes.size() / 4);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p != end) {
        const char* run = p;
        while (p != end && (*p & 0x80) == 0)
            ++p;
        out.append(run, std::size_t(p - run));
        if (p == end)
            break;
        const auto byte = static_cast<unsigned char>(*p++);
        // Bytes 0x80..0x9F come from the table; 0xA0..0xFF equal their code points. For example,
        // 0xE9 becomes U+00E9, which is appended as 0xC3 0xA9.
        appendUtf8(out, byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t(byte));
    }
    return out;
}

std::string decodeWith(QStringDecoder& decoder, std::string_view bytes) {
    // The bytes are converted through a QString, so the result is always UTF-8 whatever the
    // decoder's charset.
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}

std::string fromUtf8(std::string_view bytes) {
    // Valid text is returned as it is; only invalid text is handed to Qt's UTF-8 decoder.
    if (isValidUtf8(bytes))
        return std::string(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return decodeWith(decoder, bytes);
}

std::string guessed(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : fromWindows1252(bytes);
}

// The charset token in lower case; empty when it holds a character no charset name has (ICU would
// read a "," as the start of converter options).
std::string charsetName(std::string_view charset) {
    while (!charset.empty() && (charset.front() == ' ' || charset.front() == '\t'))
        charset.remove_prefix(1);
    while (!charset.empty() && (charset.back() == ' ' || charset.back() == '\t'))
        charset.remove_suffix(1);
    // Too long for a name, so the caller falls back to guessing.
    if (charset.size() > kMaxNameLength)
        return {};
    std::string name;
    for (const char c : charset) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || std::strchr("-_.:+()", c) != nullptr;
        // The explicit NUL test is needed because strchr also finds the terminating '\0', which
        // would let a NUL through as allowed.
        if (!allowed || c == '\0')
            return {};
        name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name;
}

enum class Reading { Utf8, Windows1252, Guess };

// The charsets read here without a decoder: by the name given or by the name the decoder reports
// for an alias ("l1", "csUTF8").
std::optional<Reading> builtInReading(std::string_view name) {
    if (name == "utf-8" || name == "utf8")
        return Reading::Utf8;
    if (name == "iso-8859-1" || name == "windows-1252" || name == "latin1" || name == "cp1252")
        return Reading::Windows1252;
    // ASCII labels are often wrong about the bytes, so they get the guess rather than a strict
    // reading.
    if (name == "us-ascii" || name == "ascii")
        return Reading::Guess;
    return std::nullopt;
}

std::string read(Reading reading, std::string_view bytes) {
    switch (reading) {
    case Reading::Utf8:
        return fromUtf8(bytes);
    case Reading::Windows1252:
        return fromWindows1252(bytes);
    case Reading::Guess:
        break;
    }
    return guessed(bytes);
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p != end) {
        // ASCII, most of any text, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            // A set top bit in any of the eight bytes sends the scan to the byte-by-byte check
            // below.
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above would
        // exceed U+10FFFF, so both are rejected.
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3;
        else
            return false;
        // The check rejects a sequence cut short by the end of the input.
        if (end - p <= extra)
            return false;
        // The mask keeps the lead's payload bits. For example, E2 82 AC gives 2, then 2 << 6 | 2 =
        // 130, then 130 << 6 | 44 = 0x20AC.
        char32_t code = lead & (0x3F >> extra);
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        const bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
        // Three-byte overlongs and the encoded surrogates D800..DFFF are rejected here, and so are
        // four-byte values above 10FFFF, such as those led by F4 90.
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        p += extra + 1;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t code) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

std::string toUtf8(std::string_view bytes, std::string_view charset) {
    std::string name = charsetName(charset);
    // An empty name is treated like a name nobody knows.
    if (name.empty())
        return guessed(bytes);
    if (const auto reading = builtInReading(name))
        return read(*reading, bytes);
    for (const Superset& superset : kSupersets) {
        if (name == superset.label)
            name = superset.name;
    }
    // Stateless decoding leaves no state behind, so each call decodes its bytes alone.
    QStringDecoder decoder(name.c_str(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return guessed(bytes);
    // Aliases that Qt resolves to UTF-8, Latin-1 or ASCII go back to the readers here, so they get
    // the same handling as the names themselves.
    if (const char* canonical = decoder.name()) {
        if (const auto reading = builtInReading(charsetName(canonical)))
            return read(*reading, bytes);
    }
    return decodeWith(decoder, bytes);
}

} // namespace pv::message
