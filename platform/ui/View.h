#pragma once

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class GraphicsContext;
class Image;
class InterfaceAttributes;
class ViewController;
class Window;
struct ViewAnimation;

// Which margins and sizes of a view follow its superview's size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

// The timing of an animation, and when it starts.
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };
struct AnimationOptions {
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
};

// How content (an image) is placed in a view's bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// The rectangle that content of the given size takes in bounds under mode.
Rect placeContent(ContentMode mode, Size content, const Rect& bounds);

// A rectangle of the screen in a tree of views: it draws itself (background, custom drawing)
// under its subviews, takes touches, and lays out its subviews. Geometry is in points: the
// frame in the superview's coordinates, the bounds in the view's own. A transform applies
// around the anchor point; the frame of a transformed view is its bounding box. Setters that
// change nothing do nothing; a change marks only the view's region for redrawing. Inside
// View::animate the changes of alpha, frame, bounds, center, transform and background colour
// are animated: reading the property gives the new value at once while drawing shows the
// motion. Views are made with std::make_shared and used on the main thread only.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return m_bounds; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform);
    // The point of the bounds (in unit coordinates) that the center names and the transform
    // turns around; (0.5, 0.5) by default.
    Point anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(Point anchorPoint);

    // Appearance.
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Touch handling.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    // While this view tracks a touch no other view gets one, and the other way round.
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    // Whether a second finger on this view is delivered to it (off: only the first).
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }

    // Tags and names.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    View* viewWithTag(int tag);
    // The outlet name an interface file gave the view, and the class it was made as there.
    const std::string& outletName() const { return m_outletName; }
    void setOutletName(std::string name) { m_outletName = std::move(name); }
    const std::string& interfaceClassName() const { return m_interfaceClassName; }
    void setInterfaceClassName(std::string name) { m_interfaceClassName = std::move(name); }
    // The text the view shows, for finding it by text (labels, buttons); empty for others.
    virtual std::string displayedText() const { return {}; }
    // What kind of thing the view is to someone looking at the screen: "view", "label",
    // "button", "image", "slider", "switch", "table", "cell", "picker", "text", "popover".
    virtual std::string_view kind() const { return "view"; }
    // For an on/off switch, whether it is on; nothing for other views.
    virtual std::optional<bool> switchState() const { return std::nullopt; }
    // For a view that shows a page, the page's address; empty for others.
    virtual std::string shownAddress() const { return {}; }
    // For a view that shows a page, its links that show: each one's address and its box in
    // window coordinates; none for others.
    virtual std::vector<std::pair<std::string, Rect>> linksInWindow() const { return {}; }

    // The tree. Adding a view that has a superview moves it.
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View& sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View& sibling);
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    void removeFromSuperview();
    bool isDescendantOf(const View& view) const;
    // The window at the root of the tree, or nullptr while the view is not in one.
    virtual Window* window() const;

    // Layout.
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }
    // Lays out the subviews; called before drawing after setNeedsLayout() or a size change.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    // The size that fits the view's content best within size; the current size by default.
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Drawing. draw() paints the view's own content over its background; dirty is the part
    // (in bounds coordinates) that needs it.
    virtual void draw(GraphicsContext& context, const Rect& dirty);
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect& rect);
    // The view and its subviews as they look now, in an image of the bounds' size.
    std::shared_ptr<Image> renderToImage(double scale = 0) const;

    // Coordinates.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // Hit testing, with point in this view's bounds coordinates: the deepest visible,
    // touchable view there, or nullptr.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Asked, for each ancestor of the view a touch was delivered to, as the touch moves:
    // whether this view takes the touch over (a scroll view starting to drag). The window
    // then cancels the touch for the old view and begins it on this one.
    virtual bool shouldTakeOverTouch(const Touch&) { return false; }
    // The mouse wheel turned over this view: delta is how far the content should move, in
    // points (a positive height shows what lies further down). True when the view used it;
    // else the superview is asked.
    virtual bool scrollWheel(Size /*delta*/) { return false; }
    // The same with the pointer's location in the view's points, for a view that zooms about
    // it; by default scrollWheel(delta).
    virtual bool scrollWheelAt(Point /*location*/, Size delta) { return scrollWheel(delta); }

    // Responder chain: the controller whose view this is, else the superview.
    Responder* nextResponder() const override;
    ViewController* viewController() const { return m_viewController; }

    // Interface files: configure() reads the attributes the file gives this view (after
    // construction, before its subviews are added); awakeFromInterface() runs once the
    // whole file is loaded and its outlets are bound.
    virtual void configure(const InterfaceAttributes& attributes);
    virtual void awakeFromInterface() {}

    // Animates the changes made inside changes() over duration seconds of the run loop's
    // clock; completion(finished) runs when they are over (finished is false when a later
    // animation of the same property took over).
    using Curve = AnimationCurve;
    using AnimationOptions = ui::AnimationOptions;
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {}, AnimationOptions options = {});
    // Turns animations off (changes are then immediate) and back on.
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // Whether any property of this view is being animated.
    bool isAnimating() const;

    // What drawing shows now, mid-animation.
    struct Presentation {
        Point center;
        Rect bounds;
        AffineTransform transform;
        double alpha;
        Color backgroundColor;
    };
    Presentation presentation() const;
    // This view's coordinates to its superview's, for a presentation.
    AffineTransform transformToSuperview(const Presentation& presentation) const;

protected:
    // Hooks for subclasses.
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}

private:
    friend class ViewController;
    friend class Window;
    friend class Animator;

    enum class Property { Center, Bounds, Transform, Alpha, BackgroundColor };

    void attach(std::shared_ptr<View> view, std::size_t index);
    void detachFromSuperview();
    void notifyMovedToWindow();
    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);
    // The region the view and what it draws outside itself cover, in window coordinates.
    Rect windowCoverage() const;
    void damage();
    void recordChange(Property property, const Presentation& before);

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    Point m_anchorPoint{0.5, 0.5};
    double m_alpha = 1;
    bool m_hidden = false;
    Color m_backgroundColor;
    bool m_clipsToBounds = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    bool m_userInteractionEnabled = true;
    bool m_exclusiveTouch = false;
    bool m_multipleTouchEnabled = false;
    int m_tag = 0;
    std::string m_outletName;
    std::string m_interfaceClassName;
    unsigned m_autoresizingMask = AutoresizingNone;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;

    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    ViewController* m_viewController = nullptr;
    std::vector<std::unique_ptr<ViewAnimation>> m_animations;
};

} // namespace ui
