/*
 * Turns what a window shows into plain values by walking its view tree depth first. The walk hands
 * down a clip rectangle in window coordinates, which shrinks at views that clip, and the nearest
 * table view above, which a cell needs to find its row. A parent is appended before its subviews,
 * which gives the back to front order. The popover's frame is picked up on the way, while the
 * alert and the action sheet are asked from HeadlessControls. Frames stay in the window's own
 * units until putFrame() scales them to pixels.
 */
#include "platform/ui/ViewMap.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/HeadlessControls.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace ui {
namespace {

constexpr double VisibleAlpha = 0.01;

// Position and size are rounded separately, so x + w may miss the rounded right edge by a pixel:
// at scale 1, x 0.4 and width 10.4 give 0 and 10, while the edge at 10.8 would round to 11.
void putFrame(foundation::Dictionary& entry, const Rect& rect, double scale) {
    entry.set("x", std::lround(rect.minX() * scale));
    entry.set("y", std::lround(rect.minY() * scale));
    entry.set("w", std::lround(rect.size.width * scale));
    entry.set("h", std::lround(rect.size.height * scale));
}

// A button's image wins over its background image. An empty result makes describe() leave "image"
// out.
std::string imageName(const View& view) {
    std::shared_ptr<Image> image;
    if (auto* imageView = dynamic_cast<const ImageView*>(&view))
        image = imageView->image();
    else if (auto* button = dynamic_cast<const Button*>(&view))
        image = button->currentImage() ? button->currentImage() : button->currentBackgroundImage();
    return image ? image->name() : std::string();
}

const char* accessoryName(TableViewCellAccessory accessory) {
    switch (accessory) {
    case TableViewCellAccessory::DisclosureIndicator:
        return "disclosure";
    case TableViewCellAccessory::Checkmark:
        return "checkmark";
    default:
        return "none";
    }
}

class Walk {
public:
    explicit Walk(Window& window) : m_scale(window.scale()) {}

    // clip is in window coordinates, and table is the nearest table view above this one, or
    // nullptr. Returning early drops the whole subtree, not just this view.
    void visit(View& view, const Rect& clip, TableView* table) {
        if (view.isHidden() || view.alpha() <= VisibleAlpha)
            return;
        Rect inWindow = view.convertRectToView(view.bounds(), nullptr);
        Rect visible = inWindow.intersection(clip);
        // A popover gets no entry of its own, but its subviews are still walked and listed. With
        // several, the one visited last, so the frontmost, is kept.
        if (view.kind() == "popover") {
            if (!visible.isEmpty())
                m_popover = visible;
        } else if (!visible.isEmpty()) {
            describe(view, visible, table);
        }
        // A view that doesn't clip passes on its ancestors' clip, not its own frame: a subview
        // lying wholly outside it is still listed when it is inside the window.
        Rect inner = view.clipsToBounds() ? visible : clip;
        if (inner.isEmpty())
            return;
        auto* asTable = dynamic_cast<TableView*>(&view);
        for (const auto& subview : view.subviews())
            visit(*subview, inner, asTable ? asTable : table);
    }

    foundation::Array views;
    std::optional<Rect> m_popover;

private:
    void describe(View& view, const Rect& visible, TableView* table) {
        auto* control = dynamic_cast<Control*>(&view);
        auto* cell = dynamic_cast<TableViewCell*>(&view);
        std::string text = view.displayedText();
        // A cell without a text of its own is listed with its text label's.
        if (cell && text.empty())
            text = cell->textLabel().displayedText();
        // Plain layout views are left out here; visit() still goes on to their subviews.
        if (!control && !cell && view.outletName().empty() && view.tag() == 0 && text.empty())
            return;
        foundation::Dictionary entry;
        entry.set("name", view.outletName());
        entry.set("tag", view.tag());
        entry.set("kind", std::string(view.kind()));
        putFrame(entry, visible, m_scale);
        if (!text.empty())
            entry.set("text", text);
        if (auto image = imageName(view); !image.empty())
            entry.set("image", image);
        if (control) {
            auto actions = control->actionNames();
            if (!actions.empty())
                entry.set("action", actions.front());
            entry.set("selected", control->isSelected());
            entry.set("enabled", control->isEnabled());
        }
        if (auto on = view.switchState())
            entry.set("on", *on);
        if (auto address = view.shownAddress(); !address.empty())
            describePage(view, address, visible, entry);
        if (cell) {
            // A cell outside a table, or one the table has no path for, is listed without
            // "section" and "row".
            if (auto path = table ? table->indexPathForCell(*cell) : std::nullopt) {
                entry.set("section", path->section);
                entry.set("row", path->row);
            }
            entry.set("selected", cell->isSelected());
            entry.set("accessory", accessoryName(cell->accessoryType()));
        }
        views.push_back(std::move(entry));
    }

    // A page's address and its links within the visible part of the view.
    void describePage(const View& page, const std::string& pageAddress, const Rect& visible,
                      foundation::Dictionary& entry) const {
        entry.set("address", pageAddress);
        foundation::Array links;
        for (const auto& [address, frame] : page.linksInWindow()) {
            Rect shown = frame.intersection(visible);
            if (shown.isEmpty())
                continue;
            foundation::Dictionary link;
            link.set("address", address);
            putFrame(link, shown, m_scale);
            links.push_back(std::move(link));
        }
        // Set even when no link shows, so an entry with an address has an array here, perhaps
        // empty.
        entry.set("links", std::move(links));
    }

    double m_scale;
};

// A panel that isn't up gives a null value. Button frames are their full bounds in the window, not
// clipped as those of the walk are.
foundation::Value panel(const ButtonPanel* shown, double scale) {
    if (!shown)
        return foundation::Value();
    foundation::Dictionary entry;
    entry.set("title", shown->title());
    entry.set("message", shown->message());
    foundation::Array buttons;
    for (int index = 0; index < shown->numberOfButtons(); ++index) {
        foundation::Dictionary button;
        button.set("text", shown->buttonTitle(index));
        // A button that has no view yet keeps its place in the array, with its text but no frame.
        if (Button* view = shown->button(index))
            putFrame(button, view->convertRectToView(view->bounds(), nullptr), scale);
        buttons.push_back(std::move(button));
    }
    entry.set("buttons", std::move(buttons));
    return entry;
}

} // namespace

foundation::Dictionary ViewMap::describe(Window& window) {
    Walk walk(window);
    Rect bounds = window.bounds();
    // Starts below the window, so the window itself gets no entry.
    for (const auto& subview : window.subviews())
        walk.visit(*subview, bounds, nullptr);
    foundation::Dictionary map;
    map.set("views", std::move(walk.views));
    if (walk.m_popover) {
        foundation::Dictionary frame;
        putFrame(frame, *walk.m_popover, window.scale());
        map.set("popover", std::move(frame));
    } else {
        // An explicit null keeps the key present whether or not a popover is up.
        map.set("popover", foundation::Value());
    }
    map.set("alert", panel(HeadlessControls::visibleAlert(), window.scale()));
    map.set("sheet", panel(HeadlessControls::visibleActionSheet(window), window.scale()));
    return map;
}

} // namespace ui
