/*
 * Formats a moment as an RFC 5322 date. MailDate shifts the time by the zone offset, breaks it
 * down as UTC and prints English day and month names from fixed tables, so neither the TZ setting
 * nor the locale affects the result. CurrentMailDate reads the local zone's offset through
 * localtime_r and passes it on.
 */
#include "mail/smtp/MailDate.h"

#include <cstdio>
#include <cstdlib>

namespace pv::smtp {

std::string MailDate(std::time_t when, long offsetSeconds) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Adding the offset before gmtime_r yields the zone's wall-clock fields; for example, when 0
    // and offset 3600 give "Thu, 01 Jan 1970 01:00:00 +0100".
    const std::time_t shifted = when + offsetSeconds;
    std::tm local{};
    gmtime_r(&shifted, &local);
    // A zone offset is less than a day: the hours and minutes fit two digits each.
    const int minutes = static_cast<int>(std::labs(offsetSeconds) / 60 % (24 * 60));
    char text[40];
    // The sign comes from offsetSeconds and the digits from its absolute value: -18000 gives
    // minutes 300, printed "-0500".
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d",
                  kDays[local.tm_wday], local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec, offsetSeconds < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return text;
}

std::string CurrentMailDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return MailDate(now, local.tm_gmtoff);
}

} // namespace pv::smtp
