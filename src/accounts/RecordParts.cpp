/*
 * Reads and writes the separator-closed parts of a stored record. findPart walks separators to a
 * part's span, and partByKey turns a key into its position in the key list and copies that part.
 * splitParts and joinParts convert between a record and its list of parts.
 */
#include "accounts/RecordParts.h"

namespace pv::accounts {

PartSpan findPart(std::string_view record, std::size_t position) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < position; ++i) {
        const std::size_t end = record.find(kPartSeparator, start);
        if (end == std::string_view::npos)
            return {};
        start = end + 1;
    }
    const std::size_t end = record.find(kPartSeparator, start);
    // A part must be closed by a separator. In "a|b|c", position 1 is {2, 1}, but position 2 ("c")
    // has no closing separator and gives npos.
    if (end == std::string_view::npos)
        return {};
    return {start, end - start};
}

std::string partByKey(std::span<const std::string_view> keysInOrder, std::string_view key,
                      std::string_view record) {
    for (std::size_t position = 0; position < keysInOrder.size(); ++position) {
        if (keysInOrder[position] != key)
            continue;
        const PartSpan span = findPart(record, position);
        if (span.start == std::string_view::npos)
            return {};
        return std::string(record.substr(span.start, span.length));
    }
    return {};
}

bool containsSeparator(std::string_view text) {
    return text.find(kPartSeparator) != std::string_view::npos;
}

std::vector<std::string> splitParts(std::string_view record) {
    std::vector<std::string> parts;
    // "a||b|x" gives "a", "", "b". The trailing "x" is dropped, so joinParts rebuilds only the
    // closed parts.
    for (std::size_t start = 0;;) {
        const std::size_t end = record.find(kPartSeparator, start);
        if (end == std::string_view::npos)
            return parts;
        parts.emplace_back(record.substr(start, end - start));
        start = end + 1;
    }
}

std::string joinParts(const std::vector<std::string>& parts) {
    std::string record;
    for (const std::string& part : parts) {
        record += part;
        record += kPartSeparator;
    }
    return record;
}

} // namespace pv::accounts
