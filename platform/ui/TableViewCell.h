#pragma once

#include "platform/ui/InterfaceOwner.h"
#include "platform/ui/TableViewCellTypes.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class Button;
class Control;
class ImageView;
class Label;
class TableView;

// One row of a table: an image, a text and (subtitle style) a detail text in its content
// view, an accessory at its right end (a mark or any view), backgrounds for the normal and
// the selected look, and while editing a delete control and a delete button. Cells are
// reused: a table hands a cell that scrolled away back to its data source through
// TableView::dequeueReusableCell, after prepareForReuse(). Subclasses add their own views to
// contentView(); a cell loaded from an interface file is the file's top-level object and
// binds its own outlets (declared with bindOutlet), its views moved into the content view.
class TableViewCell : public View, public InterfaceOwner {
public:
    std::string_view kind() const override { return "cell"; }
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle style() const { return m_style; }
    void setStyle(TableViewCellStyle style);
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }

    View& contentView() { return *m_contentView; }
    Label& textLabel() { return *m_textLabel; }
    Label& detailTextLabel() { return *m_detailTextLabel; }
    ImageView& imageView() { return *m_imageView; }

    TableViewCellAccessory accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessory type);
    // A view shown as the accessory in place of the mark (a switch); nullptr: the mark.
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);

    // Behind the content: nullptr means the table's own look (white rows; rounded groups in a
    // grouped table).
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown instead while the cell is touched or selected; nullptr: the selection style's colour.
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    // Selected: kept by the table for its selected row. Highlighted: while a finger is on it.
    // Both show the selected background and the labels' highlighted colour; an animated
    // change away from them fades the selected background out.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);

    // Editing: a row whose editing style is delete shows the delete control at its left; the
    // delete button shows after a tap on that control or a swipe across the row.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);
    bool showsDeleteConfirmation() const { return m_confirming; }
    TableViewCellEditingStyle editingStyle() const { return m_editingStyle; }

    // Called before the table hands the cell out again: clears the selection, highlight,
    // editing state and alpha. Subclasses reset their own additions and call this.
    virtual void prepareForReuse();

    // The table the cell is in, or nullptr.
    TableView* tableView() const;
    // The delete control and delete button while they exist (for tests and tools).
    Control* deleteControl() const;
    Button* deleteButton() const;

    std::string displayedText() const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    void configure(const InterfaceAttributes& attributes) override;
    void awakeFromInterface() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    bool setOutlet(std::string_view name, const std::shared_ptr<View>& view) override;
    Action action(std::string_view name) const override { return m_outlets.action(name); }

    // Where the cell stands in a grouped section: the ends are rounded.
    enum class GroupPosition { Single, Top, Middle, Bottom };

protected:
    template <typename T>
    void bindOutlet(std::string name, std::shared_ptr<T>& slot) {
        m_outlets.bindOutlet(std::move(name), slot);
    }
    void bindAction(std::string name, Action action) {
        m_outlets.bindAction(std::move(name), std::move(action));
    }

private:
    friend class TableView;

    // Set by the table as it places the cell.
    void setTableLook(bool grouped, GroupPosition position, std::optional<Color> separatorColor);
    void setEditingStyle(TableViewCellEditingStyle style);
    void setShowsDeleteConfirmation(bool shows, bool animated);
    void setDeleteButtonTitle(const std::string& title);

    void updateSelectionLook(bool animated);
    void updateEditingParts();
    bool showsSelection() const;

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellAccessory m_accessoryType = TableViewCellAccessory::None;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<View> m_accessoryMark;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    std::shared_ptr<View> m_defaultBackground;
    std::shared_ptr<View> m_defaultSelectedBackground;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_confirming = false;
    TableViewCellEditingStyle m_editingStyle = TableViewCellEditingStyle::None;
    std::shared_ptr<Control> m_deleteControl;
    std::shared_ptr<Button> m_deleteButton;
    std::string m_deleteButtonTitle = "Delete";
    bool m_grouped = false;
    GroupPosition m_groupPosition = GroupPosition::Single;
    std::optional<Color> m_separatorColor;
    OutletTable m_outlets;
};

} // namespace ui
