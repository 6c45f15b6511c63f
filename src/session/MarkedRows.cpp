/*
 * Collects the top-level rows covered by the selection's ranges, then sorts them and removes
 * repeats, since ranges can overlap or share rows.
 */
#include "session/MarkedRows.h"

#include <algorithm>

namespace pv::session {

std::vector<int> markedRows(const QItemSelectionModel& selection) {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selection.selection()) {
        // Skips invalid ranges and ranges under a parent, so only rows of the top level count.
        if (!range.isValid() || range.parent().isValid())
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace pv::session
