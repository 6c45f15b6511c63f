#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A stored record (an account, an SMTP server) is one text of parts, each followed by "|". The
// format has no escape, so no part may hold "|".
namespace pv::accounts {

inline constexpr char kPartSeparator = '|';

// Where the part at a position (counted from 0) starts and how long it is; start is npos when no
// separator closes that part.
struct PartSpan {
    std::size_t start = std::string_view::npos;
    std::size_t length = 0;
};

PartSpan findPart(std::string_view record, std::size_t position);

// The part named by its key, the keys listed in the order of their parts; empty for a part the
// record does not have and for an unknown key.
std::string partByKey(std::span<const std::string_view> keysInOrder, std::string_view key,
                      std::string_view record);

bool containsSeparator(std::string_view text);

// The parts that a separator closes, in order; text after the last separator is no part.
std::vector<std::string> splitParts(std::string_view record);
// The record of these parts, each followed by the separator.
std::string joinParts(const std::vector<std::string>& parts);

} // namespace pv::accounts
