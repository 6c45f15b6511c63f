/*
 * Exercises MessageListModel, the table of HeaderSummary rows behind the message lists. Rows are
 * added singly or as one batch, sorted by a column as case-folded text that always ascends and
 * keeps equal texts in order, taken out by row index or by number with their header text, and put
 * back by the last sort or else by number. The tests also check that a QItemSelectionModel keeps
 * following the same rows through sorting and removal, and how the model decodes, aligns and
 * captions its data.
 */
#include "session/MessageListModel.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pv::session {
namespace {

using lang::Language;

// Builds a row whose header text embeds its number, so a test can check that a row's header
// travelled with it.
HeaderSummary rowWith(std::string number, std::string subject = "s") {
    return {number,    "1 KByte",          "07 Dec 2026",
            "a@b.org", std::move(subject), "Subject: header of " + number + "\r\n\r\n"};
}

// Reads one field, chosen by member pointer, from every row in model order.
std::vector<std::string> column(const MessageListModel& model, std::string HeaderSummary::*field) {
    std::vector<std::string> texts;
    for (int i = 0; i < model.size(); ++i)
        texts.push_back(model.row(i).*field);
    return texts;
}

void fill(MessageListModel& model, const std::vector<std::string>& numbers) {
    for (const std::string& number : numbers)
        model.AddMailRow(rowWith(number));
}

struct SortCase {
    const char* name;
    int column;
    std::vector<std::string> texts; // of that column, in the order the rows are added
    std::vector<std::string> sorted;
};

// Worked cases: numbers compare character by character, so 10 and 11 precede 2; letters fold to
// upper case, so a and b sort before the underscore (0x5F), while a byte above 0x7F comes last; a
// prefix precedes its extensions and a space sorts before c; equal folded texts keep insertion
// order, so the sort is stable; NEWSLETTER 1 is a prefix of NEWSLETTER 10, and 1 precedes 2; a
// zero byte counts as a character after the end of a shorter text.
const SortCase kSortCases[] = {
    {"numbers sort as text",
     MessageListModel::NumberColumn,
     {"9", "10", "2", "11", "1"},
     {"1", "10", "11", "2", "9"}},
    {"only a-z fold, other bytes by code",
     MessageListModel::SubjectColumn,
     {"\xC3\xA4", "_x", "b", "a"},
     {"a", "b", "_x", "\xC3\xA4"}},
    {"a proper prefix first",
     MessageListModel::SubjectColumn,
     {"abc", "AB", "ab c", ""},
     {"", "AB", "ab c", "abc"}},
    {"equal texts keep their order",
     MessageListModel::SubjectColumn,
     {"Re: x", "re: X", "RE: x"},
     {"Re: x", "re: X", "RE: x"}},
    {"long texts alike in their first bytes",
     MessageListModel::SubjectColumn,
     {"newsletter 2", "NEWSLETTER 10", "Newsletter 1"},
     {"Newsletter 1", "NEWSLETTER 10", "newsletter 2"}},
    {"a zero byte sorts after the end of a text",
     MessageListModel::SubjectColumn,
     {std::string("A\0", 2), "a"},
     {"a", std::string("A\0", 2)}},
    {"sizes sort as text",
     MessageListModel::SizeColumn,
     {"512 Byte", "1 KByte", "2.0 MByte"},
     {"1 KByte", "2.0 MByte", "512 Byte"}},
};

// Maps a column to the field it shows; every other column falls to subject, which covers all the
// subject cases.
std::string HeaderSummary::*fieldOf(int column) {
    switch (column) {
    case MessageListModel::NumberColumn:
        return &HeaderSummary::number;
    case MessageListModel::SizeColumn:
        return &HeaderSummary::size;
    default:
        return &HeaderSummary::subject;
    }
}

TEST(MessageListModel, SortsAscendingAsText) {
    for (const SortCase& c : kSortCases) {
        MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            HeaderSummary row = rowWith(std::to_string(i));
            row.*fieldOf(c.column) = c.texts[i];
            model.AddMailRow(row);
        }
        // Descending is asked for, yet the expected order ascends.
        model.sort(c.column, Qt::DescendingOrder); // the order asked for does not matter
        EXPECT_EQ(column(model, fieldOf(c.column)), c.sorted) << c.name;
    }
}

TEST(MessageListModel, HeaderStaysWithItsRowWhenSorted) {
    MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
    model.AddMailRow(rowWith("1", "zebra"));
    model.AddMailRow(rowWith("2", "apple"));
    model.AddMailRow(rowWith("3", "mango"));
    model.sort(MessageListModel::SubjectColumn);
    // Sorted subjects apple, mango, zebra put rows 2, 3, 1 on top, and each header still names its
    // own number.
    EXPECT_EQ(column(model, &HeaderSummary::number), (std::vector<std::string>{"2", "3", "1"}));
    for (int i = 0; i < model.size(); ++i)
        EXPECT_EQ(model.row(i).header, "Subject: header of " + model.row(i).number + "\r\n\r\n");
}

TEST(MessageListModel, SelectionFollowsSortedRows) {
    MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
    fill(model, {"3", "1", "2"});
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(model.index(0, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows 3, 1, 2 sort to 1, 2, 3, so the selected and current row, message 3, moves from row 0
    // to row 2.
    model.sort(MessageListModel::NumberColumn);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().front().row(), 2);
    EXPECT_EQ(selection.currentIndex().row(), 2);
}

struct TakeCase {
    const char* name;
    std::vector<int> indices;
    std::vector<std::string> taken;
    std::vector<std::string> left;
};

// Taken rows come back in ascending row order whatever order the indices are given in; a repeated
// index counts once, and -1 and 6, outside the six rows, are skipped.
const TakeCase kTakeCases[] = {
    {"scattered rows in any order", {4, 1, 2}, {"n1", "n2", "n4"}, {"n0", "n3", "n5"}},
    {"duplicates and bad indices ignored",
     {5, 5, -1, 6, 0},
     {"n0", "n5"},
     {"n1", "n2", "n3", "n4"}},
    {"nothing", {}, {}, {"n0", "n1", "n2", "n3", "n4", "n5"}},
    {"everything", {0, 1, 2, 3, 4, 5}, {"n0", "n1", "n2", "n3", "n4", "n5"}, {}},
};

// A batch of the header fetch arrives as one insertion after the rows there are, in its order.
TEST(MessageListModel, RowsAddedTogetherAreOneInsertionInTheirOrder) {
    MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
    fill(model, {"1"});
    std::vector<std::pair<int, int>> insertions;
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { insertions.emplace_back(first, last); });
    // Three rows after the one already there arrive as a single insertion of rows 1 to 3, and the
    // empty batch emits no signal.
    model.AddMailRows({rowWith("2"), rowWith("3"), rowWith("4")});
    model.AddMailRows({});
    EXPECT_EQ(insertions, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(column(model, &HeaderSummary::number),
              (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(model.row(3).header, "Subject: header of 4\r\n\r\n");
}

TEST(MessageListModel, TakesExactlyTheGivenRowsWithTheirHeaders) {
    for (const TakeCase& c : kTakeCases) {
        MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
        fill(model, {"n0", "n1", "n2", "n3", "n4", "n5"});
        const std::vector<HeaderSummary> taken = model.takeRows(c.indices);
        std::vector<std::string> takenNumbers;
        for (const HeaderSummary& row : taken) {
            takenNumbers.push_back(row.number);
            EXPECT_EQ(row.header, "Subject: header of " + row.number + "\r\n\r\n") << c.name;
        }
        EXPECT_EQ(takenNumbers, c.taken) << c.name;
        EXPECT_EQ(column(model, &HeaderSummary::number), c.left) << c.name;
        EXPECT_EQ(model.rowCount(), static_cast<int>(c.left.size())) << c.name;
    }
}

TEST(MessageListModel, TakesRowsByNumberWhereverSortingPutThem) {
    MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
    model.AddMailRow(rowWith("1", "c"));
    model.AddMailRow(rowWith("2", "b"));
    model.AddMailRow(rowWith("3", "a"));
    model.AddMailRow(rowWith("4", "d"));
    model.sort(MessageListModel::SubjectColumn);
    // After the subject sort the rows read 3, 2, 1, 4; the missing 9 and the repeated 1 are
    // ignored, and 1 and 3 come out in that order although 3 sits above 1.
    const std::vector<std::string> numbers{"1", "9", "3", "1"}; // 9 is gone, 1 asked twice
    std::vector<std::string> taken;
    for (const HeaderSummary& row : model.takeRowsByNumber(numbers)) {
        taken.push_back(row.number);
        EXPECT_EQ(row.header, "Subject: header of " + row.number + "\r\n\r\n");
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(column(model, &HeaderSummary::number), (std::vector<std::string>{"2", "4"}));
}

TEST(MessageListModel, RowsPutBackFollowTheLastSortOrElseTheirNumbers) {
    struct Case {
        const char* name;
        std::optional<int> sortedBy;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"never sorted: by number, not as text", std::nullopt, {"2", "9", "10", "11"}},
        {"sorted by subject", MessageListModel::SubjectColumn, {"9", "2", "11", "10"}},
        {"sorted by number, as text", MessageListModel::NumberColumn, {"10", "11", "2", "9"}},
    };
    for (const Case& c : cases) {
        MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
        model.AddMailRow(rowWith("2", "b"));
        model.AddMailRow(rowWith("10", "d"));
        if (c.sortedBy)
            model.sort(*c.sortedBy);
        std::vector<HeaderSummary> back{rowWith("11", "c"), rowWith("9", "a")};
        model.putBack(std::move(back));
        EXPECT_EQ(column(model, &HeaderSummary::number), c.expected) << c.name;
    }
}

TEST(MessageListModel, SelectionStaysOnTheRowsThatRemain) {
    MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
    fill(model, {"n0", "n1", "n2", "n3", "n4"});
    QItemSelectionModel selection(&model);
    const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    selection.select(model.index(0, 0), rows);
    selection.select(model.index(1, 0), rows);
    // With the Rows flag the current row n3 is selected too, so n0, n1 and n3 are selected before
    // n1 and n2 are taken; n0 and n3 stay selected and the current index follows n3 to its new
    // row.
    selection.setCurrentIndex(model.index(3, 0), rows);

    model.takeRows(std::vector<int>{1, 2});

    std::vector<std::string> selected;
    for (const QModelIndex& index : selection.selectedRows())
        selected.push_back(model.row(index.row()).number);
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"n0", "n3"}));
    EXPECT_EQ(model.row(selection.currentIndex().row()).number, "n3");
}

TEST(MessageListModel, ShowsBytesAsUtf8OrLatin1) {
    MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
    // The first subject is valid UTF-8 and is decoded as such; the second is not, is read as
    // Latin-1 and gives the same text.
    model.AddMailRow(rowWith("1", "Gr\xC3\xBC\xC3\x9F"
                                  "e"));
    model.AddMailRow(rowWith("2", "Gr\xFC\xDF"
                                  "e"));
    const QString expected = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                               "e");
    EXPECT_EQ(model.data(model.index(0, MessageListModel::SubjectColumn)).toString(), expected);
    EXPECT_EQ(model.data(model.index(1, MessageListModel::SubjectColumn)).toString(), expected);
}

TEST(MessageListModel, OnlyTheMailboxListRightAlignsTheDate) {
    MessageListModel mails(Language::Eng, MessageListModel::DateAlignment::Right);
    // Left is the alignment the deleted list is given; no column of it may align right.
    MessageListModel deleted(Language::Eng, MessageListModel::DateAlignment::Left);
    mails.AddMailRow(rowWith("1"));
    deleted.AddMailRow(rowWith("1"));
    const auto alignment = [](const MessageListModel& model, int column) {
        // Read the way item delegates read it.
        return Qt::Alignment(model.data(model.index(0, column), Qt::TextAlignmentRole).toInt());
    };
    EXPECT_TRUE(alignment(mails, MessageListModel::DateColumn) & Qt::AlignRight);
    for (int c = 0; c < MessageListModel::ColumnCount; ++c) {
        EXPECT_FALSE(alignment(deleted, c) & Qt::AlignRight) << "column " << c;
        if (c != MessageListModel::DateColumn) {
            EXPECT_FALSE(alignment(mails, c) & Qt::AlignRight) << "column " << c;
        }
    }
}

TEST(MessageListModel, ColumnCaptionsFollowTheLanguage) {
    MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::headerDataChanged, [&changed] { ++changed; });
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Sender");
    model.setLanguage(Language::Ger);
    // Switching the language emits exactly one headerDataChanged for the captions.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nr");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F"
                                                                                "e"));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Absender");
}

TEST(MessageListModel, ClearRemovesEveryRow) {
    MessageListModel model(Language::Eng, MessageListModel::DateAlignment::Right);
    fill(model, {"1", "2"});
    // clear must empty both the Qt row count and the model's own size.
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.size(), 0);
}

} // namespace
} // namespace pv::session
