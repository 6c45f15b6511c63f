/*
 * Encodes setting names and values into single text lines and decodes them back. escape keeps
 * printable ASCII and well-formed printable UTF-8 as they are, and writes backslash escapes for
 * the rest. In names it also escapes '=' and a leading '#', so that parseLine can split at the
 * first '=' and skip comment lines. unescape is the inverse and rejects any malformed escape,
 * which makes parseLine drop the line.
 */
#include "platform/SettingsCodec.h"

#include "platform/HexDigit.h"

#include <cstdint>

namespace pv::platform::settings_codec {
namespace {

// Length of the well-formed UTF-8 sequence at text[at] if it encodes a printable character, else
// 0. Overlong forms, surrogates and the C1 controls are left to the \xHH escape.
std::size_t printableUtf8Length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Lead bytes C0, C1 and F5 upwards start no valid sequence, so they are escaped.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        // Every following byte must have the form 10xxxxxx; an ASCII byte or another lead byte
        // ends the check.
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms by their minimum value: E0 80 80 decodes to 0, which is below 0x800
    // for three bytes.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    // U+0080 to U+009F are C1 controls; from U+00A0 (no-break space) on, the bytes are copied.
    return code < 0xA0 ? 0 : length;
}

void appendHex(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

std::string escape(std::string_view bytes, bool isName) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte >= 0x20 && byte < 0x7F) {
            // A name "#a=b" is written as \x23a\x3Db, so neither a comment nor an early '=' can be
            // read from it.
            if (isName && (byte == '=' || (i == 0 && byte == '#')))
                appendHex(out, byte);
            else
                out += char(byte);
        } else if (const std::size_t length = printableUtf8Length(bytes, i); length > 0) {
            out.append(bytes.substr(i, length));
            // Skips the rest of the sequence; the loop's increment then moves past its last byte.
            i += length - 1;
        } else {
            appendHex(out, byte);
        }
    }
    return out;
}

} // namespace

std::string escapeName(std::string_view name) {
    return escape(name, true);
}

std::string escapeValue(std::string_view value) {
    return escape(value, false);
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the end of the text is malformed.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // Any byte can come back this way, including the ones that escape wrote as \xHH.
            out += char(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::string formatLine(std::string_view name, std::string_view value) {
    return escapeName(name) + '=' + escapeValue(value);
}

std::optional<NameValue> parseLine(std::string_view line) {
    // One CR is dropped, so files with CR LF line ends read the same.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty() || line.front() == '#')
        return std::nullopt;
    // Only the first '=' splits the line: values are not escaped for it, but names are.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    auto name = unescape(line.substr(0, equals));
    auto value = unescape(line.substr(equals + 1));
    if (!name || !value)
        return std::nullopt;
    return NameValue{std::move(*name), std::move(*value)};
}

} // namespace pv::platform::settings_codec
