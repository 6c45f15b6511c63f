#pragma once

#include "lang/Language.h"
#include "session/HeaderSummary.h"

#include <QAbstractTableModel>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pv::session {

// The rows of a message list (the mailbox's or the deleted messages'), each a HeaderSummary with
// its raw header. Columns: Nr, Size, Date, Sender, Subject. Built for 100,000 rows: the list is a
// vector of pointers to rows, so sorting and removing a set of rows move pointers only, in single
// passes announced as one layout change; views keep their selection and current row on the rows
// that stay.
class MessageListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NumberColumn, SizeColumn, DateColumn, SenderColumn, SubjectColumn, ColumnCount };

    // The mailbox list shows its Date column right-aligned, the deleted list everything left.
    enum class DateAlignment { Right, Left };

    explicit MessageListModel(lang::Language language, DateAlignment dateAlignment,
                              QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Sorts the whole list by a column, always ascending whatever the order asked for: a text
    // comparison that folds only the letters a-z to upper case, compares every other byte by its
    // code and puts a proper prefix first ("10" before "9"). Stable, so equal rows keep their
    // order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setLanguage(lang::Language language);

    // Room for the rows to come (the mailbox's message count), so filling never regrows the list.
    void reserve(int rows);
    // Appends a row. Its texts are trimmed to their size: a header built line by line otherwise
    // carries up to its own size again in spare capacity.
    void AddMailRow(HeaderSummary row);
    // Appends rows in one insertion: views lay out once for the lot.
    void AddMailRows(std::vector<HeaderSummary> rows);
    void clear();

    int size() const { return static_cast<int>(rows_.size()); }
    const HeaderSummary& row(int index) const { return *rows_.at(static_cast<std::size_t>(index)); }

    // Removes the rows at the given indices (any order, duplicates and indices out of range are
    // ignored) in one pass and hands them back in ascending row order, headers included.
    std::vector<HeaderSummary> takeRows(std::span<const int> indices);
    // Removes the rows with these message numbers and hands them back in the order given;
    // numbers not in the list are skipped. Rows are found by number, never by a position kept
    // from before: the list may have been sorted meanwhile.
    std::vector<HeaderSummary> takeRowsByNumber(std::span<const std::string> numbers);
    // Puts rows back among the others: in the order of the column the list was last sorted by,
    // or by message number when it has not been sorted since it was cleared.
    void putBack(std::vector<HeaderSummary> rows);

private:
    // Reorders the rows: order[newRow] is the old row.
    void reorder(const std::vector<int>& order);
    // Points the views' persistent indexes at the rows' new places (-1: the row is gone).
    void movePersistentIndexes(const std::vector<int>& newRowOf);

    std::vector<std::unique_ptr<HeaderSummary>> rows_;
    lang::Language language_;
    DateAlignment dateAlignment_;
    std::optional<int> sortedBy_;
};

} // namespace pv::session
