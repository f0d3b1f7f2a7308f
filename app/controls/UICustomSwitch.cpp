/*
 * Makes a two-state switch out of a slider with the range 0 to 1. m_on holds the state, and setOn
 * brings the slider's value into line with it. A touch flips m_on as it goes down, while the thumb
 * and the event wait for its end. That end comes through endTracking when the slider tracked the
 * touch and otherwise through touchesEnded; m_touchedSelf keeps the second from repeating the
 * first. layoutSubviews places both labels from the slider's value.
 */
#include "app/controls/UICustomSwitch.h"

#include "platform/ui/Image.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace orvelle {
namespace {

constexpr double labelHeight = 23;
const ui::EdgeInsets trackCaps{0, 16, 0, 16};

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, std::string text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(std::move(text));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystemFont(17));
    label->setTextColor(ui::Color::whiteColor());
    label->setShadowColor(ui::Color::black());
    label->setShadowOffset({0.2, 0.2});
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// A picture that could not be loaded stays null here instead of being dereferenced.
std::shared_ptr<ui::Image> capped(const std::shared_ptr<ui::Image>& image) {
    return image ? image->withCapInsets(trackCaps) : nullptr;
}

} // namespace

UICustomSwitch::UICustomSwitch(const ui::Rect& frame) : ui::Slider(ui::Rect(frame.origin, fixedSize)) {
    setUp();
}

std::shared_ptr<UICustomSwitch> UICustomSwitch::switchWithLeftText(std::string left, std::string right) {
    // The constructor has already run setUp, so both labels exist and only their texts need
    // replacing.
    auto made = std::make_shared<UICustomSwitch>();
    made->m_leftLabel->setText(std::move(left));
    made->m_rightLabel->setText(std::move(right));
    return made;
}

void UICustomSwitch::registerInterfaceClass() {
    ui::InterfaceLoader::registerClass("UICustomSwitch", [] { return std::make_shared<UICustomSwitch>(); });
}

void UICustomSwitch::awakeFromInterface() {
    // This second run puts the pictures, the range and the off state back over what the interface
    // file set; the label texts survive, because the labels are not made again.
    setUp();
}

void UICustomSwitch::setUp() {
    setBackgroundColor(ui::Color::clear());
    setThumbImage(ui::Image::named("bar_pimpachka.png"));
    setMinimumTrackImage(capped(imageTintedWithColor(ui::Image::named("bar_switch_on.png"), m_tintColor)));
    setMaximumTrackImage(capped(ui::Image::named("bar_switch_off.png")));
    setMinimumValue(0);
    setMaximumValue(1);
    setContinuous(false);
    m_on = false;
    setValue(0);
    // The window and its labels are made once; a switch from an interface file was already
    // set up when it was made.
    if (!m_clippingView) {
        m_clippingView = std::make_shared<ui::View>(ui::Rect(2, 2, 80, 25));
        m_clippingView->setClipsToBounds(true);
        // The window lies over the slider, so it must let touches through to it.
        m_clippingView->setUserInteractionEnabled(false);
        m_clippingView->setBackgroundColor(ui::Color::clear());
        m_leftLabel = makeLabel(ui::Rect(0, 0, 48, labelHeight), "I");
        m_rightLabel = makeLabel(ui::Rect(95, 0, 48, labelHeight), "O");
        m_clippingView->addSubview(m_leftLabel);
        m_clippingView->addSubview(m_rightLabel);
    }
    addSubview(m_clippingView);
    setNeedsLayout();
}

void UICustomSwitch::layoutSubviews() {
    ui::Slider::layoutSubviews();
    // Above everything the slider draws.
    addSubview(m_clippingView);
    auto thumb = currentThumbImage();
    double t = thumb ? thumb->size().width : 0;
    double width = bounds().width();
    // d is the track length the thumb leaves free, and subtracting c turns control coordinates
    // into those of the window. With a thumb 40 wide, d is 54 and c is 2. At value 1 the left
    // label starts at -2 and fills the track left of the thumb, while the right one starts at 92,
    // outside the 80-wide window. At value 0 they start at -56 and 38, so only the right one
    // shows.
    double d = width - t;
    double c = m_clippingView->frame().x();
    double v = value();
    m_leftLabel->setFrame({std::trunc(d * v - d - c), 0, d, labelHeight});
    m_rightLabel->setFrame({std::trunc(width + d * v - d - c), 0, d, labelHeight});
}

void UICustomSwitch::setOn(bool on, bool) {
    // There is no early return for an unchanged state: after a touch m_on is already flipped while
    // the slider's value still lags behind.
    m_on = on;
    setValue(on ? 1.0 : 0.0);
}

void UICustomSwitch::setTintColor(const ui::Color& color) {
    // An unset tint differs from every colour, so the first call always builds the picture.
    if (m_tintColor == color)
        return;
    m_tintColor = color;
    setMinimumTrackImage(capped(imageTintedWithColor(ui::Image::named("bar_switch_on.png"), m_tintColor)));
}

std::shared_ptr<ui::Image> UICustomSwitch::imageTintedWithColor(const std::shared_ptr<ui::Image>& image,
                                                                const std::optional<ui::Color>& color) {
    if (!image || !color)
        return image;
    return image->tinted(*color);
}

void UICustomSwitch::scaleSwitch(double width, double height) {
    setTransform(ui::AffineTransform::scale(width, height));
}

void UICustomSwitch::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    ui::Slider::touchesBegan(touches, event);
    if (!isEnabled() || touches.empty())
        return;
    m_touchActive = true;
    m_touchedSelf = false;
    // From here isOn() gives the new state, although the thumb has not moved yet.
    m_on = !m_on;
}

void UICustomSwitch::endTracking(const ui::Touch&, const ui::Event&) {
    // The thumb was held or dragged: it snaps to the end of the new state, and the flip is
    // reported once, also when the drag left the value where it was.
    m_touchedSelf = true;
    // State and value must agree before the event goes out, since owners read isOn() in their
    // action.
    setOn(m_on, true);
    sendActionsForControlEvents(ui::ValueChanged);
}

void UICustomSwitch::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    // An action may release the last outside reference to the switch, and members are still read
    // after the slider's handling.
    auto keepAlive = shared_from_this();
    ui::Slider::touchesEnded(touches, event);
    if (!m_touchActive)
        return;
    m_touchActive = false;
    if (m_touchedSelf)
        return;
    // A tap beside the thumb, which the slider does not track.
    setOn(m_on, true);
    sendActionsForControlEvents(ui::ValueChanged);
}

void UICustomSwitch::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
    // The touch was taken away (a list began to scroll): the flip it made is undone.
    ui::Slider::touchesCancelled(touches, event);
    if (!m_touchActive)
        return;
    m_touchActive = false;
    // No event was sent for the flip, so none is sent for taking it back.
    setOn(!m_on, false);
}

} // namespace orvelle
