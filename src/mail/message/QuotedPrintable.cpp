#include "mail/message/QuotedPrintable.h"

#include "platform/HexDigit.h"

#include <cstring>

namespace pv::message {

std::string DecodeQuotedPrintable(std::string_view text, QpForm form) {
    std::string out;
    out.resize(text.size());
    char* o = out.data();
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        // Copy the run up to the next "=" in one go; most of a body is plain.
        const char* eq = static_cast<const char*>(std::memchr(p, '=', std::size_t(end - p)));
        const char* runEnd = eq ? eq : end;
        if (form == QpForm::Header) {
            for (; p != runEnd; ++p)
                *o++ = *p == '_' ? ' ' : *p;
        } else {
            std::memcpy(o, p, std::size_t(runEnd - p));
            o += runEnd - p;
            p = runEnd;
        }
        if (!eq)
            break;
        if (end - eq < 3) {
            // Only a soft break may end the text this close; anything else ends decoding.
            break;
        }
        if (eq[1] == '\r' || eq[1] == '\n') {
            // A soft break: "=" CR LF, or a lone CR or LF, joins the lines.
            p = eq + 2;
            if (eq[1] == '\r' && eq[2] == '\n')
                ++p;
            continue;
        }
        const int high = platform::hexDigit(eq[1]);
        const int low = platform::hexDigit(eq[2]);
        *o++ = high < 0 || low < 0 ? '@' : static_cast<char>(high * 16 + low);
        p = eq + 3;
    }
    out.resize(std::size_t(o - out.data()));
    return out;
}

} // namespace pv::message
