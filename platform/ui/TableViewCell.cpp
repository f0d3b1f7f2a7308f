/*
 * Builds and arranges one row of a table: its text and image, accessory, backgrounds, selection
 * look and editing parts. Setters store a value and then bring the views in line through shared
 * steps: updateSelectionLook for selection, updateEditingParts for the delete control and button,
 * layoutSubviews for positions. Those steps read the fields, so a field has to be set before the
 * step runs. The cell decides nothing about selection or deletion itself: touches and delete taps
 * go to the table that is its direct superview, and the table calls back with the new state. Work
 * that adds delete parts or fades a selection out uses shared_from_this, so the cell must be held
 * by a shared_ptr by then.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceAttributes.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

// The gap before the image, between image and text, after the text, and between an accessory view
// and the space to its right.
constexpr double margin = 10;
constexpr double accessoryMarkWidth = 30;
// How far the content moves right while the delete control is there. The control is 30 wide and
// centred at 38 / 2 + 2 = 21, so it covers x 6 to 36 and stays clear of the content.
constexpr double deleteControlWidth = 38;
constexpr double groupRadius = 8;
constexpr double fadeDuration = 0.3;
const Color groupBorderColor = Color::white(0.67);
const Color blueSelection = Color::rgba(0.02, 0.45, 0.93);
const Color graySelection = Color::white(0.6);
const Color deleteRed = Color::rgba(0.8, 0.1, 0.1);

// The white rows and rounded groups of a table, or the selection colour, drawn in the shape
// the cell's place in its group asks for.
class CellBackdrop : public View {
public:
    CellBackdrop(const Color& fill, bool grouped, TableViewCell::GroupPosition position,
                 std::optional<Color> separator)
        : m_fill(fill), m_grouped(grouped), m_position(position), m_separator(separator) {
        setUserInteractionEnabled(false);
    }

    // Redraws only when something differs, so the table can pass the same look again at little
    // cost. The fill is not part of the look: a new colour needs a new backdrop.
    void setLook(bool grouped, TableViewCell::GroupPosition position, std::optional<Color> separator) {
        if (grouped == m_grouped && position == m_position && separator == m_separator)
            return;
        m_grouped = grouped;
        m_position = position;
        m_separator = separator;
        setNeedsDisplay();
    }

    void draw(GraphicsContext& context, const Rect&) override {
        Rect area = bounds();
        // A plain row is a bare rectangle. Position and separator play no part here, because the
        // cell draws the plain separator itself.
        if (!m_grouped) {
            context.fillRect(area, m_fill);
            return;
        }
        using Position = TableViewCell::GroupPosition;
        bool roundTop = m_position == Position::Single || m_position == Position::Top;
        bool roundBottom = m_position == Position::Single || m_position == Position::Bottom;
        // A shape rounded at both ends, reaching past the edges that stay square: clipped to
        // the bounds, only the rounded ends remain.
        double extend = groupRadius + 1;
        // A middle row of height 44 gets a shape from y -9 to 53. The corners curve within 8 of
        // each end, so they fall wholly outside the clip and the sides run straight through the
        // row. A top row spans 0 to 53 and keeps its upper corners.
        Rect outer{area.x(), area.y() - (roundTop ? 0 : extend), area.width(),
                   area.height() + (roundTop ? 0 : extend) + (roundBottom ? 0 : extend)};
        context.save();
        context.clipToRect(area);
        context.fillRoundedRect(outer, groupRadius, groupBorderColor);
        // The border is what remains of the first fill around this smaller one: 1 wide at the
        // sides, and at top or bottom only where the group ends, so neighbouring rows show no
        // border between them. The radius shrinks by the same 1 to keep the ring even round the
        // corners.
        Rect inner = outer.inset({roundTop ? 1.0 : 0.0, 1, roundBottom ? 1.0 : 0.0, 1});
        context.fillRoundedRect(inner, groupRadius - 1, m_fill);
        // The group's last row has its border at the bottom instead of a separator. The line is 1
        // short at each side so that it does not cross the side borders.
        if (!roundBottom && m_separator)
            context.fillRect({area.x() + 1, area.maxY() - 1, area.width() - 2, 1}, *m_separator);
        context.restore();
    }

private:
    // Set once at construction; setSelectionStyle therefore drops the default selection backdrop
    // rather than recolouring it.
    Color m_fill;
    bool m_grouped;
    TableViewCell::GroupPosition m_position;
    // With no colour no line is drawn; the selection backdrops are made that way.
    std::optional<Color> m_separator;
};

// The checkmark or the disclosure chevron.
class AccessoryMark : public View {
public:
    explicit AccessoryMark(TableViewCellAccessory type) : m_type(type) { setUserInteractionEnabled(false); }

    void setType(TableViewCellAccessory type) {
        if (type == m_type)
            return;
        m_type = type;
        setNeedsDisplay();
    }
    void setHighlighted(bool highlighted) {
        if (highlighted == m_highlighted)
            return;
        m_highlighted = highlighted;
        setNeedsDisplay();
    }

    // Strokes are placed from the centre, so the mark keeps its size whatever the row's height. In
    // a 30 by 44 area the centre is (15, 22): the checkmark runs (8, 22), (13, 28), (23, 14) and
    // the chevron (12, 16), (18, 22), (12, 28). Other types draw nothing.
    void draw(GraphicsContext& context, const Rect&) override {
        Point middle = bounds().center();
        if (m_type == TableViewCellAccessory::Checkmark) {
            Color color = m_highlighted ? Color::whiteColor() : Color::rgba(0.2, 0.31, 0.52);
            context.drawLine({middle.x - 7, middle.y}, {middle.x - 2, middle.y + 6}, color, 3);
            context.drawLine({middle.x - 2, middle.y + 6}, {middle.x + 8, middle.y - 8}, color, 3);
        } else if (m_type == TableViewCellAccessory::DisclosureIndicator) {
            Color color = m_highlighted ? Color::whiteColor() : Color::white(0.5);
            context.drawLine({middle.x - 3, middle.y - 6}, {middle.x + 3, middle.y}, color, 2.5);
            context.drawLine({middle.x + 3, middle.y}, {middle.x - 3, middle.y + 6}, color, 2.5);
        }
    }

private:
    TableViewCellAccessory m_type;
    bool m_highlighted = false;
};

// The round red control at the left of a deletable row in editing mode; its bar turns
// upright while the row's delete button shows.
class DeleteControl : public Control {
public:
    DeleteControl() : Control(Rect(0, 0, 30, 30)) {}

    void draw(GraphicsContext& context, const Rect&) override {
        // The 30 by 30 control leaves 4 free on each side, giving a white disc 22 across; the red
        // one inside is 19 across, so a white ring 1.5 wide shows around it.
        Rect circle = bounds().insetBy(4, 4);
        context.fillEllipse(circle, Color::whiteColor());
        context.fillEllipse(circle.insetBy(1.5, 1.5),
                            isHighlighted() ? Color::rgba(0.6, 0.05, 0.05) : deleteRed);
        Point middle = circle.center();
        // Drawn lying down in both states. setShowsDeleteConfirmation turns the whole control,
        // which is what makes the bar stand up, so no redraw is needed for it.
        context.fillRect({middle.x - 6, middle.y - 1.5, 12, 3}, Color::whiteColor());
    }
};

// The red "Delete" button of a row.
class DeleteButton : public Button {
public:
    DeleteButton() {
        titleLabel().setFont(Font::boldSystemFont(15));
        setTitleColor(Color::whiteColor());
    }

    void draw(GraphicsContext& context, const Rect&) override {
        // The dark fill shows as an outline 1 wide around the red one drawn over it.
        context.fillRoundedRect(bounds(), 6, Color::rgba(0.55, 0.05, 0.05));
        context.fillRoundedRect(bounds().insetBy(1, 1), 5,
                                isHighlighted() ? Color::rgba(0.6, 0.05, 0.05) : deleteRed);
    }
};

// Visits the views below the given one, each parent before its children, but not the given view
// itself. It walks the subview lists as it goes, so the callback should change how views look and
// not add or remove any.
template <typename Each>
void forEachDescendant(View& view, const Each& each) {
    for (auto& subview : view.subviews()) {
        each(*subview);
        forEachDescendant(*subview, each);
    }
}

} // namespace

// The size is a starting value until the table sets a frame. Image and labels go into the content
// view, not the cell, so that layoutSubviews can move and narrow them together when an accessory
// or a delete part needs room.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), m_style(style), m_reuseIdentifier(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    setAutoresizingMask(FlexibleWidth);
    m_contentView = std::make_shared<View>(bounds());
    m_imageView = std::make_shared<ImageView>();
    m_textLabel = std::make_shared<Label>();
    m_textLabel->setFont(Font::boldSystemFont(style == TableViewCellStyle::Subtitle ? 18 : 20));
    m_textLabel->setHighlightedTextColor(Color::whiteColor());
    m_detailTextLabel = std::make_shared<Label>();
    m_detailTextLabel->setFont(Font::systemFont(14));
    m_detailTextLabel->setTextColor(Color::white(0.5));
    m_detailTextLabel->setHighlightedTextColor(Color::whiteColor());
    m_detailTextLabel->setHidden(style == TableViewCellStyle::Default);
    if (style == TableViewCellStyle::Value1)
        m_detailTextLabel->setTextAlignment(TextAlignment::Right);
    m_contentView->addSubview(m_imageView);
    m_contentView->addSubview(m_textLabel);
    m_contentView->addSubview(m_detailTextLabel);
    addSubview(m_contentView);
}

TableViewCell::~TableViewCell() = default;

// The detail label is hidden rather than emptied, so text given to it under the Default style
// appears once the style changes to one that shows it.
void TableViewCell::setStyle(TableViewCellStyle style) {
    if (style == m_style)
        return;
    m_style = style;
    m_detailTextLabel->setHidden(style == TableViewCellStyle::Default);
    m_detailTextLabel->setTextAlignment(style == TableViewCellStyle::Value1 ? TextAlignment::Right
                                                                            : TextAlignment::Left);
    setNeedsLayout();
}

TableView* TableViewCell::tableView() const {
    // Looks at the direct superview alone. A cell outside a table, or wrapped in another view,
    // gets nullptr; touches then take View's usual path and delete taps do nothing.
    return dynamic_cast<TableView*>(superview());
}

Control* TableViewCell::deleteControl() const {
    return m_deleteControl.get();
}

Button* TableViewCell::deleteButton() const {
    return m_deleteButton.get();
}

std::string TableViewCell::displayedText() const {
    return m_textLabel->text();
}

// Accessory --------------------------------------------------------------------------------

void TableViewCell::setAccessoryType(TableViewCellAccessory type) {
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    if (type == TableViewCellAccessory::None) {
        if (m_accessoryMark)
            m_accessoryMark->removeFromSuperview();
        m_accessoryMark.reset();
    } else if (m_accessoryMark) {
        // The cast holds because this method is the one place that fills m_accessoryMark, and it
        // stores an AccessoryMark.
        static_cast<AccessoryMark&>(*m_accessoryMark).setType(type);
    } else {
        m_accessoryMark = std::make_shared<AccessoryMark>(type);
        // A mark added while the row is selected must start out white; later changes reach it
        // through updateSelectionLook.
        static_cast<AccessoryMark&>(*m_accessoryMark).setHighlighted(showsSelection());
        addSubview(m_accessoryMark);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (view == m_accessoryView)
        return;
    // A view shared between rows (a switch) may have moved to another cell since.
    if (m_accessoryView && m_accessoryView->superview() == this)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView)
        addSubview(m_accessoryView);
    setNeedsLayout();
}

// Backgrounds and selection ----------------------------------------------------------------

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == m_backgroundView)
        return;
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        if (m_defaultBackground)
            m_defaultBackground->removeFromSuperview();
        insertSubview(m_backgroundView, 0);
    } else if (m_defaultBackground) {
        insertSubview(m_defaultBackground, 0);
    }
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == m_selectedBackgroundView)
        return;
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    // Both possible selection views are detached first; updateSelectionLook then attaches the one
    // that applies. The default backdrop stays in its field, ready for when the custom view is
    // cleared.
    if (m_defaultSelectedBackground)
        m_defaultSelectedBackground->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    setNeedsLayout();
    updateSelectionLook(false);
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    if (style == m_selectionStyle)
        return;
    m_selectionStyle = style;
    // The old backdrop carries the old style's colour. Without it, updateSelectionLook makes one
    // in the new colour, or none for the None style.
    if (m_defaultSelectedBackground) {
        m_defaultSelectedBackground->removeFromSuperview();
        m_defaultSelectedBackground.reset();
    }
    updateSelectionLook(false);
}

void TableViewCell::setSelected(bool selected, bool animated) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateSelectionLook(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateSelectionLook(animated);
}

// Selected and highlighted are separate flags with one look: ending the highlight of a row that is
// selected leaves it showing. The None style suppresses the look but not the flags, so isolated
// changes of style bring it back.
bool TableViewCell::showsSelection() const {
    return (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
}

// Brings the selection view, the labels and images in the content, and the accessory mark in line
// with showsSelection(). A custom selection view comes before the default backdrop, which is made
// on first need. Only disappearing is ever animated; a selection appears at once.
void TableViewCell::updateSelectionLook(bool animated) {
    bool shows = showsSelection();
    std::shared_ptr<View> selection = m_selectedBackgroundView;
    if (!selection && m_selectionStyle != TableViewCellSelectionStyle::None) {
        if (!m_defaultSelectedBackground) {
            Color fill =
                m_selectionStyle == TableViewCellSelectionStyle::Gray ? graySelection : blueSelection;
            m_defaultSelectedBackground =
                std::make_shared<CellBackdrop>(fill, m_grouped, m_groupPosition, std::nullopt);
            // Starts hidden, since this also runs for rows that show no selection, for example
            // from prepareForReuse.
            m_defaultSelectedBackground->setHidden(true);
        }
        selection = m_defaultSelectedBackground;
    }
    // Also true after a setter has detached the view. It has to lie over the background, which
    // would cover it, and under the content, which it would cover. A plain row without a
    // background view puts it at the very bottom.
    if (selection && selection->superview() != this) {
        // Above the background, below the content.
        if (auto& background = m_backgroundView ? m_backgroundView : m_defaultBackground;
            background && background->superview() == this)
            insertSubviewAbove(selection, *background);
        else
            insertSubview(selection, 0);
        selection->setFrame(bounds());
        selection->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    if (selection) {
        if (shows) {
            selection->setHidden(false);
            // An earlier fade may have left the view partly or wholly transparent, so showing it
            // restores the alpha as well.
            selection->setAlpha(1);
        } else if (animated && !selection->isHidden()) {
            // Weak references, so that a running fade does not keep alive a cell or a selection
            // view that has been let go.
            std::weak_ptr<TableViewCell> weakCell =
                std::static_pointer_cast<TableViewCell>(shared_from_this());
            std::weak_ptr<View> weakSelection = selection;
            View::animate(
                fadeDuration, [&] { selection->setAlpha(0); },
                [weakCell, weakSelection](bool) {
                    auto cell = weakCell.lock();
                    auto view = weakSelection.lock();
                    // The row may have been selected or highlighted again while the fade ran.
                    // Hiding the view now would then remove a selection that should show.
                    if (!cell || !view || cell->showsSelection())
                        return;
                    view->setHidden(true);
                    // The view is hidden by now, so this is not seen; it makes the view opaque for
                    // its next use.
                    view->setAlpha(1);
                });
        } else {
            selection->setHidden(true);
        }
    }
    // Reaches labels and images at any depth, including views that awakeFromInterface moved here,
    // so that they change to their highlighted look with the row. Those in an accessory view are
    // not below the content view and keep theirs.
    forEachDescendant(*m_contentView, [shows](View& view) {
        if (auto* label = dynamic_cast<Label*>(&view))
            label->setHighlighted(shows);
        else if (auto* image = dynamic_cast<ImageView*>(&view))
            image->setHighlighted(shows);
    });
    if (m_accessoryMark)
        static_cast<AccessoryMark&>(*m_accessoryMark).setHighlighted(shows);
}

// The table's description of the row's place: plain or grouped, where in the group, and the
// separator colour if a line is wanted. The comparison comes before the fields are overwritten,
// because it decides whether anything is redrawn.
void TableViewCell::setTableLook(bool grouped, GroupPosition position, std::optional<Color> separatorColor) {
    bool changed = grouped != m_grouped || position != m_groupPosition || separatorColor != m_separatorColor;
    m_grouped = grouped;
    m_groupPosition = position;
    m_separatorColor = separatorColor;
    if (grouped && !m_defaultBackground) {
        // Grouped rows are drawn by their backdrop; the cell itself stays clear.
        setBackgroundColor(Color::clear());
        m_defaultBackground =
            std::make_shared<CellBackdrop>(Color::whiteColor(), true, position, separatorColor);
        m_defaultBackground->setFrame(bounds());
        m_defaultBackground->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // A custom background stays in charge; the backdrop is still made, so that
        // setBackgroundView(nullptr) has one to put back.
        if (!m_backgroundView)
            insertSubview(m_defaultBackground, 0);
    }
    if (!changed)
        return;
    if (m_defaultBackground)
        static_cast<CellBackdrop&>(*m_defaultBackground).setLook(grouped, position, separatorColor);
    // Takes the same corners as the background so that the selection does not spill over the
    // group's rounded ends, but no separator.
    if (m_defaultSelectedBackground)
        static_cast<CellBackdrop&>(*m_defaultSelectedBackground).setLook(grouped, position, std::nullopt);
    // The plain separator is drawn by the cell itself, so the cell needs a redraw besides its
    // backdrops.
    setNeedsDisplay();
}

// Editing ----------------------------------------------------------------------------------

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
    if (style == m_editingStyle)
        return;
    m_editingStyle = style;
    updateEditingParts();
    setNeedsLayout();
}

// Kept in a field because the button exists only while a deletion is being confirmed;
// updateEditingParts gives the title to each new one.
void TableViewCell::setDeleteButtonTitle(const std::string& title) {
    m_deleteButtonTitle = title;
    if (m_deleteButton)
        m_deleteButton->setTitle(title);
}

// Leaving editing mode also ends a confirmation, and updateEditingParts then takes the delete
// button away. A call that does not change the mode returns before that, so a button shown outside
// editing mode stays until setShowsDeleteConfirmation removes it.
void TableViewCell::setEditing(bool editing, bool animated) {
    if (editing == m_editing)
        return;
    m_editing = editing;
    if (!editing)
        m_confirming = false;
    updateEditingParts();
    if (animated && window()) {
        // updateEditingParts has just made the control; it starts transparent so that it can fade
        // in while the content slides aside.
        if (m_deleteControl && editing)
            m_deleteControl->setAlpha(0);
        View::animate(fadeDuration, [&] {
            if (m_deleteControl)
                m_deleteControl->setAlpha(editing ? 1 : 0);
            // Called directly, not through setNeedsLayout, so that the new frames are set inside
            // the animation block and the content glides to them.
            layoutSubviews();
        });
    } else {
        setNeedsLayout();
    }
}

void TableViewCell::setShowsDeleteConfirmation(bool shows, bool animated) {
    if (shows == m_confirming)
        return;
    m_confirming = shows;
    updateEditingParts();
    // The control exists only for a deletable row in editing mode. A confirmation outside that
    // mode has nothing to turn and shows the button alone.
    if (m_deleteControl) {
        // A quarter turn makes the 12 by 3 bar stand 12 tall; identity lays it down again.
        AffineTransform turn = shows ? AffineTransform::rotation(-M_PI / 2) : AffineTransform::identity();
        if (animated)
            View::animate(fadeDuration, [&] { m_deleteControl->setTransform(turn); });
        else
            m_deleteControl->setTransform(turn);
    }
    if (animated && window()) {
        if (m_deleteButton && shows)
            m_deleteButton->setAlpha(0);
        View::animate(fadeDuration, [&] {
            if (m_deleteButton)
                m_deleteButton->setAlpha(shows ? 1 : 0);
            layoutSubviews();
        });
    } else {
        setNeedsLayout();
    }
}

// Makes or removes the delete control and button to match the fields: the control exists while the
// cell is editing with the Delete style, the button while confirming. Calling it again without a
// change does nothing, so callers need not know what was there before. Positions are left to the
// caller, which lays out afterwards.
void TableViewCell::updateEditingParts() {
    bool deletable = m_editingStyle == TableViewCellEditingStyle::Delete;
    if (m_editing && deletable && !m_deleteControl) {
        m_deleteControl = std::make_shared<DeleteControl>();
        // The cell owns the control and the control owns this action, so a strong reference would
        // be a cycle that keeps the cell alive. The table is looked up at the tap, not now,
        // because the cell may not be in one yet.
        std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(shared_from_this());
        m_deleteControl->addAction(TouchUpInside, [weak](Control&) {
            if (auto cell = weak.lock())
                if (auto* table = cell->tableView())
                    table->toggleDeleteConfirmation(*cell);
        });
        addSubview(m_deleteControl);
    }
    if (m_deleteControl && !(m_editing && deletable)) {
        m_deleteControl->removeFromSuperview();
        m_deleteControl.reset();
    }
    if (m_confirming && !m_deleteButton) {
        m_deleteButton = std::make_shared<DeleteButton>();
        m_deleteButton->setTitle(m_deleteButtonTitle);
        std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(shared_from_this());
        m_deleteButton->addAction(TouchUpInside, [weak](Control&) {
            if (auto cell = weak.lock())
                if (auto* table = cell->tableView())
                    table->commitDeletion(*cell);
        });
        addSubview(m_deleteButton);
    }
    if (m_deleteButton && !m_confirming) {
        m_deleteButton->removeFromSuperview();
        m_deleteButton.reset();
    }
}

// Clears the state that belongs to the row shown before. The flags are set directly, not through
// the setters, so nothing is animated. Text, image, accessories and editing style stay as they
// were, so whoever fills the cell next must set them, also when the new row has none.
void TableViewCell::prepareForReuse() {
    m_selected = false;
    m_highlighted = false;
    m_editing = false;
    m_confirming = false;
    updateEditingParts();
    updateSelectionLook(false);
    setAlpha(1);
    setHidden(false);
}

// Layout and drawing -----------------------------------------------------------------------

void TableViewCell::layoutSubviews() {
    Rect area = bounds();
    double left = 0, right = area.width();
    if (m_deleteControl) {
        // Placed by its centre, not its frame, since it may be carrying the quarter turn of a
        // confirmation.
        m_deleteControl->setCenter({deleteControlWidth / 2 + 2, area.midY()});
        left = deleteControlWidth;
    }
    if (m_deleteButton) {
        // A title 44 wide needs 68, above the minimum of 64. In a 320 by 44 row the button is then
        // 32 high at (244, 6), and the right edge for the content moves to 320 - 80 = 240, a gap
        // of 4. In rows lower than 44 the button shrinks to keep 6 free above and below.
        double width = std::max(64.0, std::ceil(m_deleteButton->titleLabel().sizeThatFits({}).width) + 24);
        double height = std::min(32.0, std::max(area.height() - 12, 0.0));
        m_deleteButton->setFrame({right - 8 - width, std::round(area.midY() - height / 2), width, height});
        right -= width + 12;
    }
    if (m_accessoryView) {
        // While a deletion is being confirmed the accessory gives way to the delete button and
        // takes no width. A view 20 wide otherwise sits at x 290 in a 320 wide row and the content
        // ends at 286.
        m_accessoryView->setHidden(m_confirming);
        Size size = m_accessoryView->frame().size;
        if (!m_confirming) {
            m_accessoryView->setFrame({right - margin - size.width, std::round(area.midY() - size.height / 2),
                                       size.width, size.height});
            right -= size.width + margin + 4;
        }
    } else if (m_accessoryMark) {
        m_accessoryMark->setHidden(m_confirming);
        if (!m_confirming) {
            m_accessoryMark->setFrame({right - accessoryMarkWidth, 0, accessoryMarkWidth, area.height()});
            right -= accessoryMarkWidth;
        }
    }
    // An accessory view takes precedence over the mark, which is hidden but kept; once the view is
    // cleared, the branch above shows the mark again.
    if (m_accessoryMark && m_accessoryView)
        m_accessoryMark->setHidden(true);
    // In a very narrow row the parts may take more than there is; the content then has width 0,
    // never a negative one.
    m_contentView->setFrame({left, 0, std::max(right - left, 0.0), area.height()});
    for (auto* background : {m_backgroundView.get(), m_defaultBackground.get(),
                             m_selectedBackgroundView.get(), m_defaultSelectedBackground.get()})
        if (background)
            background->setFrame(area);

    Rect content = m_contentView->bounds();
    double x = margin;
    if (const auto& image = m_imageView->image()) {
        Size size = image->size();
        m_imageView->setFrame({x, std::round(content.midY() - size.height / 2), size.width, size.height});
        x += size.width + margin;
    } else {
        m_imageView->setFrame({x, content.midY(), 0, 0});
    }
    double width = std::max(content.width() - x - margin, 0.0);
    if (m_style == TableViewCellStyle::Subtitle) {
        // The main text gets its height first and the detail what is left. With heights 22 and 18
        // in a 44 high row, top is 2, the text fills 2 to 24 and the detail 24 to 42. Without
        // detail text its height is 0 and the main text is centred alone.
        double textHeight = std::min(m_textLabel->sizeThatFits({width, 0}).height, content.height());
        double detailHeight =
            m_detailTextLabel->text().empty()
                ? 0
                : std::min(m_detailTextLabel->sizeThatFits({width, 0}).height, content.height() - textHeight);
        double top = std::round((content.height() - textHeight - detailHeight) / 2);
        m_textLabel->setFrame({x, top, width, textHeight});
        m_detailTextLabel->setFrame({x, top + textHeight, width, detailHeight});
    } else if (m_style == TableViewCellStyle::Value1) {
        // Here the detail comes first: it takes its natural width, up to the whole, and the main
        // text is shortened. With 300 to share and a detail 80 wide, the detail starts at x 230
        // and the text runs from 10 to 220, one margin apart.
        double detailWidth = m_detailTextLabel->text().empty()
                                 ? 0
                                 : std::min(m_detailTextLabel->sizeThatFits({}).width, width);
        m_detailTextLabel->setFrame({x + width - detailWidth, 0, detailWidth, content.height()});
        m_textLabel->setFrame({x, 0, std::max(width - detailWidth - margin, 0.0), content.height()});
    } else {
        m_textLabel->setFrame({x, 0, width, content.height()});
    }
}

void TableViewCell::draw(GraphicsContext& context, const Rect&) {
    // A plain table's line under each row; grouped rows draw theirs in the backdrop.
    if (!m_grouped && m_separatorColor)
        context.fillRect({0, bounds().height() - 1, bounds().width(), 1}, *m_separatorColor);
}

// Touches go to the table, which selects, highlights and swipes rows.

void TableViewCell::touchesBegan(const TouchSet& touches, const Event& event) {
    // Only the first touch is passed on, so a row is tracked by a single finger. Outside a table,
    // or with no touches, View handles the event.
    if (auto* table = tableView(); table && !touches.empty())
        return table->rowTouchBegan(*this, *touches.front());
    View::touchesBegan(touches, event);
}

void TableViewCell::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto* table = tableView(); table && !touches.empty())
        return table->rowTouchMoved(*this, *touches.front());
    View::touchesMoved(touches, event);
}

void TableViewCell::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto* table = tableView(); table && !touches.empty())
        return table->rowTouchEnded(*this, *touches.front());
    View::touchesEnded(touches, event);
}

void TableViewCell::touchesCancelled(const TouchSet& touches, const Event& event) {
    // The table needs no position to drop a pressed row, so an empty set is forwarded too.
    if (auto* table = tableView())
        return table->rowTouchCancelled(*this);
    View::touchesCancelled(touches, event);
}

// Interface files --------------------------------------------------------------------------

bool TableViewCell::setOutlet(std::string_view name, const std::shared_ptr<View>& view) {
    return m_outlets.setOutlet(name, view);
}

// Attributes that are absent leave the cell as it is. Names must match exactly, and Value1 cannot
// be asked for here; a name that is not known is reported through fail and the property is not
// set.
void TableViewCell::configure(const InterfaceAttributes& attributes) {
    View::configure(attributes);
    if (auto identifier = attributes.string("reuseIdentifier"))
        setReuseIdentifier(*identifier);
    if (auto style = attributes.string("style")) {
        if (*style == "default" || *style == "subtitle")
            setStyle(*style == "subtitle" ? TableViewCellStyle::Subtitle : TableViewCellStyle::Default);
        else
            attributes.fail("style", "default or subtitle");
    }
    if (auto style = attributes.string("selectionStyle")) {
        static const std::array<std::pair<const char*, TableViewCellSelectionStyle>, 3> names = {
            {{"none", TableViewCellSelectionStyle::None},
             {"blue", TableViewCellSelectionStyle::Blue},
             {"gray", TableViewCellSelectionStyle::Gray}}};
        auto found =
            std::find_if(names.begin(), names.end(), [&](auto& each) { return *style == each.first; });
        if (found == names.end())
            attributes.fail("selectionStyle", "none, blue or gray");
        else
            setSelectionStyle(found->second);
    }
    if (auto type = attributes.string("accessoryType")) {
        static const std::array<std::pair<const char*, TableViewCellAccessory>, 3> names = {
            {{"none", TableViewCellAccessory::None},
             {"disclosureIndicator", TableViewCellAccessory::DisclosureIndicator},
             {"checkmark", TableViewCellAccessory::Checkmark}}};
        auto found =
            std::find_if(names.begin(), names.end(), [&](auto& each) { return *type == each.first; });
        if (found == names.end())
            attributes.fail("accessoryType", "none, disclosureIndicator or checkmark");
        else
            setAccessoryType(found->second);
    }
    // Set after the style, though the order does not matter: the labels hold their text under any
    // style, shown or not.
    if (auto text = attributes.string("text"))
        m_textLabel->setText(*text);
    if (auto text = attributes.string("detailText"))
        m_detailTextLabel->setText(*text);
}

void TableViewCell::awakeFromInterface() {
    // The file's views belong in the content view, over the cell's own labels.
    auto subviews = this->subviews();
    // Walks a copy of the list, because adding a view to the content view takes it out of this
    // cell's own list. Views are moved in their original order, so those that overlap keep their
    // stacking.
    for (auto& subview : subviews) {
        // The cell's own parts stay where they are: moving the content view into itself or a
        // background above the labels would break the layering. Parts that do not exist are null
        // and match no subview.
        if (subview == m_contentView || subview == m_backgroundView || subview == m_defaultBackground ||
            subview == m_selectedBackgroundView || subview == m_defaultSelectedBackground ||
            subview == m_accessoryView || subview == m_accessoryMark)
            continue;
        m_contentView->addSubview(subview);
    }
}

} // namespace ui
