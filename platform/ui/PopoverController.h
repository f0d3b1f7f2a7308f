#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace ui {

class PopoverControllerDelegate;
class View;
class ViewController;

// The sides of the popover its arrow may point from, or-ed; none: no arrow, the popover is
// centred on the rectangle.
enum PopoverArrowDirection : unsigned {
    PopoverArrowNone = 0,
    PopoverArrowUp = 1 << 0,
    PopoverArrowDown = 1 << 1,
    PopoverArrowLeft = 1 << 2,
    PopoverArrowRight = 1 << 3,
    PopoverArrowAny = 0xf
};

// Shows a controller's view in a dark frame with an arrow that points at a rectangle of a
// view, above the rest of the window. The arrow takes the first allowed side (up, down,
// left, right) where the popover fits in the window. A touch outside closes it (the
// delegate may refuse, and is told); the owner closes it with dismiss(). The content can be
// swapped while it shows. The owner keeps the controller (made with std::make_shared); going
// away, it takes the popover off the screen. Main thread only.
class PopoverController : public std::enable_shared_from_this<PopoverController> {
public:
    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController();
    PopoverController(const PopoverController&) = delete;
    PopoverController& operator=(const PopoverController&) = delete;

    ViewController& contentViewController() const { return *m_content; }
    // Swaps the content; while the popover shows, the new view takes the old one's place.
    void setContentViewController(std::shared_ptr<ViewController> content, bool animated = false);
    Size popoverContentSize() const { return m_contentSize; }
    void setPopoverContentSize(Size size, bool animated = false);

    // The delegate is not owned: it sets nullptr here before it goes.
    PopoverControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PopoverControllerDelegate* delegate) { m_delegate = delegate; }

    // Shows the popover pointing at rect (in view's coordinates) from one of the allowed sides.
    void presentFromRect(const Rect& rect, View& view, unsigned arrowDirections, bool animated);
    void dismiss(bool animated);
    bool isPopoverVisible() const { return m_frame != nullptr; }
    // The side the arrow points from while the popover shows (PopoverArrowNone for none).
    unsigned arrowDirection() const { return m_direction; }
    // The popover's frame view (arrow included) while it shows, in the window.
    View* popoverView() const { return m_frame.get(); }

private:
    void place();
    void showContent(bool animated);
    void touchedOutside();

    std::shared_ptr<ViewController> m_content;
    Size m_contentSize{320, 480};
    PopoverControllerDelegate* m_delegate = nullptr;
    Rect m_anchor; // in window coordinates
    unsigned m_allowed = PopoverArrowAny;
    unsigned m_direction = PopoverArrowNone;
    std::shared_ptr<View> m_layer;
    std::shared_ptr<View> m_frame;
};

} // namespace ui
