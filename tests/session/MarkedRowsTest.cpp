/*
 * Checks that markedRows turns a selection built from overlapping and repeated ranges into each
 * selected row once, in ascending order, and gives an empty list once the selection is cleared.
 */
#include "session/MarkedRows.h"

#include <QStringListModel>
#include <gtest/gtest.h>

namespace pv::session {
namespace {

TEST(MarkedRows, ListsEachSelectedRowOnceInAscendingOrder) {
    QStringListModel model(QStringList(10, "x"));
    QItemSelectionModel selection(&model);
    const auto select = [&](int top, int bottom) {
        selection.select(QItemSelection(model.index(top), model.index(bottom)),
                         QItemSelectionModel::Select);
    };
    select(7, 8);
    select(2, 2);
    select(1, 3); // overlaps row 2
    select(8, 8);
    EXPECT_EQ(markedRows(selection), (std::vector<int>{1, 2, 3, 7, 8}));

    selection.clearSelection();
    EXPECT_TRUE(markedRows(selection).empty());
}

} // namespace
} // namespace pv::session
