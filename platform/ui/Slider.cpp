/*
 * Turns a thumb drag into a value and draws the track on both sides of the thumb. thumbRect maps
 * the value to a place and valueForThumbCenter maps a place back, so the two must stay inverses.
 * Programmatic and dragged changes both pass through setValue, which keeps the value in range
 * without reporting; the tracking methods then compare values and send ValueChanged. Images are
 * looked up by state, with the highlighted set falling back to the normal one.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceAttributes.h"

#include <algorithm>

namespace ui {
namespace {

constexpr Size defaultThumb{23, 23};
constexpr double defaultTrackHeight = 9;
// The thumb is easier to catch than it looks.
constexpr double thumbSlop = 10;

} // namespace

Slider::Slider() = default;

Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(double value, bool) {
    value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    // The comparison uses the clamped value, so asking for 2 in a range of 0 to 1 while already at
    // 1 causes no redraw.
    if (value == m_value)
        return;
    m_value = value;
    setNeedsDisplay();
    setNeedsLayout();
}

// A minimum above the maximum drags the maximum along, so the range does not invert: with 0 to 1,
// a minimum of 5 gives 5 to 5 and value 5.
void Slider::setMinimumValue(double minimum) {
    m_minimum = minimum;
    m_maximum = std::max(m_maximum, minimum);
    setValue(m_value);
    setNeedsDisplay();
}

void Slider::setMaximumValue(double maximum) {
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setValue(m_value);
    setNeedsDisplay();
}

std::shared_ptr<Image> Slider::pick(unsigned state, std::shared_ptr<Image> Images::*field) const {
    if ((state & StateHighlighted) && m_highlighted.*field)
        return m_highlighted.*field;
    return m_normal.*field;
}

void Slider::setThumbImage(std::shared_ptr<Image> image, unsigned state) {
    (state & StateHighlighted ? m_highlighted : m_normal).thumb = std::move(image);
    setNeedsDisplay();
    setNeedsLayout();
}

std::shared_ptr<Image> Slider::thumbImage(unsigned state) const {
    return pick(state, &Images::thumb);
}

void Slider::setMinimumTrackImage(std::shared_ptr<Image> image, unsigned state) {
    (state & StateHighlighted ? m_highlighted : m_normal).minimumTrack = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> Slider::minimumTrackImage(unsigned state) const {
    return pick(state, &Images::minimumTrack);
}

void Slider::setMaximumTrackImage(std::shared_ptr<Image> image, unsigned state) {
    (state & StateHighlighted ? m_highlighted : m_normal).maximumTrack = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> Slider::maximumTrackImage(unsigned state) const {
    return pick(state, &Images::maximumTrack);
}

Size Slider::thumbSize() const {
    auto thumb = currentThumbImage();
    return thumb ? thumb->size() : defaultThumb;
}

Rect Slider::trackRect() const {
    auto track = minimumTrackImage(state());
    // The minimum track image sets the height for both sides; the maximum one is drawn into the
    // same height.
    double height = track ? track->size().height : defaultTrackHeight;
    Rect area = bounds();
    return {area.x(), area.midY() - height / 2, area.width(), height};
}

Rect Slider::thumbRect() const {
    Size size = thumbSize();
    Rect area = bounds();
    double range = m_maximum - m_minimum;
    // The thumb stays inside the bounds, so its left edge travels the width less the thumb's own.
    // In 123 points with a 23 point thumb, half the range puts the edge at 50 and the centre at
    // 61.5. An empty range parks it at the left.
    double fraction = range > 0 ? (m_value - m_minimum) / range : 0;
    return {area.x() + fraction * (area.width() - size.width), area.midY() - size.height / 2, size.width,
            size.height};
}

double Slider::valueForThumbCenter(double x) const {
    Size size = thumbSize();
    double travel = bounds().width() - size.width;
    // Takes off half the thumb first: 61.5 gives (61.5 - 11.5) / 100, or 0.5. Bounds no wider than
    // the thumb leave no travel and yield the minimum.
    double fraction = travel > 0 ? (x - bounds().x() - size.width / 2) / travel : 0;
    return m_minimum + std::clamp(fraction, 0.0, 1.0) * (m_maximum - m_minimum);
}

bool Slider::beginTracking(const Touch& touch, const Event&) {
    Point point = touch.locationInView(this);
    Rect thumb = thumbRect();
    if (!thumb.insetBy(-thumbSlop, -thumbSlop).contains(point))
        return false;
    // Remembering where the thumb was caught keeps it from jumping to centre itself under the
    // finger on the first move.
    m_grabOffset = point.x - thumb.midX();
    m_valueAtStart = m_value;
    setNeedsDisplay();
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event&) {
    double before = m_value;
    setValue(valueForThumbCenter(touch.locationInView(this).x - m_grabOffset));
    // A drag past either end changes nothing after clamping, so it sends no event.
    if (m_continuous && m_value != before)
        sendActionsForControlEvents(ValueChanged);
    return true;
}

void Slider::endTracking(const Touch&, const Event&) {
    if (!m_continuous && m_value != m_valueAtStart)
        sendActionsForControlEvents(ValueChanged);
    setNeedsDisplay();
}

void Slider::draw(GraphicsContext& context, const Rect&) {
    Rect track = trackRect();
    Rect thumb = thumbRect();
    double split = thumb.midX();
    Rect left{track.x(), track.y(), split - track.x(), track.height()};
    Rect right{split, track.y(), track.maxX() - split, track.height()};
    unsigned current = state();
    if (auto image = minimumTrackImage(current))
        context.drawImage(*image, left);
    else
        context.fillRoundedRect(left.insetBy(0, 2), 2.5, Color::rgba(0.18, 0.45, 0.85));
    if (auto image = maximumTrackImage(current))
        context.drawImage(*image, right);
    else
        context.fillRoundedRect(right.insetBy(0, 2), 2.5, Color::white(0.75));
    if (auto image = currentThumbImage()) {
        context.drawImage(*image, thumb);
    } else {
        context.fillEllipse(thumb, Color::white(0.55));
        context.fillEllipse(thumb.insetBy(1, 1), isHighlighted() ? Color::white(0.85) : Color::whiteColor());
    }
}

void Slider::configure(const InterfaceAttributes& attributes) {
    Control::configure(attributes);
    // The range goes in before the value, because setValue clamps: a value of 50 set while the
    // maximum is still 1 would end as 1.
    if (auto minimum = attributes.number("minimumValue"))
        setMinimumValue(*minimum);
    if (auto maximum = attributes.number("maximumValue"))
        setMaximumValue(*maximum);
    if (auto value = attributes.number("value"))
        setValue(*value);
    if (auto continuous = attributes.boolean("continuous"))
        setContinuous(*continuous);
    if (auto image = attributes.image("thumbImage"))
        setThumbImage(*image);
    if (auto image = attributes.image("highlightedThumbImage"))
        setThumbImage(*image, StateHighlighted);
    if (auto image = attributes.image("minimumTrackImage"))
        setMinimumTrackImage(*image);
    if (auto image = attributes.image("maximumTrackImage"))
        setMaximumTrackImage(*image);
}

} // namespace ui
