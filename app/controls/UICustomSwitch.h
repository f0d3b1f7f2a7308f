#pragma once

#include "platform/ui/Slider.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
class Label;
class View;
} // namespace ui

namespace orvelle {

// The application's on/off switch, 94 × 27 points, drawn with its own pictures on a slider:
// the thumb stands at the right end (value 1) when on and at the left end (value 0) when
// off, and the labels "I" and "O" slide with it inside a clipped window. Every touch flips
// the state once, whatever the direction of a drag, and reports the flip as one value-changed
// event; owners read isOn() in their action. Setting the state by code reports nothing.
// Main thread only.
class UICustomSwitch : public ui::Slider {
public:
    static constexpr ui::Size fixedSize{94, 27};

    // Keeps the frame's origin and takes the fixed size.
    explicit UICustomSwitch(const ui::Rect& frame = {});
    // A switch of the fixed size whose labels carry the two texts.
    static std::shared_ptr<UICustomSwitch> switchWithLeftText(std::string left, std::string right);
    // Makes the class known to interface files as "UICustomSwitch".
    static void registerInterfaceClass();

    bool isOn() const { return m_on; }
    std::string_view kind() const override { return "switch"; }
    std::optional<bool> switchState() const override { return m_on; }
    // Sets the state and moves the thumb to its end at once; sends no event.
    void setOn(bool on, bool animated = false);

    const std::optional<ui::Color>& tintColor() const { return m_tintColor; }
    // Recolours the track left of the thumb ("bar_switch_on.png" tinted with color).
    void setTintColor(const ui::Color& color);
    // image recoloured with color in the "color" blend mode, clipped to the image; without a
    // colour, image itself.
    static std::shared_ptr<ui::Image> imageTintedWithColor(const std::shared_ptr<ui::Image>& image,
                                                           const std::optional<ui::Color>& color);
    // Scales the control by a transform.
    void scaleSwitch(double width, double height);

    ui::View& clippingView() { return *m_clippingView; }
    ui::Label& leftLabel() { return *m_leftLabel; }
    ui::Label& rightLabel() { return *m_rightLabel; }

    void awakeFromInterface() override;
    void layoutSubviews() override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    void endTracking(const ui::Touch& touch, const ui::Event& event) override;

private:
    void setUp();

    bool m_on = false;
    bool m_touchedSelf = false;
    bool m_touchActive = false; // a touch that flipped the state is down
    std::optional<ui::Color> m_tintColor;
    std::shared_ptr<ui::View> m_clippingView;
    std::shared_ptr<ui::Label> m_leftLabel;
    std::shared_ptr<ui::Label> m_rightLabel;
};

} // namespace orvelle
