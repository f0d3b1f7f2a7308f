/*
 * Builds and paints a bar with a centred title and a view at each side. A call to show puts the
 * item's views into three slots, title view, left and right, swapping subviews only where a slot
 * changes, and then lays the bar out at once. Layout places the side views first, because the room
 * they leave decides where the title goes. Painting is separate: a drawer shared by all bars comes
 * first, then a background image, then the bar's own two-tone look.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double sideMargin = 5;
constexpr double titleGap = 10;
const Color defaultBarColor = Color::rgba(0.43, 0.52, 0.63);
const Color blackBarColor = Color::rgba(0.1, 0.1, 0.1);

// A function's static is made on first use, so a drawer can be set even while other globals are
// still being initialised.
NavigationBar::Drawer& drawerSlot() {
    static NavigationBar::Drawer drawer;
    return drawer;
}

// Adds amount to each colour channel, stopping at 1, and keeps alpha: 0.43 with 0.08 gives 0.51,
// 0.95 gives 1.
Color lighter(const Color& color, double amount) {
    return {std::min(color.red + amount, 1.0), std::min(color.green + amount, 1.0),
            std::min(color.blue + amount, 1.0), color.alpha};
}

// The back button: a plate pointed at its left end, with the title of the screen below.
class BackButton : public Button {
public:
    BackButton() {
        titleLabel().setFont(Font::boldSystemFont(12));
        titleLabel().setShadowColor(Color::black().withAlpha(0.5));
        titleLabel().setShadowOffset({0, -1});
        setTitleColor(Color::whiteColor());
        // The wide left inset keeps the title off the point, which takes 15 of the button's 30
        // points of height.
        setContentEdgeInsets({0, 16, 0, 8});
    }

    // Must follow each change of title, since the width comes from it. The origin is left for the
    // bar's layout to set.
    void fit() {
        Size size = sizeThatFits({});
        setFrame({frame().origin, {std::max(std::ceil(size.width), 50.0), 30}});
    }

    void draw(GraphicsContext& context, const Rect&) override {
        Rect area = bounds();
        // Half the height: the body starts this far in, and the turned square, whose half diagonal
        // is the same length, reaches back to the left edge. At height 30 its side is 21.2 and its
        // half diagonal 15.
        double point = area.height() / 2;
        Color fill = isHighlighted() ? Color::black().withAlpha(0.3) : Color::white(1, 0.15);
        auto shape = [&](double inset, const Color& color) {
            Rect body{area.x() + point, area.y() + inset, area.width() - point - inset,
                      area.height() - 2 * inset};
            context.fillRoundedRect(body, 5 - inset, color);
            // The point: a square on its corner, its right half under the body.
            double side = (area.height() - 2 * inset) / std::sqrt(2.0);
            context.save();
            // The square is centred on the origin, so it is turned about its own middle first and
            // moved into place after.
            context.concat(AffineTransform::rotation(M_PI / 4).concat(
                AffineTransform::translation(area.x() + point + inset * 0.4, area.midY())));
            context.fillRect({-side / 2, -side / 2, side, side}, color);
            context.restore();
        };
        context.save();
        // Cuts 2 points off the left so that the tip is blunt, not needle-sharp.
        context.clipToRect({area.x() + 2, area.y(), area.width() - 2, area.height()});
        shape(0, Color::black().withAlpha(0.45));
        // Drawn one point smaller on each side over the dark shape, which leaves a thin dark rim.
        shape(1, fill);
        context.restore();
    }
};

} // namespace

NavigationBar::NavigationBar() : View(Rect(0, 0, 320, height)) {
    setUp();
}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    setUp();
}

NavigationBar::~NavigationBar() = default;

void NavigationBar::setUp() {
    setAutoresizingMask(FlexibleWidth);
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setFont(Font::boldSystemFont(20));
    m_titleLabel->setTextColor(Color::whiteColor());
    m_titleLabel->setShadowColor(Color::black().withAlpha(0.5));
    m_titleLabel->setShadowOffset({0, -1});
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);
}

void NavigationBar::setBarStyle(Style style) {
    if (style == m_style)
        return;
    m_style = style;
    setNeedsDisplay();
}

void NavigationBar::setTintColor(std::optional<Color> tint) {
    if (tint == m_tint)
        return;
    m_tint = tint;
    setNeedsDisplay();
}

// A null image counts as none when the bar is drawn, so passing one brings the painted look back.
void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image, Metrics metrics) {
    m_backgrounds[metrics] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> NavigationBar::backgroundImage(Metrics metrics) const {
    auto found = m_backgrounds.find(metrics);
    return found == m_backgrounds.end() ? nullptr : found->second;
}

void NavigationBar::setDrawer(Drawer drawer) {
    drawerSlot() = std::move(drawer);
}

// The button is kept for reuse after it leaves the bar, so having one is not enough: it must also
// be a subview now.
Button* NavigationBar::backButton() const {
    return m_backButton && m_backButton->superview() == this ? m_backButton.get() : nullptr;
}

// Swaps the view held in slot for another; null empties the slot. The old view is removed only if
// it is still in this bar, as it may have been moved to another parent since.
void NavigationBar::place(const std::shared_ptr<View>& view, std::shared_ptr<View>& slot) {
    if (view == slot)
        return;
    if (slot && slot->superview() == this)
        slot->removeFromSuperview();
    slot = view;
    if (slot)
        addSubview(slot);
}

// A null item gives the fallback title and no buttons of its own, yet a backTitle still brings the
// back button.
void NavigationBar::show(NavigationItem* item, const std::string& fallbackTitle,
                         std::optional<std::string> backTitle, std::function<void()> back) {
    m_titleLabel->setText(item && !item->title().empty() ? item->title() : fallbackTitle);
    std::shared_ptr<View> titleView = item ? item->titleView() : nullptr;
    place(titleView, m_titleView);
    m_titleLabel->setHidden(titleView != nullptr);

    std::shared_ptr<View> left;
    // The item's own left button wins over the back button, even when a backTitle is given.
    if (item && item->leftBarButtonItem()) {
        left = item->leftBarButtonItem()->view();
    } else if (backTitle && !(item && item->hidesBackButton())) {
        if (!m_backButton)
            m_backButton = std::make_shared<BackButton>();
        // The one button serves many screens, so the action of the last show must go or a tap
        // would run it as well.
        m_backButton->removeAllActions();
        m_backButton->addAction(TouchUpInside, [back = std::move(back)](Control&) {
            if (back)
                back();
        });
        m_backButton->setTitle(*backTitle);
        // The cast holds because m_backButton is only ever given a BackButton, just above.
        static_cast<BackButton&>(*m_backButton).fit();
        left = m_backButton;
    }
    place(left, m_left);
    std::shared_ptr<View> right =
        item && item->rightBarButtonItem() ? item->rightBarButtonItem()->view() : std::shared_ptr<View>();
    place(right, m_right);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews() {
    Rect area = bounds();
    double leftEdge = sideMargin, rightEdge = area.width() - sideMargin;
    if (m_left) {
        Size size = m_left->frame().size;
        // Side views keep the size they came with and are only moved: one 30 high in a bar of 44
        // gets y 7.
        m_left->setFrame({sideMargin, std::round(area.midY() - size.height / 2), size.width, size.height});
        leftEdge = sideMargin + size.width + titleGap;
    }
    if (m_right) {
        Size size = m_right->frame().size;
        double x = area.width() - sideMargin - size.width;
        m_right->setFrame({x, std::round(area.midY() - size.height / 2), size.width, size.height});
        rightEdge = x - titleGap;
    }
    // The title stands in the middle of the bar when it can, else between the buttons.
    auto centre = [&](View& view, Size size) {
        double room = std::max(rightEdge - leftEdge, 0.0);
        size.width = std::min(size.width, room);
        // In a bar 320 wide with a left view of 60, the edges are 75 and 315. A title 100 wide
        // stands centred at 110, one of 200 would start at 60 and is pushed to 75, and one of 300
        // is cut to 240. The inner max keeps clamp's upper bound from falling below its lower one.
        double x =
            std::clamp(area.midX() - size.width / 2, leftEdge, std::max(rightEdge - size.width, leftEdge));
        view.setFrame({std::round(x), std::round(area.midY() - size.height / 2), size.width, size.height});
    };
    if (m_titleView)
        centre(*m_titleView, m_titleView->frame().size);
    Size title = m_titleLabel->sizeThatFits({});
    centre(*m_titleLabel, {std::ceil(title.width), std::ceil(title.height)});
}

void NavigationBar::draw(GraphicsContext& context, const Rect& dirty) {
    if (auto& drawer = drawerSlot()) {
        drawer(*this, context, dirty);
        return;
    }
    if (auto image = backgroundImage(Metrics::Default)) {
        context.drawImage(*image, bounds());
        return;
    }
    // A tint overrides the style's colour.
    Color base = m_tint ? *m_tint : m_style == Style::Black ? blackBarColor : defaultBarColor;
    Rect area = bounds();
    context.fillRect({area.x(), area.y(), area.width(), area.height() / 2}, lighter(base, 0.08));
    context.fillRect({area.x(), area.midY(), area.width(), area.height() / 2}, base);
    context.fillRect({area.x(), area.y(), area.width(), 1}, Color::white(1, 0.3));
    context.fillRect({area.x(), area.maxY() - 1, area.width(), 1}, Color::black().withAlpha(0.5));
}

// The height asked about is ignored; without a width the bar keeps its present one.
Size NavigationBar::sizeThatFits(Size size) const {
    return {size.width > 0 ? size.width : bounds().width(), height};
}

} // namespace ui
