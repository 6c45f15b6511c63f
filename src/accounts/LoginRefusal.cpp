/*
 * Decides whether a refused login reply carries a temporary response code. responseCode skips
 * leading blanks and an optional "-ERR" in any case, then takes the text in brackets.
 * isTemporaryRefusal compares that text, ignoring case, with each listed code or with a deeper
 * code under one of them.
 */
#include "accounts/LoginRefusal.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pv::accounts {
namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// The response code in brackets at the start of the reply's text, or empty.
std::string_view responseCode(std::string_view reply) {
    reply = skipBlanks(reply);
    if (reply.size() >= 4 && sameLetters(reply.substr(0, 4), "-ERR"))
        reply = skipBlanks(reply.substr(4));
    if (reply.empty() || reply.front() != '[')
        return {};
    const std::size_t close = reply.find(']');
    if (close == std::string_view::npos)
        return {};
    // "-ERR [IN-USE] busy" gives "IN-USE". A bracket that is never closed gives empty, and an
    // empty code matches no listed code because the sizes differ.
    return reply.substr(1, close - 1);
}

} // namespace

bool isTemporaryRefusal(std::string_view reply) {
    static constexpr std::array kTemporaryCodes = {
        std::string_view("IN-USE"), std::string_view("LOGIN-DELAY"), std::string_view("SYS/TEMP")};
    const std::string_view code = responseCode(reply);
    // Codes are hierarchical: "SYS/TEMP/QUOTA" is still a temporary system problem.
    return std::any_of(kTemporaryCodes.begin(), kTemporaryCodes.end(), [code](std::string_view t) {
        // The '/' check keeps "SYS/TEMPORARY" from matching "SYS/TEMP", while "sys/temp/quota"
        // matches.
        return sameLetters(code, t) || (code.size() > t.size() && code[t.size()] == '/' &&
                                        sameLetters(code.substr(0, t.size()), t));
    });
}

} // namespace pv::accounts
