#pragma once

#include <QItemSelectionModel>
#include <vector>

namespace pv::session {

// The rows of a list that hold a selected cell, ascending and without repeats. Reads the ranges
// of the selection directly: QItemSelectionModel::selectedRows() tests every row against every
// range, which takes seconds once thousands of separate rows are marked.
std::vector<int> markedRows(const QItemSelectionModel& selection);

} // namespace pv::session
