#include "mail/message/HeaderWords.h"

#include "mail/message/Base64.h"
#include "mail/message/QuotedPrintable.h"

#include <algorithm>

namespace pv::message {

std::string DecodeHeaderWords(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t start = text.find("=?", pos);
        if (start == std::string_view::npos)
            break;
        std::string_view rest = text.substr(start + 2);
        const std::size_t charsetEnd = rest.find('?');
        if (charsetEnd == std::string_view::npos)
            break;
        const char letter = charsetEnd + 1 < rest.size() ? rest[charsetEnd + 1] : '\0';
        // The charset, the letter and the "?" after it go, whatever that last character is.
        rest.remove_prefix(std::min(rest.size(), charsetEnd + 3));
        const std::size_t wordEnd = rest.find("?=");
        if (wordEnd == std::string_view::npos)
            break;
        const std::string_view encoded = rest.substr(0, wordEnd);
        out.append(text.substr(pos, start - pos));
        if (letter == 'Q' || letter == 'q')
            out += DecodeQuotedPrintable(encoded, QpForm::Header);
        else if (letter == 'B' || letter == 'b')
            out += decodeBase64(encoded);
        pos = static_cast<std::size_t>(rest.data() - text.data()) + wordEnd + 2;
    }
    out.append(text.substr(pos));
    return out;
}

} // namespace pv::message
