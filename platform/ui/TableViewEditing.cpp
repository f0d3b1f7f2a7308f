/*
 * Changes a table's rows in place, and runs row editing and the touches that lead to it.
 * Insertions and deletions share updateRows, which checks the change against the data source,
 * renumbers what the table keeps by index path, rebuilds the layout and then moves cells from old
 * places to new ones. A touch is tracked in m_pressed from its start until it ends, is cancelled,
 * becomes a scroll or the rows change. A sideways swipe turns it into a delete confirmation, held
 * in m_confirmingRow for one row at a time. Confirming asks the data source to delete, which
 * reports back through deleteRows.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <algorithm>
#include <cmath>
#include <set>

// The table's changes of rows and its editing: inserted and deleted rows moving into place,
// the delete controls and buttons, and the touches on rows (taps, swipes).

namespace ui {
namespace {

// Shared by leaving, moving and entering cells, so that the three movements run in step.
constexpr double rowAnimationDuration = 0.3;
// A finger that moves further than this on a row is not tapping it.
constexpr double tapSlop = 20;

// The affected rows of one section, in order.
std::vector<int> rowsIn(int section, const std::vector<IndexPath>& paths) {
    // The set sorts the rows and drops duplicates; the binary searches and the row counts below
    // rely on both.
    std::set<int> rows;
    for (const auto& path : paths)
        if (path.section == section)
            rows.insert(path.row);
    return {rows.begin(), rows.end()};
}

} // namespace

// Inserting and deleting rows --------------------------------------------------------------

std::optional<IndexPath> TableView::remap(IndexPath path, const std::vector<IndexPath>& paths,
                                          bool inserting) {
    std::vector<int> rows = rowsIn(path.section, paths);
    if (inserting) {
        // The old row moves down past every inserted row at or above its new place.
        int row = path.row;
        // Ascending order matters, as each step compares with the row already shifted. With 1 and
        // 3 inserted, old row 2 passes 1 and becomes 3, then passes 3 and becomes 4.
        for (int inserted : rows)
            if (inserted <= row)
                ++row;
        return IndexPath{path.section, row};
    }
    if (std::binary_search(rows.begin(), rows.end(), path.row))
        return std::nullopt;
    // The row moves up by the number of deleted rows above it: with 1 and 3 deleted, old row 4
    // becomes 2.
    int before = static_cast<int>(std::lower_bound(rows.begin(), rows.end(), path.row) - rows.begin());
    return IndexPath{path.section, path.row - before};
}

// The inverse of remap: takes a path in the new numbering back to the old one. When inserting, the
// path must not be an inserted row, since that had no old place. With 1 and 3 deleted, new row 2
// steps past both and gives old row 4.
IndexPath TableView::previousPath(IndexPath path, const std::vector<IndexPath>& paths, bool inserting) {
    std::vector<int> rows = rowsIn(path.section, paths);
    if (inserting) {
        int before = static_cast<int>(std::lower_bound(rows.begin(), rows.end(), path.row) - rows.begin());
        return {path.section, path.row - before};
    }
    int row = path.row;
    for (int deleted : rows)
        if (deleted <= row)
            ++row;
    return {path.section, row};
}

void TableView::insertRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    updateRows(paths, animation, true);
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    updateRows(paths, animation, false);
}

void TableView::updateRows(const std::vector<IndexPath>& paths, RowAnimation animation, bool inserting) {
    // Without a loaded layout there are no old rows to compare with or to animate from.
    if (!m_loaded || !m_dataSource) {
        reloadData();
        return;
    }
    auto keepAlive = shared_from_this();
    // The data source's counts must agree with the change; when they do not, the table shows
    // what the data source says now rather than rows that do not exist.
    int sections = std::max(m_dataSource->numberOfSections(*this), 0);
    // Only rows may change here; a different number of sections also ends in a reload.
    bool consistent = sections == static_cast<int>(m_sections.size());
    for (int section = 0; consistent && section < sections; ++section) {
        int old = m_sections[static_cast<std::size_t>(section)].rows;
        int changed = static_cast<int>(rowsIn(section, paths).size());
        int now = m_dataSource->numberOfRows(*this, section);
        // With 5 old rows and 2 distinct inserted paths the data source must now report 7, so it
        // has to change its model before it calls the table.
        consistent = now == (inserting ? old + changed : old - changed);
        // Inserted paths use the numbering after the change and deleted ones the numbering before
        // it, hence the different upper limits.
        for (int row : rowsIn(section, paths))
            consistent = consistent && row >= 0 && row < (inserting ? now : old);
    }
    // The loop above looks only at existing sections, so a path outside them would otherwise go
    // unnoticed.
    for (const auto& path : paths)
        consistent = consistent && path.section >= 0 && path.section < sections;
    if (!consistent) {
        foundation::log(inserting ? "table: inserted rows do not match the data source; reloading"
                                  : "table: deleted rows do not match the data source; reloading");
        reloadData();
        return;
    }

    // Copied before the layout is rebuilt: the entering cells below need the old row tops and
    // counts.
    auto oldSections = m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    std::vector<std::shared_ptr<TableViewCell>> gone;
    for (auto& [path, cell] : m_visible) {
        if (auto now = remap(path, paths, inserting))
            moved.emplace(*now, cell);
        else
            gone.push_back(cell);
    }
    m_visible = std::move(moved);
    // The selection follows its row to the new number, and is dropped when that row is deleted.
    if (m_selected)
        m_selected = remap(*m_selected, paths, inserting);
    if (m_confirmingRow) {
        m_confirmingRow = remap(*m_confirmingRow, paths, inserting);
        if (!m_confirmingRow)
            m_confirmingBySwipe = false;
    }
    // The press holds a path in the old numbering; without it, the end of that touch selects
    // nothing.
    m_pressed.reset();
    buildLayout();

    bool animated = animation != RowAnimation::None;
    double width = bounds().width();
    for (auto& cell : gone) {
        if (!animated) {
            recycle(cell);
            continue;
        }
        // The table owns a leaving cell until its animation ends, as it is no longer among the
        // visible ones.
        m_leaving.push_back(cell);
        std::weak_ptr<TableView> weakTable = std::static_pointer_cast<TableView>(shared_from_this());
        std::weak_ptr<TableViewCell> weakCell = cell;
        View::animate(
            rowAnimationDuration,
            [&] {
                cell->setAlpha(0);
                if (animation == RowAnimation::Left || animation == RowAnimation::Right)
                    cell->setFrame(
                        cell->frame().offsetBy(animation == RowAnimation::Left ? -width : width, 0));
            },
            [weakTable, weakCell](bool) {
                // The weak pointers keep a running animation from prolonging the life of the table
                // or the cell.
                auto table = weakTable.lock();
                auto leaving = weakCell.lock();
                if (!table || !leaving)
                    return;
                auto& list = table->m_leaving;
                auto found = std::find(list.begin(), list.end(), leaving);
                // A cell no longer in the list has been dealt with elsewhere and must not be
                // recycled a second time.
                if (found == list.end())
                    return;
                list.erase(found);
                table->recycle(leaving);
            });
    }
    auto placeAll = [&] {
        for (auto& [path, cell] : m_visible) {
            configureCellForTable(*cell, path);
            cell->setFrame(rowFrame(path));
        }
    };
    if (animated)
        View::animate(rowAnimationDuration, placeAll);
    else
        placeAll();
    // Deleting rows can leave the offset past the end of the shorter content. This comes before
    // tile(), which then fills the view for the new offset.
    if (contentOffset().y > maximumContentOffset().y)
        setContentOffset({contentOffset().x, maximumContentOffset().y}, animated);
    auto made = tile();
    if (!animated)
        return;
    // New cells come in: inserted rows by the animation, rows moved into view from where they
    // were.
    for (const auto& path : made) {
        TableViewCell* cell = cellForRow(path);
        if (!cell)
            continue;
        Rect target = cell->frame();
        std::vector<int> insertedRows = inserting ? rowsIn(path.section, paths) : std::vector<int>{};
        bool inserted = std::binary_search(insertedRows.begin(), insertedRows.end(), path.row);
        if (inserted) {
            cell->setAlpha(0);
            if (animation == RowAnimation::Left || animation == RowAnimation::Right)
                cell->setFrame(target.offsetBy(animation == RowAnimation::Left ? width : -width, 0));
        } else {
            // This row existed before the change, so it starts at its old top and slides to its
            // new one: after row 2 is deleted, new row 9 starts where row 10 was.
            IndexPath before = previousPath(path, paths, inserting);
            const auto& old = oldSections[static_cast<std::size_t>(before.section)];
            if (before.row >= old.rows)
                continue;
            cell->setFrame({target.x(), old.rowTop(before.row), target.width(), target.height()});
        }
        View::animate(rowAnimationDuration, [&] {
            cell->setAlpha(1);
            cell->setFrame(target);
        });
    }
}

// Editing ----------------------------------------------------------------------------------

void TableView::setEditing(bool editing, bool animated) {
    if (editing == m_editing)
        return;
    auto keepAlive = shared_from_this();
    m_editing = editing;
    if (!editing)
        showDeleteConfirmation(std::nullopt, animated);
    for (auto& [path, cell] : m_visible)
        cell->setEditing(editing, animated);
}

void TableView::showDeleteConfirmation(std::optional<IndexPath> path, bool animated) {
    if (path == m_confirmingRow)
        return;
    // Both values are copied because the members are overwritten before the delegate hears of the
    // old row. It is told last, when the table already holds its new state.
    std::optional<IndexPath> previous = m_confirmingRow;
    bool bySwipe = m_confirmingBySwipe;
    if (previous)
        if (auto* cell = cellForRow(*previous))
            cell->setShowsDeleteConfirmation(false, animated);
    m_confirmingRow = path;
    // Cleared for every new confirmation; rowTouchMoved sets it again after its call, so only a
    // swipe reports an end to the delegate.
    m_confirmingBySwipe = false;
    if (path)
        if (auto* cell = cellForRow(*path))
            cell->setShowsDeleteConfirmation(true, animated);
    if (previous && bySwipe && m_delegate)
        m_delegate->didEndEditingRow(*this, *previous);
}

void TableView::toggleDeleteConfirmation(TableViewCell& cell) {
    auto path = indexPathForCell(cell);
    if (!path)
        return;
    if (m_confirmingRow == path)
        showDeleteConfirmation(std::nullopt, true);
    else
        showDeleteConfirmation(path, true);
}

void TableView::commitDeletion(TableViewCell& cell) {
    auto path = indexPathForCell(cell);
    if (!path || !m_dataSource)
        return;
    auto keepAlive = shared_from_this();
    // Deleting the row can take the cell out of the table, yet it is still used after the data
    // source returns.
    auto keepCell = std::static_pointer_cast<TableViewCell>(cell.shared_from_this());
    bool bySwipe = m_confirmingBySwipe;
    // Reset before the data source is called, so that a deleteRows or setEditing made from there
    // finds no open confirmation and the delegate hears of the end once, from here.
    m_confirmingRow.reset();
    m_confirmingBySwipe = false;
    m_dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
    if (bySwipe && m_delegate)
        m_delegate->didEndEditingRow(*this, *path);
    // The data source may have kept the row (the deletion failed): its button goes.
    if (indexPathForCell(cell))
        cell.setShowsDeleteConfirmation(false, true);
}

// Touches on rows --------------------------------------------------------------------------

void TableView::rowTouchBegan(TableViewCell& cell, const Touch&) {
    auto path = indexPathForCell(cell);
    if (!path)
        return;
    auto keepAlive = shared_from_this();
    m_pressed = Pressed{std::static_pointer_cast<TableViewCell>(cell.shared_from_this()), *path};
    if (m_confirmingRow) {
        // A touch anywhere but on the delete button takes the button away, and does no more.
        m_pressed->swiped = true;
        showDeleteConfirmation(std::nullopt, true);
        return;
    }
    // While editing, a tap selects nothing, so the row does not light up either.
    if (!m_editing)
        cell.setHighlighted(true);
}

void TableView::rowTouchMoved(TableViewCell& cell, const Touch& touch) {
    if (!m_pressed || m_pressed->cell.lock().get() != &cell || m_pressed->swiped)
        return;
    Point start = touch.initialWindowLocation(), now = touch.windowLocation();
    double dx = now.x - start.x, dy = now.y - start.y;
    // A swipe is at least 20 sideways and more than twice as far as it is up or down: 30 across
    // with 10 down counts, 30 across with 15 down does not.
    if (!m_editing && std::abs(dx) >= 20 && std::abs(dx) > 2 * std::abs(dy) &&
        editingStyleFor(m_pressed->path) == TableViewCellEditingStyle::Delete) {
        auto keepAlive = shared_from_this();
        // Copied because the delegate may change rows in the next call, which clears m_pressed;
        // the path is checked again afterwards for the same reason.
        IndexPath path = m_pressed->path;
        m_pressed->swiped = true;
        cell.setHighlighted(false);
        if (m_delegate)
            m_delegate->willBeginEditingRow(*this, path);
        if (!validPath(path))
            return;
        showDeleteConfirmation(path, true);
        // Must follow showDeleteConfirmation, which clears this flag.
        m_confirmingBySwipe = true;
        return;
    }
    // A finger that wandered off the row, or far on it, was not tapping it.
    if (!cell.bounds().contains(touch.locationInView(&cell)) || std::hypot(dx, dy) > tapSlop) {
        // Stays set for the rest of the touch, so returning to the row does not make it a tap
        // again; it can still become a swipe.
        m_pressed->moved = true;
        cell.setHighlighted(false);
    }
}

void TableView::rowTouchEnded(TableViewCell& cell, const Touch& touch) {
    if (!m_pressed || m_pressed->cell.lock().get() != &cell)
        return;
    // Copied and cleared first, so that the delegate's calls below run with no press pending.
    Pressed pressed = *m_pressed;
    m_pressed.reset();
    cell.setHighlighted(false);
    if (pressed.swiped || pressed.moved || m_editing)
        return;
    auto keepAlive = shared_from_this();
    // The mark takes the tap only when no accessory view replaces it and the delegate answers;
    // otherwise the tap selects the row.
    if (cell.accessoryType() == TableViewCellAccessory::DisclosureIndicator && !cell.accessoryView() &&
        cell.m_accessoryMark && m_delegate && m_delegate->answersAccessoryButtonTapped()) {
        Point point = touch.locationInView(cell.m_accessoryMark.get());
        if (cell.m_accessoryMark->bounds().contains(point)) {
            m_delegate->accessoryButtonTapped(*this, pressed.path);
            return;
        }
    }
    userSelect(pressed.path);
}

void TableView::rowTouchCancelled(TableViewCell& cell) {
    cell.setHighlighted(false);
    if (m_pressed && m_pressed->cell.lock().get() == &cell)
        m_pressed.reset();
}

bool TableView::shouldTakeOverTouch(const Touch& touch) {
    if (m_pressed) {
        // A sideways move on a row is the row's (a swipe), not a scroll.
        Point start = touch.initialWindowLocation(), now = touch.windowLocation();
        // At 12 across and 8 down the row keeps the touch; at equal distances the scroll view
        // decides.
        if (m_pressed->swiped || std::abs(now.x - start.x) > std::abs(now.y - start.y))
            return false;
    }
    if (!ScrollView::shouldTakeOverTouch(touch))
        return false;
    // Once the touch scrolls, its later moves and its end find no press and are ignored by the row
    // handlers.
    m_pressed.reset();
    return true;
}

} // namespace ui
