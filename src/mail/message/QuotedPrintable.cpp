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
        // A soft break: "=" and a line end (CR LF, CR or LF), or the end of the text, with
        // perhaps blanks between that transport added (RFC 2045 6.7); it joins the lines.
        const char* lineEnd = eq + 1;
        while (lineEnd != end && (*lineEnd == ' ' || *lineEnd == '\t'))
            ++lineEnd;
        if (lineEnd == end)
            break;
        if (*lineEnd == '\r' || *lineEnd == '\n') {
            p = lineEnd + 1;
            if (*lineEnd == '\r' && p != end && *p == '\n')
                ++p;
            continue;
        }
        // An escape cut off by the end of the text ends decoding.
        if (end - eq < 3)
            break;
        const int high = platform::hexDigit(eq[1]);
        const int low = platform::hexDigit(eq[2]);
        *o++ = high < 0 || low < 0 ? '@' : static_cast<char>(high * 16 + low);
        p = eq + 3;
    }
    out.resize(std::size_t(o - out.data()));
    return out;
}

} // namespace pv::message
