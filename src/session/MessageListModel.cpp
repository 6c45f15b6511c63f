/*
 * Keeps the message list as a vector of owned HeaderSummary rows and serves them to Qt views as a
 * five-column table. Rows enter through AddMailRows, which announces one insertion for the batch.
 * Sorting, putBack and takeRows rearrange the pointer vector in one pass between
 * layoutAboutToBeChanged and layoutChanged, and movePersistentIndexes carries the views'
 * persistent indexes along. sortedBy_ remembers the last sort column until clear(), so putBack can
 * restore that order or fall back to message numbers.
 */
#include "session/MessageListModel.h"

#include "lang/ListColumnCaptions.h"
#include "mail/message/DisplayText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace pv::session {

namespace {

// Any column other than Size, Date, Sender and Subject yields the row's number text.
const std::string& columnText(const HeaderSummary& row, int column) {
    switch (column) {
    case MessageListModel::SizeColumn:
        return row.size;
    case MessageListModel::DateColumn:
        return row.date;
    case MessageListModel::SenderColumn:
        return row.sender;
    case MessageListModel::SubjectColumn:
        return row.subject;
    default:
        return row.number;
    }
}

// Only ASCII a-z change; bytes of UTF-8 sequences or other charsets lie outside 'a'..'z' and stay
// as they are.
char foldAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The folded texts of one column, prepared once per sort in one buffer. Each key also carries its
// first eight bytes as a big-endian number, which decides most comparisons without touching the
// buffer: a smaller number means a smaller text (a shorter text pads with zero bytes, so a proper
// prefix comes first); equal numbers fall back to comparing the bytes as unsigned codes, and equal
// texts to the row, which keeps the sort stable.
class SortKeys {
public:
    struct Key {
        std::uint64_t head;
        std::string_view text;
        int row;

        // Ties on head go to the full texts, then to the original row, so no two keys compare
        // equal and std::sort yields a stable order.
        bool operator<(const Key& other) const {
            if (head != other.head)
                return head < other.head;
            if (const int order = text.compare(other.text); order != 0)
                return order < 0;
            return row < other.row;
        }
    };

    // The first pass sums the lengths so the buffer is sized once: the string_views taken in the
    // second pass point into it, and a later reallocation would leave them dangling.
    SortKeys(const std::vector<std::unique_ptr<HeaderSummary>>& rows, int column) {
        std::size_t total = 0;
        for (const auto& row : rows)
            total += columnText(*row, column).size();
        buffer_.resize(total);
        keys_.reserve(rows.size());
        char* out = buffer_.data();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string& text = columnText(*rows[i], column);
            std::transform(text.begin(), text.end(), out, foldAsciiLetter);
            const std::string_view folded(out, text.size());
            keys_.push_back({headOf(folded), folded, static_cast<int>(i)});
            out += text.size();
        }
    }

    // The rows in sorted order.
    std::vector<int> order() {
        std::sort(keys_.begin(), keys_.end());
        std::vector<int> rows;
        rows.reserve(keys_.size());
        for (const Key& key : keys_)
            rows.push_back(key.row);
        return rows;
    }

private:
    // Packs the first eight bytes most significant first and fills with zeros: folded "AB" gives
    // 0x4142000000000000, and "ABC" a larger value, so the prefix sorts first.
    static std::uint64_t headOf(std::string_view text) {
        std::uint64_t head = 0;
        for (std::size_t i = 0; i < 8; ++i)
            head = (head << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
        return head;
    }

    std::string buffer_;
    std::vector<Key> keys_;
};

// A row's message number as a number; a row without one sorts first.
std::uint64_t messageNumber(const HeaderSummary& row) {
    // from_chars leaves number at 0 when the text does not start with a digit or overflows 64
    // bits, and stops at the first non-digit, so "12x" counts as 12.
    std::uint64_t number = 0;
    std::from_chars(row.number.data(), row.number.data() + row.number.size(), number);
    return number;
}

// Releases the spare capacity of every text, the raw header included, before the row is stored.
void shrinkToSize(HeaderSummary& row) {
    for (std::string* text :
         {&row.number, &row.size, &row.date, &row.sender, &row.subject, &row.header})
        text->shrink_to_fit();
}

} // namespace

MessageListModel::MessageListModel(lang::Language language, DateAlignment dateAlignment,
                                   QObject* parent)
    : QAbstractTableModel(parent), language_(language), dateAlignment_(dateAlignment) {}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

int MessageListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty value rather than indexing rows_.
    if (!index.isValid() || index.row() >= size())
        return {};
    if (role == Qt::DisplayRole)
        return message::toDisplayText(
            columnText(*rows_[static_cast<std::size_t>(index.row())], index.column()));
    // Right alignment applies only to the date column of a model built with DateAlignment::Right;
    // every other cell takes the view's default.
    if (role == Qt::TextAlignmentRole && index.column() == DateColumn &&
        dateAlignment_ == DateAlignment::Right)
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter); // what item delegates read
    return {};
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display captions exist, and the section indexes the caption table directly.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    const std::string_view caption =
        lang::listColumnCaptions(language_)[static_cast<std::size_t>(section)];
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

void MessageListModel::setLanguage(lang::Language language) {
    language_ = language;
    // headerData reads language_ on every call, so announcing all sections is enough for views to
    // fetch the new captions.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void MessageListModel::reserve(int rows) {
    if (rows > 0)
        rows_.reserve(static_cast<std::size_t>(rows));
}

void MessageListModel::AddMailRow(HeaderSummary row) {
    std::vector<HeaderSummary> one;
    one.push_back(std::move(row));
    AddMailRows(std::move(one));
}

void MessageListModel::AddMailRows(std::vector<HeaderSummary> rows) {
    if (rows.empty())
        return;
    // Rows are trimmed and wrapped before beginInsertRows, so views hear of them only when they
    // are ready. With five rows present and three added, the insertion spans rows 5 to 7.
    std::vector<std::unique_ptr<HeaderSummary>> stored;
    stored.reserve(rows.size());
    for (HeaderSummary& row : rows) {
        shrinkToSize(row);
        stored.push_back(std::make_unique<HeaderSummary>(std::move(row)));
    }
    beginInsertRows({}, size(), size() + static_cast<int>(stored.size()) - 1);
    std::move(stored.begin(), stored.end(), std::back_inserter(rows_));
    endInsertRows();
}

void MessageListModel::clear() {
    beginResetModel();
    // Swapping with an empty vector also frees the capacity, which clearing the vector would keep.
    std::vector<std::unique_ptr<HeaderSummary>>().swap(rows_);
    // Without a sort column, the next putBack orders by message number.
    sortedBy_.reset();
    endResetModel();
}

void MessageListModel::sort(int column, Qt::SortOrder) {
    // The sort order argument is ignored. A column outside 0..4 leaves both the rows and sortedBy_
    // unchanged.
    if (column < 0 || column >= ColumnCount)
        return;
    // The column is recorded even for a list of zero or one row, so rows put back later follow it.
    sortedBy_ = column;
    if (rows_.size() >= 2)
        reorder(SortKeys(rows_, column).order());
}

void MessageListModel::putBack(std::vector<HeaderSummary> rows) {
    if (rows.empty())
        return;
    AddMailRows(std::move(rows));
    if (sortedBy_) {
        sort(*sortedBy_);
        return;
    }
    // Orders positions by numeric message number. stable_sort keeps rows with equal numbers,
    // including every row that parses as 0, in their present order.
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return messageNumber(*rows_[static_cast<std::size_t>(a)]) <
               messageNumber(*rows_[static_cast<std::size_t>(b)]);
    });
    reorder(order);
}

void MessageListModel::reorder(const std::vector<int>& order) {
    // Rows move only vertically, which lets selection models track one index per row.
    emit layoutAboutToBeChanged({}, VerticalSortHint);
    std::vector<std::unique_ptr<HeaderSummary>> sorted;
    sorted.reserve(rows_.size());
    // newRowOf is the inverse of order: order {2, 0, 1} gives newRowOf {1, 2, 0}. order must list
    // every old row exactly once, as SortKeys::order and putBack's iota order do.
    std::vector<int> newRowOf(rows_.size());
    for (std::size_t newRow = 0; newRow < order.size(); ++newRow) {
        const auto oldRow = static_cast<std::size_t>(order[newRow]);
        sorted.push_back(std::move(rows_[oldRow]));
        newRowOf[oldRow] = static_cast<int>(newRow);
    }
    rows_ = std::move(sorted);
    movePersistentIndexes(newRowOf);
    emit layoutChanged({}, VerticalSortHint);
}

std::vector<HeaderSummary>
MessageListModel::takeRowsByNumber(std::span<const std::string> numbers) {
    // The keys view the rows' own number strings; the map is used only before takeRows moves those
    // strings out. When two rows share a number, emplace keeps the first.
    std::unordered_map<std::string_view, int> rowOf;
    rowOf.reserve(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row)
        rowOf.emplace(rows_[row]->number, static_cast<int>(row));
    std::vector<int> indices; // each row once, in the order asked for
    for (const std::string& number : numbers)
        if (const auto found = rowOf.find(number); found != rowOf.end()) {
            indices.push_back(found->second);
            // Erasing the entry makes a number asked for twice take its row only once.
            rowOf.erase(found);
        }
    std::vector<int> ascending = indices;
    std::sort(ascending.begin(), ascending.end());
    std::vector<HeaderSummary> taken = takeRows(ascending);
    std::vector<HeaderSummary> inOrder;
    inOrder.reserve(taken.size());
    for (int index : indices) {
        // takeRows hands rows back in ascending order and indices are unique, so a row's place in
        // ascending is its place in taken. For example, indices {7, 2} give ascending {2, 7}, and
        // row 7 is taken[1].
        const auto at = std::lower_bound(ascending.begin(), ascending.end(), index);
        inOrder.push_back(std::move(taken[static_cast<std::size_t>(at - ascending.begin())]));
    }
    return inOrder;
}

std::vector<HeaderSummary> MessageListModel::takeRows(std::span<const int> indices) {
    // doomed marks each row once, so duplicates and indices outside 0..size-1 drop out before
    // anything moves.
    std::vector<bool> doomed(rows_.size());
    std::size_t count = 0;
    for (int index : indices) {
        if (index >= 0 && index < size() && !doomed[static_cast<std::size_t>(index)]) {
            doomed[static_cast<std::size_t>(index)] = true;
            ++count;
        }
    }
    std::vector<HeaderSummary> taken;
    // With nothing to remove, no layout change is announced.
    if (count == 0)
        return taken;

    // One compaction pass instead of a removal per row, which would shift the tail every time.
    // The rows that stay keep their order, so this too is a vertical move.
    emit layoutAboutToBeChanged({}, VerticalSortHint);
    taken.reserve(count);
    std::vector<int> newRowOf(rows_.size(), -1);
    std::size_t kept = 0;
    for (std::size_t oldRow = 0; oldRow < rows_.size(); ++oldRow) {
        if (doomed[oldRow]) {
            // The row's contents move out. Its emptied holder is later overwritten by a kept row
            // or erased below.
            taken.push_back(std::move(*rows_[oldRow]));
            continue;
        }
        if (kept != oldRow)
            rows_[kept] = std::move(rows_[oldRow]);
        // Removed rows keep -1. For example, removing row 1 of four gives newRowOf {0, -1, 1, 2}.
        newRowOf[oldRow] = static_cast<int>(kept++);
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
    movePersistentIndexes(newRowOf);
    emit layoutChanged({}, VerticalSortHint);
    return taken;
}

void MessageListModel::movePersistentIndexes(const std::vector<int>& newRowOf) {
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        const int row = newRowOf[static_cast<std::size_t>(index.row())];
        // A removed row maps to an invalid index. Other indexes keep their column, so only the row
        // changes.
        to.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    changePersistentIndexList(from, to);
}

} // namespace pv::session
