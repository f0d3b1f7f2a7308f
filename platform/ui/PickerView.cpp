/*
 * Shows columns of rows as wheels side by side, each a scroll view that makes views for just the
 * rows in sight. Data is loaded late: a new data source or delegate clears m_loaded, and the next
 * layout or query reloads everything. A turn by the user ends in settle, which moves the wheel
 * onto a whole row and reports it through wheelSettled; the delegate hears of it if the selection
 * changed. Selections made in code set the row first and are not reported.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ui {
namespace {

constexpr double sideMargin = 10;
constexpr double wheelGap = 4;
constexpr double defaultHeight = 216;
const Color frameColor = Color::rgba(0.2, 0.22, 0.27);

// Over the wheels: their rounded look (shading towards the top and bottom edges) and the
// band that marks the selected rows.
class PickerOverlay : public View {
public:
    // The overlay covers the wheels, so it must let touches through to them.
    PickerOverlay() { setUserInteractionEnabled(false); }

    void setBand(const Rect& band) {
        // layoutWheels sets the band on every layout; an unchanged band needs no redraw.
        if (band == m_band)
            return;
        m_band = band;
        setNeedsDisplay();
    }

    void draw(GraphicsContext& context, const Rect&) override {
        Rect area = bounds();
        constexpr int steps = 24;
        // At height 216 a quarter is 54, capped to 48, so the 24 strips are 2 high. Their alpha
        // falls from 0.3 at the edge to 0.0125 at the innermost strip.
        double strip = std::min(area.height() / 4, 48.0) / steps;
        for (int step = 0; step < steps; ++step) {
            Color shade = Color::black().withAlpha(0.3 * (steps - step) / steps);
            context.fillRect({area.x(), area.y() + step * strip, area.width(), strip}, shade);
            context.fillRect({area.x(), area.maxY() - (step + 1) * strip, area.width(), strip}, shade);
        }
        context.fillRect(m_band, Color::rgba(0.55, 0.6, 0.85, 0.3));
        context.fillRect({m_band.x(), m_band.y(), m_band.width(), 1}, Color::rgba(0.4, 0.45, 0.6, 0.8));
        context.fillRect({m_band.x(), m_band.maxY() - 1, m_band.width(), 1},
                         Color::rgba(0.4, 0.45, 0.6, 0.8));
    }

private:
    Rect m_band;
};

} // namespace

// One wheel: a scroll view whose content is its rows, with room above the first and below the
// last so that each can stand in the middle. The content offset of row r is r row heights.
class PickerWheel : public ScrollView {
public:
    PickerWheel(PickerView& picker, int component) : m_picker(&picker), m_component(component) {
        setBackgroundColor(Color::whiteColor());
        setDecelerationRate(0.99);
    }

    // Called when the picker goes or replaces its wheels. From then on the wheel makes no rows and
    // reports nothing to the picker, even if something else keeps it alive.
    void detach() { m_picker = nullptr; }
    int component() const { return m_component; }
    int rows() const { return m_rows; }
    double rowHeight() const { return m_rowHeight; }
    int selected() const { return m_selected; }
    void setSelected(int row) { m_selected = row; }
    bool isTurnedByUser() const { return m_turnedByUser; }
    void setTurnedByUser(bool turned) { m_turnedByUser = turned; }

    // Room above the first row: with height 216 and rows of 44 it is 86, which puts the row at the
    // current offset in the middle. Rows higher than the wheel get none.
    double padding() const { return std::max((bounds().height() - m_rowHeight) / 2, 0.0); }
    double offsetFor(int row) const { return row * m_rowHeight; }
    // The nearest row: offset 70 with rows of 44 is 1.59, so row 2. Offsets past either end give
    // the first or last row, and an empty wheel gives -1.
    int rowAtOffset(double y) const {
        if (m_rows <= 0 || m_rowHeight <= 0)
            return -1;
        return std::clamp(static_cast<int>(std::lround(y / m_rowHeight)), 0, m_rows - 1);
    }
    View* viewForRow(int row) const {
        auto found = m_visible.find(row);
        return found == m_visible.end() ? nullptr : found->second.get();
    }

    // Asks for the rows again; the views go back for reuse.
    void reload(int rows, double rowHeight) {
        m_rows = std::max(rows, 0);
        // At least 1, since the row arithmetic divides by it.
        m_rowHeight = std::max(rowHeight, 1.0);
        for (auto& [row, view] : m_visible)
            giveBack(view);
        m_visible.clear();
        // Keeps the selection where it can: row 9 becomes row 4 when 5 rows are left. An empty
        // wheel has -1, which turns into row 0 once rows come back.
        m_selected = m_rows == 0 ? -1 : std::clamp(m_selected, 0, m_rows - 1);
        updateContentSize();
        setContentOffset({0, m_selected < 0 ? 0 : offsetFor(m_selected)});
        tile();
    }

    // Ten rows of 44 with padding 86 make 612. Less the height of 216 that leaves 396, exactly the
    // offset of row 9, so scrolling ends with the last row in the middle.
    void updateContentSize() { setContentSize({bounds().width(), m_rows * m_rowHeight + 2 * padding()}); }

    void setFrame(const Rect& frame) override {
        ScrollView::setFrame(frame);
        updateContentSize();
        // The padding depends on the height, so rows already shown have to move as well.
        for (auto& [row, view] : m_visible)
            view->setFrame(rowFrame(row));
        tile();
    }

    void setBounds(const Rect& bounds) override {
        ScrollView::setBounds(bounds);
        // tile reads the scroll position from the bounds, so rows come and go with each change of
        // them.
        tile();
    }

    void touchesBegan(const TouchSet& touches, const Event& event) override {
        // Marks the movement as the user's, so that the end of a scrolling animation leads to
        // settle. It lasts until the wheel rests or selectRow takes over.
        m_turnedByUser = true;
        ScrollView::touchesBegan(touches, event);
    }

    // A touch that did not drag is a tap: the tapped row turns to the middle.
    void touchesEnded(const TouchSet& touches, const Event& event) override {
        // Read before the base class handles the end of the touch, which may reset these states.
        bool tapped = isTracking() && !isDragging();
        ScrollView::touchesEnded(touches, event);
        if (!tapped || touches.empty() || m_rows <= 0)
            return;
        double y = touches.front()->locationInView(this).y - padding();
        // Rounds down, so a touch just above the first row gives -1 and is ignored; a plain cast
        // would make it row 0. With padding 86 and rows of 44, a touch at 200 is 114 into the
        // rows, which is row 2.
        int row = static_cast<int>(std::floor(y / m_rowHeight));
        if (row < 0 || row >= m_rows)
            return;
        // The row is in the middle already, so there is no scrolling whose end could call settle.
        if (offsetFor(row) == contentOffset().y) {
            settle();
            return;
        }
        setContentOffset({0, offsetFor(row)}, true);
    }

    // The wheel stopped moving by itself: it turns on to the nearest row and rests there.
    void settle() {
        int row = rowAtOffset(contentOffset().y);
        if (row < 0)
            return;
        // May take two passes: at offset 100 with rows of 44 the nearest row is 2 at 88, so the
        // wheel turns there, and the end of that animation calls settle again. Within half a point
        // it snaps and reports.
        if (std::abs(contentOffset().y - offsetFor(row)) >= 0.5) {
            setContentOffset({0, offsetFor(row)}, true);
            return;
        }
        setContentOffset({0, offsetFor(row)});
        // Cleared before the report, because the delegate may select another row from there.
        m_turnedByUser = false;
        if (m_picker)
            m_picker->wheelSettled(*this, row);
    }

private:
    Rect rowFrame(int row) const { return {0, padding() + row * m_rowHeight, bounds().width(), m_rowHeight}; }

    void giveBack(const std::shared_ptr<View>& view) {
        view->removeFromSuperview();
        m_reusable.push_back(view);
    }

    std::shared_ptr<View> makeRowView(int row) {
        PickerViewDelegate* delegate = m_picker ? m_picker->delegate() : nullptr;
        std::shared_ptr<View> reusing;
        // Takes a view that scrolled out of sight, if there is one, and offers it to the delegate
        // or fills it with a new title.
        if (!m_reusable.empty()) {
            reusing = std::move(m_reusable.back());
            m_reusable.pop_back();
        }
        if (delegate && delegate->answersViewForRow())
            return delegate->viewForRow(*m_picker, row, m_component, std::move(reusing));
        // The pool may hold views the delegate made earlier; one that is not a Label is dropped
        // and a new one made.
        auto label = std::dynamic_pointer_cast<Label>(reusing);
        if (!label) {
            label = std::make_shared<Label>();
            label->setFont(Font::boldSystemFont(20));
            label->setTextAlignment(TextAlignment::Center);
        }
        label->setText(delegate ? delegate->titleForRow(*m_picker, row, m_component) : std::string());
        return label;
    }

    void tile() {
        // Adding rows or asking the delegate can change the frame or bounds and come back here;
        // the flag stops that while m_visible is being changed.
        if (!m_picker || m_tiling)
            return;
        m_tiling = true;
        Rect visible = bounds();
        // At offset 88 with height 216, padding 86 and rows of 44, the rows in sight run from 0 to
        // 4 if there are that many. Without rows last is -1 and the loop below does nothing.
        int first = std::max(static_cast<int>(std::floor((visible.minY() - padding()) / m_rowHeight)), 0);
        int last =
            std::min(static_cast<int>(std::ceil((visible.maxY() - padding()) / m_rowHeight)), m_rows) - 1;
        // Rows out of sight go first, so their views can serve the rows coming in.
        for (auto each = m_visible.begin(); each != m_visible.end();) {
            if (each->first < first || each->first > last) {
                giveBack(each->second);
                each = m_visible.erase(each);
            } else {
                ++each;
            }
        }
        for (int row = first; row <= last; ++row) {
            if (m_visible.contains(row))
                continue;
            auto view = makeRowView(row);
            if (!view)
                continue;
            view->setFrame(rowFrame(row));
            addSubview(view);
            m_visible.emplace(row, std::move(view));
        }
        m_tiling = false;
    }

    PickerView* m_picker;
    int m_component;
    int m_rows = 0;
    double m_rowHeight = 44;
    int m_selected = 0;
    bool m_turnedByUser = false;
    bool m_tiling = false;
    std::map<int, std::shared_ptr<View>> m_visible;
    std::vector<std::shared_ptr<View>> m_reusable;
};

PickerView::PickerView() : PickerView(Rect(0, 0, 320, defaultHeight)) {}

PickerView::PickerView(const Rect& frame) : View(frame) {
    setBackgroundColor(frameColor);
    setClipsToBounds(true);
    m_selectionBand = std::make_shared<PickerOverlay>();
    addSubview(m_selectionBand);
}

PickerView::~PickerView() {
    // Wheels are shared and may outlive the picker they point to.
    for (auto& wheel : m_wheels)
        wheel->detach();
}

void PickerView::setDataSource(PickerViewDataSource* dataSource) {
    // The picker keeps a plain pointer and does not own the source. The reload waits, so setting
    // source and delegate one after the other loads once.
    m_dataSource = dataSource;
    m_loaded = false;
    setNeedsLayout();
}

void PickerView::setDelegate(PickerViewDelegate* delegate) {
    m_delegate = delegate;
    m_loaded = false;
    setNeedsLayout();
}

void PickerView::ensureLoaded() {
    if (!m_loaded)
        reloadAllComponents();
}

PickerWheel* PickerView::wheel(int component) const {
    if (component < 0 || component >= static_cast<int>(m_wheels.size()))
        return nullptr;
    return m_wheels[static_cast<std::size_t>(component)].get();
}

int PickerView::numberOfComponents() {
    ensureLoaded();
    return static_cast<int>(m_wheels.size());
}

int PickerView::numberOfRows(int component) {
    ensureLoaded();
    auto* each = wheel(component);
    return each ? each->rows() : 0;
}

Size PickerView::rowSize(int component) {
    ensureLoaded();
    auto* each = wheel(component);
    return each ? Size{each->bounds().width(), each->rowHeight()} : Size{};
}

void PickerView::reloadAllComponents() {
    // Set first: the data source may query the picker while it is asked, and the reloadComponent
    // calls below would otherwise start the whole reload again.
    m_loaded = true;
    int count = m_dataSource ? std::max(m_dataSource->numberOfComponents(*this), 0) : 0;
    // Selections carry over by position. With rows 2 and 5 selected and three wheels now, the
    // third starts at row 0; reload then fits them to the new row counts.
    std::vector<int> selected;
    for (auto& each : m_wheels)
        selected.push_back(each->selected());
    for (auto& each : m_wheels) {
        each->detach();
        each->removeFromSuperview();
    }
    m_wheels.clear();
    for (int component = 0; component < count; ++component) {
        auto each = std::make_shared<PickerWheel>(*this, component);
        each->setDelegate(this);
        if (static_cast<std::size_t>(component) < selected.size())
            each->setSelected(selected[static_cast<std::size_t>(component)]);
        insertSubviewBelow(each, *m_selectionBand);
        m_wheels.push_back(std::move(each));
    }
    // Wheels need their height before they load, as padding and row frames come from it.
    layoutWheels();
    for (int component = 0; component < count; ++component)
        reloadComponent(component);
}

void PickerView::reloadComponent(int component) {
    if (!m_loaded) {
        reloadAllComponents();
        return;
    }
    auto* each = wheel(component);
    if (!each || !m_dataSource)
        return;
    double height = m_delegate ? m_delegate->rowHeightForComponent(*this, component) : 44;
    each->reload(m_dataSource->numberOfRows(*this, component), height);
}

void PickerView::layoutWheels() {
    Rect inner = bounds().insetBy(sideMargin, 0);
    std::size_t count = m_wheels.size();
    if (count == 0) {
        static_cast<PickerOverlay&>(*m_selectionBand).setBand({});
        m_selectionBand->setFrame(bounds());
        return;
    }
    // Equal shares by default: at width 320 three wheels divide 300 less two gaps of 4, so each
    // gets 97.33.
    std::vector<double> widths(count, (inner.width() - wheelGap * double(count - 1)) / double(count));
    if (m_delegate && m_delegate->answersWidthForComponent())
        for (std::size_t component = 0; component < count; ++component)
            widths[component] =
                std::max(m_delegate->widthForComponent(*this, static_cast<int>(component)), 0.0);
    double total = wheelGap * double(count - 1);
    for (double width : widths)
        total += width;
    // Wheels of given widths stand together in the middle.
    double x = std::round(bounds().midX() - total / 2);
    double bandHeight = 0;
    for (std::size_t component = 0; component < count; ++component) {
        auto& each = *m_wheels[component];
        each.setFrame({x, 0, widths[component], bounds().height()});
        x += widths[component] + wheelGap;
        bandHeight = std::max(bandHeight, each.rowHeight());
    }
    m_selectionBand->setFrame(bounds());
    Rect first = m_wheels.front()->frame(), last = m_wheels.back()->frame();
    // The band is as high as the tallest row, centred like the rows, and reaches 2 past the outer
    // wheels on both sides.
    static_cast<PickerOverlay&>(*m_selectionBand)
        .setBand({first.x() - 2, std::round((bounds().height() - bandHeight) / 2),
                  last.maxX() - first.x() + 4, bandHeight});
}

int PickerView::selectedRow(int component) {
    ensureLoaded();
    auto* each = wheel(component);
    return each ? each->selected() : -1;
}

void PickerView::selectRow(int row, int component, bool animated) {
    ensureLoaded();
    auto* each = wheel(component);
    if (!each || each->rows() == 0)
        return;
    // Out-of-range rows go to the nearest end.
    row = std::clamp(row, 0, each->rows() - 1);
    each->setSelected(row);
    // Without this, the end of the animation would call settle for a turn the user did not make.
    each->setTurnedByUser(false);
    each->setContentOffset({0, each->offsetFor(row)}, animated);
}

View* PickerView::viewForRow(int row, int component) const {
    auto* each = wheel(component);
    return each ? each->viewForRow(row) : nullptr;
}

Rect PickerView::wheelFrame(int component) {
    ensureLoaded();
    auto* each = wheel(component);
    return each ? each->frame() : Rect{};
}

void PickerView::wheelSettled(PickerWheel& settled, int row) {
    if (row == settled.selected())
        return;
    // Stored before the delegate is told, so that selectedRow answers the new row from inside the
    // call.
    settled.setSelected(row);
    // The delegate may drop the last other reference to the picker; this one holds it until the
    // call returns. The picker must therefore be owned by a shared_ptr.
    auto keepAlive = shared_from_this();
    if (m_delegate)
        m_delegate->didSelectRow(*this, row, settled.component());
}

void PickerView::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
    // When the wheel still coasts, scrollViewDidEndDecelerating does this later. The cast relies
    // on the picker being the delegate of its own wheels alone.
    if (!willDecelerate)
        static_cast<PickerWheel&>(scrollView).settle();
}

void PickerView::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    static_cast<PickerWheel&>(scrollView).settle();
}

void PickerView::scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {
    auto& turned = static_cast<PickerWheel&>(scrollView);
    if (turned.isTurnedByUser())
        turned.settle();
}

Size PickerView::sizeThatFits(Size size) const {
    return {size.width > 0 ? size.width : 320, defaultHeight};
}

void PickerView::layoutSubviews() {
    ensureLoaded();
    // Needed after a load too: reloadAllComponents places the wheels before their row heights are
    // known, and the band takes its height from them.
    layoutWheels();
}

void PickerView::draw(GraphicsContext& context, const Rect&) {
    for (const auto& each : m_wheels)
        context.strokeRect(each->frame().insetBy(-1, -1), Color::black().withAlpha(0.6));
}

} // namespace ui
