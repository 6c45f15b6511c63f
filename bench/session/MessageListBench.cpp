// Run with QT_QPA_PLATFORM=offscreen. Each case reports milliseconds per operation on 100,000
// rows; the memory case reports what the rows add to the heap per raw header byte.
#include "session/MarkedRows.h"
#include "session/MessageListModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

namespace {

using pv::session::HeaderSummary;
using pv::session::MessageListModel;

constexpr int kRows = 100'000;

std::string randomWord(std::mt19937& rng) {
    static const char* const words[] = {"invoice", "Meeting", "re:",  "offer",  "Newsletter",
                                        "your",    "order",   "WEEK", "update", "Sale",
                                        "report",  "holiday", "news", "Fwd:",   "account"};
    return words[rng() % std::size(words)];
}

// A realistic row: a header of about 1 to 2 KB with the usual trace lines.
HeaderSummary makeRow(int number, std::mt19937& rng) {
    HeaderSummary row;
    row.number = std::to_string(number);
    row.size = std::to_string(1 + rng() % 999) + " KByte";
    row.date = std::to_string(10 + rng() % 18) + " Dec 2026";
    row.sender = "User " + std::to_string(rng() % 5000) + " <user" + std::to_string(rng() % 5000) +
                 "@example.org>";
    for (int w = 0; w < 6; ++w)
        row.subject += randomWord(rng) + " ";
    std::string& h = row.header;
    const int received = 2 + static_cast<int>(rng() % 6);
    for (int r = 0; r < received; ++r)
        h += "Received: from mx" + std::to_string(rng() % 100) +
             ".example.net (mx.example.net [192.0.2." + std::to_string(rng() % 255) +
             "])\r\n\tby mail.example.org (Postfix) with ESMTPS id 4Q" + std::to_string(rng()) +
             "\r\n\tfor <box@example.org>; Mon, " + row.date + " 12:00:00 +0100 (CET)\r\n";
    h += "Date: Mon, " + row.date + " 12:00:00 +0100\r\nFrom: " + row.sender +
         "\r\nTo: box@example.org\r\nSubject: " + row.subject + "\r\nMessage-ID: <" +
         std::to_string(rng()) +
         "@example.org>\r\nMIME-Version: 1.0\r\n"
         "Content-Type: text/plain; charset=utf-8\r\n\r\n";
    return row;
}

std::vector<HeaderSummary> makeRows() {
    std::mt19937 rng(42);
    std::vector<HeaderSummary> rows;
    rows.reserve(kRows);
    for (int i = 1; i <= kRows; ++i)
        rows.push_back(makeRow(i, rng));
    return rows;
}

const std::vector<HeaderSummary>& sampleRows() {
    static const std::vector<HeaderSummary> rows = makeRows();
    return rows;
}

void fill(MessageListModel& model) {
    for (const HeaderSummary& row : sampleRows())
        model.AddMailRow(row);
}

// Times one run of work in seconds; set-up and tear-down around it stay out of the figures.
template <typename Work> double secondsFor(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QItemSelection allRows(const MessageListModel& model) {
    return {model.index(0, 0),
            model.index(model.rowCount() - 1, MessageListModel::ColumnCount - 1)};
}

// Where the list is shown while an operation runs: no view (the model with a bare selection
// model), a view that is not on screen, or a view on screen that repaints afterwards.
enum ViewMode { NoView, HiddenView, ShownView };

// A model of 100,000 rows with the selection model that marks its rows, in the given view mode.
struct ListUnderTest {
    enum Rows { Empty, Filled };

    ListUnderTest(ViewMode mode, Rows rows = Filled)
        : model(pv::lang::Language::Eng, MessageListModel::DateAlignment::Right), bare(&model),
          mode(mode) {
        if (rows == Filled)
            fill(model);
        if (mode == NoView)
            return;
        view.setModel(&model);
        view.setUniformRowHeights(true);
        view.resize(800, 600);
        if (mode == ShownView) {
            view.show();
            QCoreApplication::processEvents();
        }
    }

    QItemSelectionModel& selection() { return mode == NoView ? bare : *view.selectionModel(); }

    // Runs an operation and, for a view on screen, the relayout and repaint that follow it.
    template <typename Work> double secondsFor(Work&& work) {
        return ::secondsFor([&] {
            work();
            if (mode == ShownView)
                QCoreApplication::processEvents();
        });
    }

    MessageListModel model;
    QItemSelectionModel bare;
    QTreeView view;
    ViewMode mode;
};

// Filling as the header loop does: room for the message count, then one row per message.
void BM_Fill(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<HeaderSummary> rows = sampleRows();
        ListUnderTest list(static_cast<ViewMode>(state.range(0)), ListUnderTest::Empty);
        state.SetIterationTime(list.secondsFor([&] {
            list.model.reserve(kRows);
            for (HeaderSummary& row : rows)
                list.model.AddMailRow(std::move(row));
        }));
    }
}

void BM_Sort(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ListUnderTest list(static_cast<ViewMode>(state.range(1)));
        list.selection().setCurrentIndex(list.model.index(5, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        state.SetIterationTime(list.secondsFor([&] { list.model.sort(column); }));
    }
}

void BM_MarkAll(benchmark::State& state) {
    ListUnderTest list(static_cast<ViewMode>(state.range(0)));
    for (auto _ : state) {
        list.selection().clearSelection();
        state.SetIterationTime(list.secondsFor([&] {
            list.selection().select(allRows(list.model), QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        }));
    }
}

// Marks every tenth row (range(0) == 0) or all rows (1), then reads the marked rows and takes
// a tenth of the rows out, as Delete marked does.
void BM_RemoveTenth(benchmark::State& state) {
    const bool allMarked = state.range(0) != 0;
    for (auto _ : state) {
        ListUnderTest list(static_cast<ViewMode>(state.range(1)));
        QItemSelection marked;
        if (allMarked)
            marked = allRows(list.model);
        else
            for (int row = 0; row < kRows; row += 10)
                marked.select(list.model.index(row, 0),
                              list.model.index(row, MessageListModel::ColumnCount - 1));
        list.selection().select(marked, QItemSelectionModel::ClearAndSelect);
        std::vector<HeaderSummary> taken;
        state.SetIterationTime(list.secondsFor([&] {
            std::vector<int> rows = pv::session::markedRows(list.selection());
            if (allMarked) {
                std::vector<int> tenth;
                for (std::size_t i = 0; i < rows.size(); i += 10)
                    tenth.push_back(rows[i]);
                rows.swap(tenth);
            }
            taken = list.model.takeRows(rows);
        }));
    }
}

// Heap growth from filling the list, against the raw header bytes held.
void BM_Memory(benchmark::State& state) {
    for (auto _ : state) {
        std::mt19937 rng(7);
        MessageListModel model(pv::lang::Language::Eng, MessageListModel::DateAlignment::Right);
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        std::size_t headerBytes = 0;
        model.reserve(static_cast<int>(state.range(0)));
        for (int i = 1; i <= kRows; ++i) {
            HeaderSummary row = makeRow(i, rng);
            headerBytes += row.header.size();
            model.AddMailRow(std::move(row));
        }
        const std::size_t added = mallinfo2().uordblks - before;
        state.counters["header_bytes_per_row"] = static_cast<double>(headerBytes) / kRows;
        state.counters["added_per_header_byte"] = static_cast<double>(added) / headerBytes;
        state.counters["added_beyond_headers_per_row"] =
            (static_cast<double>(added) - static_cast<double>(headerBytes)) / kRows;
    }
}

BENCHMARK(BM_Fill)
    ->ArgName("view")
    ->Arg(NoView)
    ->Arg(ShownView)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_Sort)
    ->ArgNames({"column", "view"})
    ->ArgsProduct({{MessageListModel::NumberColumn, MessageListModel::DateColumn,
                    MessageListModel::SenderColumn, MessageListModel::SubjectColumn},
                   {NoView, ShownView}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_MarkAll)
    ->ArgName("view")
    ->Arg(NoView)
    ->Arg(ShownView)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_RemoveTenth)
    ->ArgNames({"all_marked", "view"})
    ->ArgsProduct({{0, 1}, {NoView, HiddenView, ShownView}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_Memory)
    ->ArgName("reserved")
    ->Arg(0)
    ->Arg(kRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
