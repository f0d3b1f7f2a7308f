// Scrolling a list of 1000 rows: the cost of one frame (moving the content, then laying out
// and drawing what changed into the window's backing image), and how many cells exist while
// it scrolls. The rows look like the program's list screens: bold text, a line under each,
// a selected background, a checkmark on the chosen row.

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>

using namespace ui;

namespace {

constexpr int rowCount = 1000;
constexpr double rowHeight = 56;

struct SoundRows : TableViewDataSource {
    int made = 0;
    int asked = 0;

    int numberOfRows(TableView&, int) override { return rowCount; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        ++asked;
        auto cell = table.dequeueReusableCell("SoundListItemCell");
        if (!cell) {
            ++made;
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "SoundListItemCell");
            cell->textLabel().setTextColor(Color::rgba(0.35, 0.45, 0.55));
            cell->textLabel().setFont(Font("Helvetica-Bold", 16));
            auto selected = std::make_shared<View>(Rect(0, 0, 1024, rowHeight));
            selected->setBackgroundColor(Color::rgba(0.29, 0.49, 0.67));
            cell->setSelectedBackgroundView(selected);
            auto line = std::make_shared<View>(Rect(0, 55, 1024, 1));
            line->setBackgroundColor(Color::rgba(0.82, 0.86, 0.89));
            line->setAutoresizingMask(FlexibleWidth);
            cell->contentView().addSubview(line);
        }
        cell->textLabel().setText(fmt::format("       Sound number {}", path.row + 1));
        cell->setAccessoryType(path.row == 0 ? TableViewCellAccessory::Checkmark
                                             : TableViewCellAccessory::None);
        return cell;
    }
};

// One frame of scrolling at a steady speed (points a frame), turning back at the ends.
void scrollFrames(benchmark::State& state, bool draw) {
    Window window({1024, 768}, 1);
    SoundRows rows;
    auto table = std::make_shared<TableView>(window.bounds(), TableView::Style::Plain);
    table->setRowHeight(rowHeight);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(&rows);
    window.addSubview(table);
    window.display();
    double step = static_cast<double>(state.range(0));
    double offset = 0, limit = table->maximumContentOffset().y;
    std::size_t mostCells = 0, visibleRows = 0, frames = 0;
    double redrawnArea = 0;
    int askedBefore = rows.asked;
    for (auto _ : state) {
        if (offset + step > limit || offset + step < 0)
            step = -step;
        offset += step;
        table->setContentOffset({0, offset});
        if (draw) {
            auto redrawn = window.display();
            for (const auto& region : redrawn)
                redrawnArea += region.width() * region.height();
        }
        mostCells = std::max(mostCells, table->liveCellCount());
        visibleRows += table->visibleCells().size();
        ++frames;
    }
    state.counters["live_cells"] = static_cast<double>(mostCells);
    state.counters["visible_rows"] = frames ? static_cast<double>(visibleRows) / double(frames) : 0;
    state.counters["cells_made"] = rows.made;
    state.counters["redrawn_share"] = frames ? redrawnArea / double(frames) / (1024.0 * 768.0) : 0;
    state.counters["rows_asked_per_frame"] = frames ? double(rows.asked - askedBefore) / double(frames) : 0;
}

void BM_TableScrollFrame(benchmark::State& state) {
    scrollFrames(state, true);
}

// The table's own share: moving the content and handing out rows, without the drawing.
void BM_TableScrollLayout(benchmark::State& state) {
    scrollFrames(state, false);
}

} // namespace

BENCHMARK(BM_TableScrollFrame)->Arg(8)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableScrollLayout)->Arg(8)->Arg(40)->Unit(benchmark::kMicrosecond);
