/*
 * Lays out a table as stacked sections of header, rows and footer, and keeps cells just for the
 * rows that meet the visible bounds. Setters that change the geometry mark the layout stale; the
 * next layout pass or geometry query goes through ensureLoaded to reloadData, which asks the data
 * source and delegate again and rebuilds m_sections. Scrolling arrives as a change of bounds, and
 * tile then recycles cells that left and makes those that came in. The selected row is remembered
 * by the table, not by its cell, so it survives recycling.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/ui/InterfaceAttributes.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double groupedInset = 10;
// Space a grouped table leaves for a section without a title above or below it.
constexpr double groupedGap = 10;
// Also the height given to a delegate's header or footer view whose own frame has none.
constexpr double plainTitleHeight = 22;
constexpr double groupedHeaderTitleHeight = 45;
constexpr double groupedFooterTitleHeight = 40;
const Color groupedBackground = Color::rgba(0.84, 0.86, 0.9);
const Color groupedTitleColor = Color::rgba(0.3, 0.34, 0.42);

std::shared_ptr<View> titleView(const std::string& title, bool grouped, bool header, double width,
                                double height) {
    auto view = std::make_shared<View>(Rect(0, 0, width, height));
    view->setAutoresizingMask(FlexibleWidth);
    auto label = std::make_shared<Label>();
    label->setText(title);
    label->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (!grouped) {
        view->setBackgroundColor(Color::rgba(0.6, 0.64, 0.7, 0.95));
        label->setFrame({12, 0, std::max(width - 24, 0.0), height});
        label->setFont(Font::boldSystemFont(18));
        label->setTextColor(Color::whiteColor());
        label->setShadowColor(Color::white(0.3));
        label->setShadowOffset({0, 1});
    } else {
        label->setTextColor(groupedTitleColor);
        label->setShadowColor(Color::whiteColor());
        label->setShadowOffset({0, 1});
        if (header) {
            label->setFont(Font::boldSystemFont(17));
            // Placed from the bottom edge, so a taller header keeps its title close to the rows:
            // at height 45 the label runs from 9 to 39. A width of 320 leaves it 280 points,
            // starting at 20.
            label->setFrame(
                {groupedInset + 10, height - 36, std::max(width - 2 * (groupedInset + 10), 0.0), 30});
        } else {
            label->setFont(Font::systemFont(15));
            label->setTextAlignment(TextAlignment::Center);
            label->setFrame({groupedInset + 10, 6, std::max(width - 2 * (groupedInset + 10), 0.0), 24});
        }
    }
    view->addSubview(label);
    return view;
}

} // namespace

// Section geometry -------------------------------------------------------------------------

double TableView::SectionLayout::rowTop(int row) const {
    // Empty offsets mean that the rows share one height. Otherwise there are rows + 1 entries, the
    // last being the end of the last row, so rowTop(rows) is a valid question and gives the bottom
    // of the rows.
    if (offsets.empty())
        return rowsTop() + row * rowHeight;
    return rowsTop() + offsets[static_cast<std::size_t>(std::clamp(row, 0, rows))];
}

double TableView::SectionLayout::rowHeightAt(int row) const {
    return rowTop(row + 1) - rowTop(row);
}

int TableView::SectionLayout::rowAt(double y) const {
    if (rows <= 0)
        return 0;
    double within = y - rowsTop();
    // A row height of zero would divide by zero, so it answers row 0. Positions above or below the
    // rows clamp to the first or last row.
    if (offsets.empty())
        return rowHeight <= 0 ? 0 : std::clamp(static_cast<int>(std::floor(within / rowHeight)), 0, rows - 1);
    // Finds the first offset beyond the position and steps back one. With offsets 0, 40, 100 a
    // position of 40 stops at 100 and gives row 1, so a shared edge belongs to the lower row. With
    // 0, 40, 40, 90 it gives row 2, passing over the row without height.
    auto after = std::upper_bound(offsets.begin(), offsets.end(), within);
    return std::clamp(static_cast<int>(after - offsets.begin()) - 1, 0, rows - 1);
}

// Setup ------------------------------------------------------------------------------------

TableView::TableView(Style style) : m_style(style) {
    setStyle(style);
}

TableView::TableView(const Rect& frame, Style style) : ScrollView(frame), m_style(style) {
    setStyle(style);
}

TableView::~TableView() = default;

// Resets the background and separator colours to the style's own, so custom colours must be set
// after the style.
void TableView::setStyle(Style style) {
    m_style = style;
    setBackgroundColor(style == Style::Grouped ? groupedBackground : Color::whiteColor());
    m_separatorColor = style == Style::Grouped ? Color::white(0.67) : Color::white(0.88);
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    m_dataSource = dataSource;
    // The new source is not asked here; cells already shown stay until the reload that follows.
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    // The typed pointer serves the table's own questions, while the base class keeps its copy for
    // scroll events. Both must name the same object, or scroll events would go to a delegate that
    // the table has already dropped.
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    if (height == m_rowHeight)
        return;
    m_rowHeight = std::max(height, 0.0);
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    if (style == m_separatorStyle)
        return;
    m_separatorStyle = style;
    // Separators do not affect the geometry, so the cells on screen are restyled in place. Cells
    // waiting for reuse get the new look from makeCell.
    for (auto& [path, cell] : m_visible)
        configureCellForTable(*cell, path);
}

void TableView::setSeparatorColor(const Color& color) {
    if (color == m_separatorColor)
        return;
    m_separatorColor = color;
    for (auto& [path, cell] : m_visible)
        configureCellForTable(*cell, path);
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (view == m_backgroundView)
        return;
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        m_backgroundView->setFrame(bounds());
        // The background goes to the very back; tile counts on that when it inserts cells at index
        // 1.
        insertSubview(m_backgroundView, 0);
    }
}

void TableView::setDeleteButtonTitle(std::string title) {
    m_deleteButtonTitle = std::move(title);
    for (auto& [path, cell] : m_visible)
        cell->setDeleteButtonTitle(m_deleteButtonTitle);
}

// Loading ----------------------------------------------------------------------------------

void TableView::ensureLoaded() {
    if (!m_loaded)
        reloadData();
}

void TableView::reloadData() {
    // Callbacks to the data source or delegate may drop the last outside reference to the table,
    // so it holds itself until the reload is done. This needs a table owned by a shared_ptr, which
    // rules out a call from the constructor.
    auto keepAlive = shared_from_this();
    // Set before anything is asked: a data source that calls numberOfRows from its callback would
    // otherwise enter ensureLoaded again and start another reload.
    m_loaded = true;
    auto visible = std::move(m_visible);
    m_visible.clear();
    // The old cells go to the reuse pool first, so that tile below can be served with them instead
    // of new ones.
    for (auto& [path, cell] : visible)
        recycle(cell);
    for (auto* views : {&m_headers, &m_footers}) {
        for (auto& [section, view] : *views)
            view->removeFromSuperview();
        views->clear();
    }
    // Paths may name different rows after a reload, so selection and delete confirmation are
    // dropped. The delegate is not told of the lost selection.
    m_selected.reset();
    m_confirmingRow.reset();
    m_confirmingBySwipe = false;
    m_pressed.reset();
    buildLayout();
    Point maximum = maximumContentOffset();
    // Content that became shorter could leave the view scrolled beyond its end. The offset is
    // pulled back to the new maximum, but a smaller offset is left as it is.
    if (contentOffset().y > maximum.y)
        setContentOffset({contentOffset().x, maximum.y});
    tile();
}

// Stacks the sections so that each starts where the one before ends, and the last bottom becomes
// the content height. No data source, or a negative count, gives an empty table.
void TableView::buildLayout() {
    m_sections.clear();
    int count = m_dataSource ? std::max(m_dataSource->numberOfSections(*this), 0) : 0;
    double top = 0;
    for (int section = 0; section < count; ++section) {
        m_sections.push_back(layoutSection(section, top));
        top = m_sections.back().bottom();
    }
    setContentSize({bounds().width(), top});
}

// Measures one section without making its cells. It needs a data source, which buildLayout ensures
// by calling it just for sections the source reported.
TableView::SectionLayout TableView::layoutSection(int section, double top) {
    SectionLayout layout;
    layout.top = top;
    layout.rows = std::max(m_dataSource->numberOfRows(*this, section), 0);
    bool grouped = m_style == Style::Grouped;
    // The first answer wins: an explicit height from the delegate, then the height of the
    // delegate's view, then a height chosen by title. A view fetched here serves for measuring and
    // is let go; makeHeaderOrFooter asks for one again when the place comes into view.
    auto height = [&](bool header) {
        if (m_delegate &&
            (header ? m_delegate->answersHeightForHeader() : m_delegate->answersHeightForFooter()))
            return std::max(header ? m_delegate->heightForHeader(*this, section)
                                   : m_delegate->heightForFooter(*this, section),
                            0.0);
        if (m_delegate) {
            auto view = header ? m_delegate->viewForHeader(*this, section)
                               : m_delegate->viewForFooter(*this, section);
            if (view)
                return view->frame().height() > 0 ? view->frame().height() : plainTitleHeight;
        }
        bool titled = !(header ? m_dataSource->titleForHeader(*this, section)
                               : m_dataSource->titleForFooter(*this, section))
                           .empty();
        if (!grouped)
            return titled ? plainTitleHeight : 0.0;
        if (!titled)
            return groupedGap;
        return header ? groupedHeaderTitleHeight : groupedFooterTitleHeight;
    };
    layout.headerHeight = height(true);
    layout.footerHeight = height(false);
    layout.rowHeight = m_rowHeight;
    // Running sums turn row heights of 40 and 60 into offsets 0, 40, 100. Each row's height is
    // asked at load time, so heightForRow should be cheap in a long table. Negative heights count
    // as zero, which keeps the offsets ascending as the search in rowAt requires.
    if (m_delegate && m_delegate->answersHeightForRow()) {
        layout.offsets.reserve(static_cast<std::size_t>(layout.rows) + 1);
        double offset = 0;
        layout.offsets.push_back(0);
        for (int row = 0; row < layout.rows; ++row) {
            offset += std::max(m_delegate->heightForRow(*this, {section, row}), 0.0);
            layout.offsets.push_back(offset);
        }
    }
    return layout;
}

int TableView::numberOfSections() {
    ensureLoaded();
    return static_cast<int>(m_sections.size());
}

int TableView::numberOfRows(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return 0;
    return m_sections[static_cast<std::size_t>(section)].rows;
}

// Checks against the layout from the last load, not against the data source's present counts.
bool TableView::validPath(IndexPath path) const {
    return path.section >= 0 && path.section < static_cast<int>(m_sections.size()) && path.row >= 0 &&
           path.row < m_sections[static_cast<std::size_t>(path.section)].rows;
}

// Geometry ---------------------------------------------------------------------------------

double TableView::groupInset() const {
    return m_style == Style::Grouped ? groupedInset : 0;
}

// The path must be valid, as m_sections is indexed unchecked. In a grouped table 320 points wide,
// a row starts at 10 and is 300 wide.
Rect TableView::rowFrame(IndexPath path) const {
    const auto& section = m_sections[static_cast<std::size_t>(path.section)];
    double inset = groupInset();
    return {inset, section.rowTop(path.row), std::max(bounds().width() - 2 * inset, 0.0),
            section.rowHeightAt(path.row)};
}

Rect TableView::rectForRow(IndexPath path) {
    ensureLoaded();
    return validPath(path) ? rowFrame(path) : Rect{};
}

Rect TableView::rectForSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    const auto& layout = m_sections[static_cast<std::size_t>(section)];
    return {0, layout.top, bounds().width(), layout.bottom() - layout.top};
}

// Gives the header's resting place in the content, even while a plain table shows that header
// pinned further down. A section number out of range comes back from rectForSection as an empty
// rectangle and is caught here.
Rect TableView::rectForHeader(int section) {
    Rect whole = rectForSection(section);
    if (whole.isEmpty())
        return {};
    return {0, whole.y(), whole.width(), m_sections[static_cast<std::size_t>(section)].headerHeight};
}

Rect TableView::rectForFooter(int section) {
    Rect whole = rectForSection(section);
    if (whole.isEmpty())
        return {};
    double height = m_sections[static_cast<std::size_t>(section)].footerHeight;
    return {0, whole.maxY() - height, whole.width(), height};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureLoaded();
    for (int section = 0; section < static_cast<int>(m_sections.size()); ++section) {
        const auto& layout = m_sections[static_cast<std::size_t>(section)];
        // Headers, footers and the space between sections fall outside the rows and so match
        // nothing.
        if (layout.rows == 0 || point.y < layout.rowsTop() || point.y >= layout.rowTop(layout.rows))
            continue;
        IndexPath path{section, layout.rowAt(point.y)};
        // The vertical position already picked the row; this test rejects the side margins of a
        // grouped table. No other section can hold the point, so the search ends either way.
        if (rowFrame(path).contains(point))
            return path;
        return std::nullopt;
    }
    return std::nullopt;
}

// Finds cells on screen; a row scrolled out of view gives null even though the path is valid.
TableViewCell* TableView::cellForRow(IndexPath path) const {
    auto found = m_visible.find(path);
    return found == m_visible.end() ? nullptr : found->second.get();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, each] : m_visible)
        if (each.get() == &cell)
            return path;
    return std::nullopt;
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> cells;
    for (const auto& [path, cell] : m_visible)
        cells.push_back(cell.get());
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : m_visible)
        paths.push_back(path);
    return paths;
}

View* TableView::headerView(int section) const {
    auto found = m_headers.find(section);
    return found == m_headers.end() ? nullptr : found->second.get();
}

View* TableView::footerView(int section) const {
    auto found = m_footers.find(section);
    return found == m_footers.end() ? nullptr : found->second.get();
}

// Counts the cells the table itself still holds, including those waiting for reuse. Cells without
// a reuse identifier leave the count once recycled.
std::size_t TableView::liveCellCount() const {
    std::size_t count = m_visible.size() + m_leaving.size();
    for (const auto& [identifier, cells] : m_reusable)
        count += cells.size();
    return count;
}

// Cells ------------------------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    // Null tells the data source to make a cell itself. Otherwise the most recently recycled cell
    // leaves the pool, so it cannot be handed out twice.
    auto found = m_reusable.find(identifier);
    if (found == m_reusable.end() || found->second.empty())
        return nullptr;
    auto cell = std::move(found->second.back());
    found->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(std::shared_ptr<TableViewCell> cell) {
    cell->removeFromSuperview();
    // Without an identifier no later request could find the cell, so the table lets go of it.
    if (cell->reuseIdentifier().empty())
        return;
    m_reusable[cell->reuseIdentifier()].push_back(std::move(cell));
}

// The data source decides first: if it does not commit edits, or refuses this row, the delegate is
// not asked. An editable row without a delegate gets Delete.
TableViewCellEditingStyle TableView::editingStyleFor(IndexPath path) {
    if (!m_dataSource || !m_dataSource->answersCommitEditingStyle() || !m_dataSource->canEditRow(*this, path))
        return TableViewCellEditingStyle::None;
    return m_delegate ? m_delegate->editingStyleForRow(*this, path) : TableViewCellEditingStyle::Delete;
}

void TableView::configureCellForTable(TableViewCell& cell, IndexPath path) {
    const auto& section = m_sections[static_cast<std::size_t>(path.section)];
    using Position = TableViewCell::GroupPosition;
    // The single row case comes first, because row 0 of a one row section would also pass as the
    // top.
    Position position = section.rows == 1              ? Position::Single
                        : path.row == 0                ? Position::Top
                        : path.row == section.rows - 1 ? Position::Bottom
                                                       : Position::Middle;
    std::optional<Color> separator;
    if (m_separatorStyle == SeparatorStyle::SingleLine)
        separator = m_separatorColor;
    cell.setTableLook(m_style == Style::Grouped, position, separator);
    cell.setDeleteButtonTitle(m_deleteButtonTitle);
}

std::shared_ptr<TableViewCell> TableView::makeCell(IndexPath path) {
    // tile calls this after checking that there is a data source. The cell may have served another
    // row before.
    auto cell = m_dataSource->cellForRow(*this, path);
    ORVELLE_CHECK(cell,
                  "Answer a cell (dequeued or new) from TableViewDataSource::cellForRow for every row.");
    configureCellForTable(*cell, path);
    // Editing, confirmation and selection are written from the table's state whether true or
    // false, which clears what a reused cell brought along. An empty optional equals no path, so
    // without a selection the cell is set unselected. Nothing animates, since the cell is just
    // appearing.
    cell->setEditingStyle(editingStyleFor(path));
    cell->setEditing(m_editing, false);
    cell->setShowsDeleteConfirmation(m_confirmingRow == path, false);
    cell->setSelected(m_selected == path, false);
    return cell;
}

// Matches the cells to the visible bounds and returns the paths of rows that got a new cell.
std::vector<IndexPath> TableView::tile() {
    std::vector<IndexPath> made;
    // Setting frames and asking the data source can lead back here through layout or setBounds;
    // the flag turns such nested calls into no-ops while m_visible is being changed.
    if (!m_loaded || m_tiling || !m_dataSource)
        return made;
    m_tiling = true;
    Rect visible = bounds();
    if (m_backgroundView)
        m_backgroundView->setFrame(visible);
    std::vector<IndexPath> wanted;
    for (int section = 0; section < static_cast<int>(m_sections.size()); ++section) {
        const auto& layout = m_sections[static_cast<std::size_t>(section)];
        // Sections are ordered from top to bottom, so those above the view are skipped and the
        // first one below it ends the loop.
        if (layout.bottom() <= visible.minY())
            continue;
        if (layout.top >= visible.maxY())
            break;
        if (layout.rows == 0)
            continue;
        // Starts at the row under the top edge rather than at row 0, so the cost follows the rows
        // on screen. With rows of 44 starting at 0 and bounds from 100 to 300, it takes rows 2 (88
        // to 132) to 6 (264 to 308) and stops at row 7, whose top is 308.
        for (int row = layout.rowAt(visible.minY()); row < layout.rows; ++row) {
            double top = layout.rowTop(row);
            if (top >= visible.maxY())
                break;
            if (top + layout.rowHeightAt(row) > visible.minY())
                wanted.push_back({section, row});
        }
    }
    // What scrolled away goes back for reuse before the data source is asked for new rows.
    for (auto each = m_visible.begin(); each != m_visible.end();) {
        // The binary search relies on wanted being sorted, which holds because the loops above add
        // paths by section and then by row.
        if (!std::binary_search(wanted.begin(), wanted.end(), each->first)) {
            recycle(each->second);
            each = m_visible.erase(each);
        } else {
            ++each;
        }
    }
    // Cells go in just above the background view if there is one, else at the very back.
    std::size_t firstCell = m_backgroundView && m_backgroundView->superview() == this ? 1 : 0;
    for (const auto& path : wanted) {
        auto found = m_visible.find(path);
        if (found != m_visible.end()) {
            // A row that stays keeps its cell and its state; just the frame is renewed, as the
            // width may have changed.
            found->second->setFrame(rowFrame(path));
            continue;
        }
        auto cell = makeCell(path);
        cell->setFrame(rowFrame(path));
        insertSubview(cell, firstCell);
        m_visible.emplace(path, std::move(cell));
        made.push_back(path);
    }
    updateSupplementaryViews(visible);
    m_tiling = false;
    return made;
}

// Prefers the delegate's view to a title. Null is a normal result: the gap of an untitled grouped
// section has a height but nothing to show.
std::shared_ptr<View> TableView::makeHeaderOrFooter(int section, bool header) {
    if (m_delegate) {
        auto view =
            header ? m_delegate->viewForHeader(*this, section) : m_delegate->viewForFooter(*this, section);
        if (view)
            return view;
    }
    std::string title =
        header ? m_dataSource->titleForHeader(*this, section) : m_dataSource->titleForFooter(*this, section);
    if (title.empty())
        return nullptr;
    const auto& layout = m_sections[static_cast<std::size_t>(section)];
    return titleView(title, m_style == Style::Grouped, header, bounds().width(),
                     header ? layout.headerHeight : layout.footerHeight);
}

void TableView::updateSupplementaryViews(const Rect& visible) {
    bool plain = m_style == Style::Plain;
    for (int section = 0; section < static_cast<int>(m_sections.size()); ++section) {
        const auto& layout = m_sections[static_cast<std::size_t>(section)];
        for (bool header : {true, false}) {
            auto& views = header ? m_headers : m_footers;
            double height = header ? layout.headerHeight : layout.footerHeight;
            // For a section from 0 to 200 with a 22 point header, a view scrolled to 150 puts the
            // plain header at 150. Scrolled to 190 it stays at 178, the last place where it still
            // fits in its section.
            double y = header ? layout.top : layout.bottom() - height;
            // A plain table's header stays at the top while its section shows, pushed up by
            // the next one.
            if (plain && header)
                y = std::min(std::max(layout.top, visible.minY()), layout.bottom() - height);
            Rect place{0, y, bounds().width(), height};
            auto found = views.find(section);
            // A view that left the screen is dropped, not pooled, and will be made again when its
            // place returns.
            if (height <= 0 || !place.intersects(visible)) {
                if (found != views.end()) {
                    found->second->removeFromSuperview();
                    views.erase(found);
                }
                continue;
            }
            if (found == views.end()) {
                auto view = makeHeaderOrFooter(section, header);
                if (!view)
                    continue;
                found = views.emplace(section, std::move(view)).first;
            }
            // Cells go in below everything else, so headers and footers stay above them.
            found->second->setFrame(place);
            // Adding is limited to views not yet in the table, so a scroll step does not reorder
            // the ones already there.
            if (found->second->superview() != this)
                addSubview(found->second);
        }
    }
}

void TableView::setFrame(const Rect& frame) {
    // The old width is read before the base class changes the bounds. A new width updates the
    // content width, while the row heights from the last load are kept.
    double width = bounds().width();
    ScrollView::setFrame(frame);
    if (m_loaded && bounds().width() != width)
        setContentSize({bounds().width(), contentSize().height});
    tile();
}

// The content offset is the origin of the bounds, so this is where a scroll step brings new rows
// in.
void TableView::setBounds(const Rect& bounds) {
    ScrollView::setBounds(bounds);
    tile();
}

void TableView::layoutSubviews() {
    // Setters that marked the table stale also asked for layout, so their pending reload happens
    // here at the latest.
    ensureLoaded();
    if (contentSize().width != bounds().width())
        setContentSize({bounds().width(), contentSize().height});
    tile();
}

// Selection and scrolling ------------------------------------------------------------------

void TableView::selectRow(IndexPath path, bool animated, ScrollPosition position) {
    ensureLoaded();
    if (!validPath(path))
        return;
    if (m_selected && *m_selected != path)
        if (auto* previous = cellForRow(*m_selected))
            previous->setSelected(false, animated);
    m_selected = path;
    // A row off screen has no cell to change; makeCell marks it as selected when it scrolls in.
    if (auto* cell = cellForRow(path))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRow(path, position, animated);
}

void TableView::deselectRow(IndexPath path, bool animated) {
    if (m_selected != path)
        return;
    m_selected.reset();
    if (auto* cell = cellForRow(path))
        cell->setSelected(false, animated);
}

void TableView::scrollToRow(IndexPath path, ScrollPosition position, bool animated) {
    ensureLoaded();
    if (!validPath(path))
        return;
    Rect row = rowFrame(path);
    double height = bounds().height(), current = contentOffset().y, y = current;
    switch (position) {
    case ScrollPosition::Top:
        y = row.y();
        break;
    case ScrollPosition::Middle:
        y = row.midY() - height / 2;
        break;
    case ScrollPosition::Bottom:
        y = row.maxY() - height;
        break;
    // Moves by the least that shows the row, and not at all if it is in view. At offset 100 with a
    // height of 400, a row from 480 to 524 scrolls to 124.
    case ScrollPosition::None:
        if (row.y() < current)
            y = row.y();
        else if (row.maxY() > current + height)
            y = row.maxY() - height;
        break;
    }
    // Rows near either end cannot reach the asked position, so the offset stops at the content's
    // edge.
    y = std::clamp(y, 0.0, maximumContentOffset().y);
    if (y != current)
        setContentOffset({contentOffset().x, y}, animated);
}

// Selects with reports to the delegate, first for the row losing the selection and then for the
// new one. Choosing the row already selected skips the first report but still sends the second.
void TableView::userSelect(IndexPath path) {
    auto keepAlive = shared_from_this();
    if (m_selected && *m_selected != path) {
        // Copied because deselectRow clears m_selected, and the delegate must still be told which
        // row it was.
        IndexPath previous = *m_selected;
        deselectRow(previous, false);
        if (m_delegate)
            m_delegate->didDeselectRow(*this, previous);
        // didDeselectRow may have reloaded the table with fewer rows, so the path is checked again
        // before it is stored.
        if (!validPath(path))
            return;
    }
    m_selected = path;
    if (auto* cell = cellForRow(path))
        cell->setSelected(true, false);
    if (m_delegate)
        m_delegate->didSelectRow(*this, path);
}

void TableView::configure(const InterfaceAttributes& attributes) {
    ScrollView::configure(attributes);
    // The style is applied before separatorColor, because setStyle would overwrite that colour. An
    // unknown word is reported through fail with the accepted ones.
    if (auto style = attributes.string("style")) {
        if (*style == "plain" || *style == "grouped")
            setStyle(*style == "grouped" ? Style::Grouped : Style::Plain);
        else
            attributes.fail("style", "plain or grouped");
    }
    if (auto height = attributes.number("rowHeight"))
        setRowHeight(*height);
    if (auto style = attributes.string("separatorStyle")) {
        if (*style == "none" || *style == "singleLine")
            setSeparatorStyle(*style == "none" ? SeparatorStyle::None : SeparatorStyle::SingleLine);
        else
            attributes.fail("separatorStyle", "none or singleLine");
    }
    if (auto color = attributes.color("separatorColor"))
        setSeparatorColor(*color);
}

} // namespace ui
