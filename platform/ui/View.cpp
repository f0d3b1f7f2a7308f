/*
 * Keeps a tree of views and turns changes to them into layout, window damage and animations. The
 * setters for frame, bounds, center and transform follow one order: leave when nothing changes,
 * take the area covered now, record the look before the change, store the new value, then damage
 * the old and new areas. Stored values are final at once; presentation blends in running
 * animations for windowCoverage and renderToImage, while frame, point conversion and hit testing
 * use the stored values. A superview owns its subviews, which point back with a plain pointer that
 * has to be cleared when they part.
 */
#include "platform/ui/View.h"

#include "platform/foundation/Check.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceAttributes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

double lerp(double from, double to, double t) {
    return from + (to - from) * t;
}

Point lerp(Point from, Point to, double t) {
    return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
}

Rect lerp(const Rect& from, const Rect& to, double t) {
    return {lerp(from.x(), to.x(), t), lerp(from.y(), to.y(), t), lerp(from.width(), to.width(), t),
            lerp(from.height(), to.height(), t)};
}

// Transforms move through their parts (scale, rotation the short way round, translation),
// so that a turning clock hand keeps its length.
AffineTransform lerp(const AffineTransform& from, const AffineTransform& to, double t) {
    auto parts = [](const AffineTransform& m) {
        double scaleX = std::hypot(m.a, m.b);
        double angle = std::atan2(m.b, m.a);
        // Dividing the determinant by scaleX keeps the sign of a mirrored axis: a = 1 and d = -1
        // give a scaleY of -1. With a scaleX of zero there is nothing to divide by, and the length
        // of the other axis serves.
        double scaleY = scaleX == 0 ? std::hypot(m.c, m.d) : (m.a * m.d - m.b * m.c) / scaleX;
        struct Parts {
            double scaleX, scaleY, angle, tx, ty;
        };
        return Parts{scaleX, scaleY, angle, m.tx, m.ty};
    };
    auto a = parts(from), b = parts(to);
    // remainder brings the turn into the half circle either way: from 170 to -170 degrees the
    // difference of -340 becomes 20, so the view passes through 180 instead of turning almost all
    // the way back.
    double turn = std::remainder(b.angle - a.angle, 2 * M_PI);
    double angle = a.angle + turn * t;
    double scaleX = lerp(a.scaleX, b.scaleX, t), scaleY = lerp(a.scaleY, b.scaleY, t);
    // Scale first and rotation second, the order in which the parts were read. The translation is
    // set afterwards, so it moves in a straight line whatever the rotation does.
    AffineTransform result = AffineTransform::scale(scaleX, scaleY).concat(AffineTransform::rotation(angle));
    result.tx = lerp(a.tx, b.tx, t);
    result.ty = lerp(a.ty, b.ty, t);
    return result;
}

Color lerp(const Color& from, const Color& to, double t) {
    return {lerp(from.red, to.red, t), lerp(from.green, to.green, t), lerp(from.blue, to.blue, t),
            lerp(from.alpha, to.alpha, t)};
}

// Shares out a change of the superview's size among the flexible parts of one axis, in
// proportion to their sizes (evenly when all are zero).
void distribute(double delta, bool flexibleStart, bool flexibleSize, bool flexibleEnd, double& start,
                double& size, double end) {
    // Fixed parts weigh nothing. With a delta of 100 and flexible parts of 20, 60 and 20, the
    // start grows to 40 and the size to 120; the end's share of 20 is not written back, as it
    // follows from the other two.
    double weights[3] = {flexibleStart ? start : 0, flexibleSize ? size : 0, flexibleEnd ? end : 0};
    int flexibleCount = int(flexibleStart) + int(flexibleSize) + int(flexibleEnd);
    if (flexibleCount == 0)
        return;
    double total = weights[0] + weights[1] + weights[2];
    auto share = [&](int index, bool flexible) {
        if (!flexible)
            return 0.0;
        return total > 0 ? delta * weights[index] / total : delta / flexibleCount;
    };
    start += share(0, flexibleStart);
    // A superview that shrinks by more than the view can give up leaves a size of zero, not a
    // negative one.
    size = std::max(size + share(1, flexibleSize), 0.0);
}

} // namespace

Rect placeContent(ContentMode mode, Size content, const Rect& bounds) {
    double width = content.width, height = content.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // Content without an area has no proportions to keep, and the scales below would divide by
        // zero.
        if (width <= 0 || height <= 0)
            return bounds;
        double sx = bounds.width() / width, sy = bounds.height() / height;
        // Content of 100 by 50 in bounds of 200 by 200 has the scales 2 and 4. Fit takes 2 and
        // gives 200 by 100, with 50 free above and below; fill takes 4 and gives 400 by 200, which
        // overhangs by 100 on the left and right.
        double scale = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        width *= scale;
        height *= scale;
        return {bounds.midX() - width / 2, bounds.midY() - height / 2, width, height};
    }
    default:
        break;
    }
    // The remaining modes keep the content's own size. Both axes start centred and an edge mode
    // then moves just the axes it names: Top leaves x centred, TopLeft changes both.
    double x = bounds.midX() - width / 2, y = bounds.midY() - height / 2;
    if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft)
        x = bounds.minX();
    if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight)
        x = bounds.maxX() - width;
    if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight)
        y = bounds.minY();
    if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight)
        y = bounds.maxY() - height;
    return {x, y, width, height};
}

View::View() = default;

View::View(const Rect& frame) {
    m_bounds = Rect({0, 0}, frame.size);
    // The position is kept as the place of the anchor point in the superview. With the anchor at
    // 0.5, 0.5, a frame at (10, 20) of 100 by 40 has its center at (60, 40).
    m_center = {frame.x() + frame.width() * m_anchorPoint.x, frame.y() + frame.height() * m_anchorPoint.y};
}

View::~View() {
    // Subviews can outlive this view when someone else holds them, so their plain pointers back
    // are cleared.
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
    if (!m_animations.empty())
        Animator::shared().forget(*this);
}

// Geometry ---------------------------------------------------------------------------------

AffineTransform View::transformToSuperview(const Presentation& p) const {
    // The bounds' origin goes to zero, then the anchor point, so that the transform turns and
    // scales about it, and at last the anchor lands on the center. For bounds of 100 by 40 at (0,
    // 30), an anchor in the middle, a center of (60, 40) and no transform, the point (0, 30) goes
    // through (0, 0) and (-50, -20) to (10, 20).
    return AffineTransform::translation(-p.bounds.x(), -p.bounds.y())
        .concat(AffineTransform::translation(-m_anchorPoint.x * p.bounds.width(),
                                             -m_anchorPoint.y * p.bounds.height()))
        .concat(p.transform)
        .concat(AffineTransform::translation(p.center.x, p.center.y));
}

Rect View::frame() const {
    if (m_transform.isIdentity())
        return {m_center.x - m_anchorPoint.x * m_bounds.width(),
                m_center.y - m_anchorPoint.y * m_bounds.height(), m_bounds.width(), m_bounds.height()};
    // Built from the stored values and not from presentation, so during an animation the frame is
    // the one the view is heading for.
    Presentation model{m_center, m_bounds, m_transform, m_alpha, m_backgroundColor};
    return transformToSuperview(model).apply(m_bounds);
}

void View::setFrame(const Rect& frame) {
    Point center{frame.x() + m_anchorPoint.x * frame.width(), frame.y() + m_anchorPoint.y * frame.height()};
    if (center == m_center && frame.size == m_bounds.size)
        return;
    // Has to be taken before any change, since afterwards the old area can no longer be worked out
    // and would not be repainted.
    Rect before = windowCoverage();
    // Taken once for both records: when the size is recorded the center may already be new, and
    // both animations should start from the same look.
    Presentation was = presentation();
    Size oldSize = m_bounds.size;
    if (center != m_center) {
        recordChange(Property::Center, was);
        m_center = center;
    }
    if (frame.size != m_bounds.size) {
        recordChange(Property::Bounds, was);
        m_bounds.size = frame.size;
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
    if (auto* window = this->window())
        window->addDamage(before);
    damage();
}

void View::setBounds(const Rect& bounds) {
    if (bounds == m_bounds)
        return;
    Rect before = windowCoverage();
    recordChange(Property::Bounds, presentation());
    Size oldSize = m_bounds.size;
    // Negative sizes become zero, while the origin is kept as given.
    m_bounds = {bounds.origin, {std::max(bounds.width(), 0.0), std::max(bounds.height(), 0.0)}};
    // A new origin alone shifts the subviews, as scrolling does, without resizing them or asking
    // for layout.
    if (oldSize != m_bounds.size) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
    if (auto* window = this->window())
        window->addDamage(before);
    damage();
}

void View::setCenter(Point center) {
    if (center == m_center)
        return;
    Rect before = windowCoverage();
    recordChange(Property::Center, presentation());
    m_center = center;
    if (auto* window = this->window())
        window->addDamage(before);
    damage();
}

void View::setTransform(const AffineTransform& transform) {
    if (transform == m_transform)
        return;
    Rect before = windowCoverage();
    recordChange(Property::Transform, presentation());
    m_transform = transform;
    if (auto* window = this->window())
        window->addDamage(before);
    damage();
}

void View::setAnchorPoint(Point anchorPoint) {
    if (anchorPoint == m_anchorPoint)
        return;
    Rect before = windowCoverage();
    // The center stays, so the view itself moves: at a center x of 60 and a width of 100, going
    // from an anchor x of 0.5 to 0 takes the left edge from 10 to 60. No change is recorded here,
    // so this does not animate.
    m_anchorPoint = anchorPoint;
    if (auto* window = this->window())
        window->addDamage(before);
    damage();
}

// Appearance -------------------------------------------------------------------------------

void View::setAlpha(double alpha) {
    // Clamped before the comparison, so 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    recordChange(Property::Alpha, presentation());
    m_alpha = alpha;
    damage();
}

void View::setHidden(bool hidden) {
    if (hidden == m_hidden)
        return;
    // damage does nothing for a hidden view, so it has to run before the flag is set when hiding,
    // and after it is cleared when showing.
    if (hidden)
        damage();
    m_hidden = hidden;
    if (!hidden)
        damage();
}

void View::setBackgroundColor(const Color& color) {
    if (color == m_backgroundColor)
        return;
    recordChange(Property::BackgroundColor, presentation());
    m_backgroundColor = color;
    damage();
}

void View::setClipsToBounds(bool clips) {
    if (clips == m_clipsToBounds)
        return;
    // Clipping can change how far the view's content reaches, so the area is damaged under the old
    // setting and again under the new one.
    damage();
    m_clipsToBounds = clips;
    damage();
}

void View::setContentMode(ContentMode mode) {
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    setNeedsDisplay();
}

View* View::viewWithTag(int tag) {
    // The view itself comes first, then each subview with its whole subtree, so among equal tags
    // the first one met in that order wins.
    if (m_tag == tag)
        return this;
    for (auto& subview : m_subviews)
        if (auto* found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

// The tree ---------------------------------------------------------------------------------

void View::addSubview(std::shared_ptr<View> view) {
    insertSubview(std::move(view), m_subviews.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    ORVELLE_CHECK(view && view.get() != this, "Pass View::insertSubview a view other than the view itself.");
    attach(std::move(view), index);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View& sibling) {
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(),
                              [&](auto& each) { return each.get() == &sibling; });
    // With a sibling that is not a subview here, the view goes to the end of the list, in front of
    // the others.
    std::size_t index =
        found == m_subviews.end() ? m_subviews.size() : std::size_t(found - m_subviews.begin());
    // Taking the view out first may shift the sibling down by one.
    if (view->m_superview == this) {
        // Moving A below C in [A, B, C] finds index 2 and lowers it to 1; once A is out, inserting
        // at 1 gives [B, A, C].
        auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
        if (current != m_subviews.end() && std::size_t(current - m_subviews.begin()) < index)
            --index;
    }
    attach(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View& sibling) {
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(),
                              [&](auto& each) { return each.get() == &sibling; });
    // One past the sibling. Moving A above B in [A, B, C] finds 2, which drops to 1 because A
    // leaves from before it, and the result is [B, A, C].
    std::size_t index =
        found == m_subviews.end() ? m_subviews.size() : std::size_t(found - m_subviews.begin()) + 1;
    if (view->m_superview == this) {
        auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
        if (current != m_subviews.end() && std::size_t(current - m_subviews.begin()) < index)
            --index;
    }
    attach(std::move(view), index);
}

void View::bringSubviewToFront(const View& view) {
    auto found =
        std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& each) { return each.get() == &view; });
    if (found == m_subviews.end() || found + 1 == m_subviews.end())
        return;
    // Rotating keeps the order of the others: bringing B forward in [A, B, C, D] gives [A, C, D,
    // B]. The view stays in the tree throughout, so none of the moved-to hooks run.
    std::rotate(found, found + 1, m_subviews.end());
    m_subviews.back()->damage();
}

void View::sendSubviewToBack(const View& view) {
    auto found =
        std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& each) { return each.get() == &view; });
    if (found == m_subviews.end() || found == m_subviews.begin())
        return;
    std::rotate(m_subviews.begin(), found, found + 1);
    m_subviews.front()->damage();
}

void View::attach(std::shared_ptr<View> view, std::size_t index) {
    // Noted before detaching, so that a move within the same window does not count as a change of
    // window further down.
    Window* oldWindow = view->window();
    if (view->m_superview)
        view->detachFromSuperview();
    view->willMoveToSuperview(this);
    // Detaching from this same view may have shortened the list, so an index that was its end
    // would now lie past it.
    index = std::min(index, m_subviews.size());
    View* added = view.get();
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
    // Set before damage and the hooks, because the window is found by walking up these pointers.
    added->m_superview = this;
    added->damage();
    added->didMoveToSuperview();
    if (added->window() != oldWindow)
        added->notifyMovedToWindow();
}

// Needs a superview. The damage comes first, while the window can still be reached. The erase
// comes last because it drops the superview's reference, so each caller holds its own: attach
// through its parameter, removeFromSuperview through keepAlive.
void View::detachFromSuperview() {
    damage();
    View* parent = m_superview;
    auto found = std::find_if(parent->m_subviews.begin(), parent->m_subviews.end(),
                              [&](auto& each) { return each.get() == this; });
    m_superview = nullptr;
    if (found != parent->m_subviews.end())
        parent->m_subviews.erase(found);
}

void View::removeFromSuperview() {
    if (!m_superview)
        return;
    auto keepAlive = shared_from_this();
    // Asked while the view is still attached; afterwards it would be null and the subtree would
    // not hear that it left the window.
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (oldWindow)
        notifyMovedToWindow();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    for (auto& subview : m_subviews)
        subview->notifyMovedToWindow();
}

bool View::isDescendantOf(const View& view) const {
    for (const View* each = this; each; each = each->m_superview)
        if (each == &view)
            return true;
    return false;
}

Window* View::window() const {
    const View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    // A view without a superview answers null here, which also ends the recursion; any other view
    // passes the question to its root.
    return root == this ? nullptr : root->window();
}

// Layout -----------------------------------------------------------------------------------

void View::setNeedsLayout() {
    m_needsLayout = true;
    if (auto* window = this->window())
        window->scheduleFrame();
}

void View::layoutIfNeeded() {
    if (m_needsLayout) {
        // Cleared before the call, so that a setNeedsLayout made during layoutSubviews stays set
        // for a later pass.
        m_needsLayout = false;
        layoutSubviews();
    }
    // A subview's layout may add or remove subviews: walk a copy.
    auto subviews = m_subviews;
    for (auto& subview : subviews)
        subview->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const {
    return m_bounds.size;
}

void View::sizeToFit() {
    Rect current = frame();
    Size fitted = sizeThatFits(current.size);
    setFrame({current.origin, fitted});
}

void View::resizeSubviews(Size oldSize) {
    if (!m_autoresizesSubviews)
        return;
    // Walks a copy, since a subview's setFrame can lead to code that changes the list.
    auto subviews = m_subviews;
    for (auto& subview : subviews)
        subview->autoresize(oldSize, m_bounds.size);
}

void View::autoresize(Size oldSuperSize, Size newSuperSize) {
    if (m_autoresizingMask == AutoresizingNone)
        return;
    Rect current = frame();
    double x = current.x(), width = current.width(), y = current.y(), height = current.height();
    // The end margin is measured against the old superview size. Growing from 200 to 230 with a
    // flexible left margin of 50 and a flexible width of 100 shares the 30 as 10 and 20: x becomes
    // 60, the width 120, and the right margin stays 50.
    distribute(newSuperSize.width - oldSuperSize.width, m_autoresizingMask & FlexibleLeftMargin,
               m_autoresizingMask & FlexibleWidth, m_autoresizingMask & FlexibleRightMargin, x, width,
               oldSuperSize.width - current.maxX());
    distribute(newSuperSize.height - oldSuperSize.height, m_autoresizingMask & FlexibleTopMargin,
               m_autoresizingMask & FlexibleHeight, m_autoresizingMask & FlexibleBottomMargin, y, height,
               oldSuperSize.height - current.maxY());
    setFrame({x, y, width, height});
}

// Drawing ----------------------------------------------------------------------------------

void View::draw(GraphicsContext&, const Rect&) {}

void View::setNeedsDisplay() {
    setNeedsDisplayInRect(m_bounds);
}

void View::setNeedsDisplayInRect(const Rect& rect) {
    if (m_hidden)
        return;
    if (auto* window = this->window())
        window->addDamage(convertRectToView(rect, nullptr));
}

Rect View::windowCoverage() const {
    Window* window = this->window();
    // A view outside a window covers nothing. A window has no superview, so it is let through by
    // its type.
    if (!window && !dynamic_cast<const Window*>(this))
        return {};
    // From this view's coordinates to the window's, as drawn now.
    AffineTransform toWindow;
    // Stops at the root, whose own coordinates are the window's. Each step uses the presentation,
    // so a view in mid-animation is damaged where it is drawn and not where it will end.
    for (const View* each = this; each->m_superview; each = each->m_superview)
        toWindow = toWindow.concat(each->transformToSuperview(each->presentation()));
    return ViewRenderer::coverage(*this, toWindow);
}

void View::damage() {
    if (m_hidden)
        return;
    if (auto* window = this->window())
        window->addDamage(windowCoverage());
}

std::shared_ptr<Image> View::renderToImage(double scale) const {
    // Zero or less asks for the main screen's scale.
    if (scale <= 0)
        scale = Screen::main().scale();
    Presentation look = presentation();
    // Rounded up so that a partly covered pixel at the edge has room: 10.3 points at scale 2 need
    // 21 pixels.
    auto image = Image::blank(static_cast<int>(std::ceil(look.bounds.width() * scale)),
                              static_cast<int>(std::ceil(look.bounds.height() * scale)), scale);
    cairo_t* cairo = cairo_create(image->cairoSurface());
    cairo_scale(cairo, scale, scale);
    // Puts the corner of the bounds at the corner of the image, also when the view is scrolled.
    // The view's center and transform are not applied here.
    cairo_translate(cairo, -look.bounds.x(), -look.bounds.y());
    GraphicsContext context(cairo);
    ViewRenderer::drawContent(context, const_cast<View&>(*this), look, false);
    cairo_destroy(cairo);
    cairo_surface_mark_dirty(image->cairoSurface());
    return image;
}

// Coordinates ------------------------------------------------------------------------------

namespace {

// From a view's bounds coordinates to its window's (the root's), by the views' model state.
AffineTransform toRoot(const View* view) {
    AffineTransform result;
    for (const View* each = view; each && each->superview(); each = each->superview())
        result = result.concat(each->transformToSuperview(
            {each->center(), each->bounds(), each->transform(), each->alpha(), {}}));
    return result;
}

} // namespace

Point View::convertPointToView(Point point, const View* view) const {
    Point inRoot = toRoot(this).apply(point);
    // Without a view the point stays in root coordinates. With one, both views must hang under the
    // same root, or the two steps do not meet in one coordinate system.
    return view ? toRoot(view).inverted().apply(inRoot) : inRoot;
}

Point View::convertPointFromView(Point point, const View* view) const {
    Point inRoot = view ? toRoot(view).apply(point) : point;
    return toRoot(this).inverted().apply(inRoot);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    AffineTransform transform = toRoot(this);
    // Both steps are joined into one transform before the rectangle is touched, so it is converted
    // once and not by way of a rectangle in root coordinates.
    if (view)
        transform = transform.concat(toRoot(view).inverted());
    return transform.apply(rect);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    AffineTransform transform = view ? toRoot(view) : AffineTransform{};
    transform = transform.concat(toRoot(this).inverted());
    return transform.apply(rect);
}

// Hit testing ------------------------------------------------------------------------------

View* View::hitTest(Point point) {
    // A point outside the bounds ends the search here, so the part of a subview that sticks out of
    // its superview gets no touches, even where it is drawn.
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01 || !pointInside(point))
        return nullptr;
    // The last subview is the front one, so walking backwards gives the touch to the topmost view
    // that takes it.
    for (auto each = m_subviews.rbegin(); each != m_subviews.rend(); ++each) {
        View& subview = **each;
        Presentation model{subview.m_center, subview.m_bounds, subview.m_transform, subview.m_alpha, {}};
        // The inverse leads from this view into the subview: with a frame at (10, 20), no
        // transform and bounds starting at zero, (15, 25) becomes (5, 5).
        Point local = subview.transformToSuperview(model).inverted().apply(point);
        if (auto* hit = subview.hitTest(local))
            return hit;
    }
    return this;
}

bool View::pointInside(Point point) const {
    return m_bounds.contains(point);
}

Responder* View::nextResponder() const {
    // A view with a controller passes events to it before its superview gets a turn.
    if (m_viewController)
        return m_viewController;
    return m_superview;
}

// An attribute that is absent leaves its property alone. The values go through the setters, so
// clamping, damage and layout happen as they would for a change made by code.
void View::configure(const InterfaceAttributes& attributes) {
    if (auto frame = attributes.rect("frame"))
        setFrame(*frame);
    if (auto color = attributes.color("backgroundColor"))
        setBackgroundColor(*color);
    if (auto alpha = attributes.number("alpha"))
        setAlpha(*alpha);
    if (auto hidden = attributes.boolean("hidden"))
        setHidden(*hidden);
    if (auto clips = attributes.boolean("clipsToBounds"))
        setClipsToBounds(*clips);
    if (auto enabled = attributes.boolean("userInteractionEnabled"))
        setUserInteractionEnabled(*enabled);
    if (auto exclusive = attributes.boolean("exclusiveTouch"))
        setExclusiveTouch(*exclusive);
    if (auto multiple = attributes.boolean("multipleTouchEnabled"))
        setMultipleTouchEnabled(*multiple);
    if (auto tag = attributes.integer("tag"))
        setTag(*tag);
    if (auto mask = attributes.autoresizingMask("autoresizingMask"))
        setAutoresizingMask(*mask);
    if (auto mode = attributes.contentMode("contentMode"))
        setContentMode(*mode);
}

// Animations -------------------------------------------------------------------------------

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool)> completion, AnimationOptions options) {
    Animator& animator = Animator::shared();
    // The changes run at once between begin and commit, so what their setters hand to recordChange
    // reaches the animator while this animation is open.
    animator.begin(duration, options);
    changes();
    animator.commit(std::move(completion));
}

void View::setAnimationsEnabled(bool enabled) {
    Animator::shared().setEnabled(enabled);
}

bool View::areAnimationsEnabled() {
    return Animator::shared().enabled();
}

bool View::isAnimating() const {
    return !m_animations.empty();
}

void View::recordChange(Property property, const Presentation& before) {
    Animator::shared().recordChange(*this, static_cast<int>(property), before);
}

View::Presentation View::presentation() const {
    Presentation look{m_center, m_bounds, m_transform, m_alpha, m_backgroundColor};
    if (m_animations.empty())
        return look;
    const Animator& animator = Animator::shared();
    // Each animation replaces one property, and for two on the same property the later in the list
    // wins. Fading from 1 to 0 at a progress of 0.25 shows an alpha of 0.75, although m_alpha is
    // already 0.
    for (const auto& animation : m_animations) {
        double t = animator.progress(*animation);
        switch (static_cast<Property>(animation->property)) {
        case Property::Center:
            look.center = lerp(animation->from.center, animation->to.center, t);
            break;
        case Property::Bounds:
            look.bounds = lerp(animation->from.bounds, animation->to.bounds, t);
            break;
        case Property::Transform:
            look.transform = lerp(animation->from.transform, animation->to.transform, t);
            break;
        case Property::Alpha:
            look.alpha = lerp(animation->from.alpha, animation->to.alpha, t);
            break;
        case Property::BackgroundColor:
            look.backgroundColor = lerp(animation->from.backgroundColor, animation->to.backgroundColor, t);
            break;
        }
    }
    return look;
}

} // namespace ui
