#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCellTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

// A scrolling list of rows in sections, asked of a data source and shown through cells: only
// the rows on screen have cells, and cells that scroll away wait by reuse identifier to be
// handed out again (dequeueReusableCell). Plain tables show rows edge to edge with headers
// that stay at the top while their section scrolls; grouped tables show each section as a
// rounded group with its titles above and below. A tap selects a row (the delegate is
// told); a swipe across a row, or editing mode, offers deletion when the data source
// answers commitEditingStyle. insertRows and deleteRows take the data source's new counts
// at once and move the rows on screen to their places in an animation. The content loads
// at the first layout or reloadData(). Main thread only.
class TableView : public ScrollView {
public:
    std::string_view kind() const override { return "table"; }
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class RowAnimation { None, Fade, Left, Right };

    explicit TableView(Style style = Style::Plain);
    TableView(const Rect& frame, Style style);
    ~TableView() override;

    Style style() const { return m_style; }
    // For interface files, before the content loads.
    void setStyle(Style style);

    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color);
    // Behind the rows, filling the table and not scrolling; nullptr: the background colour
    // (white for a plain table, a pale blue-grey for a grouped one).
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    // The title of the button that confirms a deletion ("Delete"); the caller localises it.
    const std::string& deleteButtonTitle() const { return m_deleteButtonTitle; }
    void setDeleteButtonTitle(std::string title);

    // Asks the data source for everything again; cells go back for reuse and the selection
    // ends.
    void reloadData();
    int numberOfSections();
    int numberOfRows(int section);

    // A cell of the kind waiting for reuse, or nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // The cell showing a row, or nullptr when the row is off screen.
    TableViewCell* cellForRow(IndexPath path) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::vector<TableViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // Where a row, a section (with its header and footer), a header or a footer lies, in
    // content coordinates.
    Rect rectForRow(IndexPath path);
    Rect rectForSection(int section);
    Rect rectForHeader(int section);
    Rect rectForFooter(int section);
    // The header or footer view shown for a section while it is on screen, or nullptr.
    View* headerView(int section) const;
    View* footerView(int section) const;

    // Selection made by code: the delegate is not told.
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRow(IndexPath path, bool animated, ScrollPosition position = ScrollPosition::None);
    void deselectRow(IndexPath path, bool animated);
    void scrollToRow(IndexPath path, ScrollPosition position, bool animated);

    // The data source has inserted or deleted these rows already; the table takes its new
    // counts at once and moves what shows.
    void insertRows(const std::vector<IndexPath>& paths, RowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& paths, RowAnimation animation);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    // The row whose delete button shows, if any.
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return m_confirmingRow; }

    // How many cells exist for this table: on screen, leaving it, and waiting for reuse.
    std::size_t liveCellCount() const;

    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    void layoutSubviews() override;
    bool shouldTakeOverTouch(const Touch& touch) override;
    void configure(const InterfaceAttributes& attributes) override;

private:
    friend class TableViewCell;
    friend class HeadlessControls;

    struct SectionLayout {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        int rows = 0;
        double rowHeight = 0;        // every row's, when offsets is empty
        std::vector<double> offsets; // rows + 1 tops from the rows' start, when heights vary
        double rowsTop() const { return top + headerHeight; }
        double rowTop(int row) const;
        double rowHeightAt(int row) const;
        double rowsHeight() const { return rowTop(rows) - rowsTop(); }
        double bottom() const { return rowTop(rows) + footerHeight; }
        int rowAt(double y) const; // the row at content y (clamped to the section's rows)
    };
    struct Pressed {
        std::weak_ptr<TableViewCell> cell;
        IndexPath path;
        bool swiped = false;
        bool moved = false;
    };

    void ensureLoaded();
    void buildLayout();
    SectionLayout layoutSection(int section, double top);
    // Puts cells, headers and footers where the visible part of the content needs them;
    // returns the rows whose cells it made.
    std::vector<IndexPath> tile();
    void configureCellForTable(TableViewCell& cell, IndexPath path);
    void recycle(std::shared_ptr<TableViewCell> cell);
    void updateSupplementaryViews(const Rect& visible);
    std::shared_ptr<View> makeHeaderOrFooter(int section, bool header);
    Rect rowFrame(IndexPath path) const;
    double groupInset() const;
    bool validPath(IndexPath path) const;
    TableViewCellEditingStyle editingStyleFor(IndexPath path);
    void updateRows(const std::vector<IndexPath>& paths, RowAnimation animation, bool inserting);
    static std::optional<IndexPath> remap(IndexPath path, const std::vector<IndexPath>& paths,
                                          bool inserting);
    static IndexPath previousPath(IndexPath path, const std::vector<IndexPath>& paths, bool inserting);
    std::shared_ptr<TableViewCell> makeCell(IndexPath path);

    // Touches on rows, forwarded by the cells.
    void rowTouchBegan(TableViewCell& cell, const Touch& touch);
    void rowTouchMoved(TableViewCell& cell, const Touch& touch);
    void rowTouchEnded(TableViewCell& cell, const Touch& touch);
    void rowTouchCancelled(TableViewCell& cell);
    void userSelect(IndexPath path);
    // The delete control or the delete button of a cell was tapped.
    void toggleDeleteConfirmation(TableViewCell& cell);
    void commitDeletion(TableViewCell& cell);
    void showDeleteConfirmation(std::optional<IndexPath> path, bool animated);

    Style m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = 44;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    Color m_separatorColor;
    std::shared_ptr<View> m_backgroundView;
    std::string m_deleteButtonTitle = "Delete";

    bool m_loaded = false;
    std::vector<SectionLayout> m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visible;
    std::vector<std::shared_ptr<TableViewCell>> m_leaving;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusable;
    std::map<int, std::shared_ptr<View>> m_headers;
    std::map<int, std::shared_ptr<View>> m_footers;
    std::optional<IndexPath> m_selected;
    bool m_editing = false;
    std::optional<IndexPath> m_confirmingRow;
    bool m_confirmingBySwipe = false;
    std::optional<Pressed> m_pressed;
    bool m_tiling = false;
};

} // namespace ui
