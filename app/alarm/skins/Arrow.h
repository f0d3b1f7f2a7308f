#pragma once

#include "platform/ui/ImageView.h"

namespace orvelle {

// A clock hand: a picture turned about its pivot (centerLocation, in unit coordinates of the
// picture) to the angle its value stands for. Values map linearly from [minValue, maxValue]
// onto [minAngle, maxAngle] degrees; a value outside the range is drawn at the nearest end.
// The pivot sits at the bottom centre of the hand's frame in its superview. Main thread only.
class Arrow : public ui::ImageView {
public:
    static constexpr double animationDuration = 1.0;

    Arrow() = default;
    static void registerInterfaceClass();

    double value() const { return m_value; }
    // Animated.
    void setValue(double value) { setValue(value, true); }
    void setValue(double value, bool animated);
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minAngle() const { return m_minAngle; }
    void setMinAngle(double degrees) { m_minAngle = degrees; }
    double maxAngle() const { return m_maxAngle; }
    void setMaxAngle(double degrees) { m_maxAngle = degrees; }
    ui::Point centerLocation() const { return m_centerLocation; }
    void setCenterLocation(ui::Point location) { m_centerLocation = location; }

    // The angle in degrees the hand shows for value.
    double angleForValue(double value) const;
    // Places the hand for its value; animated over 1 s from where it is, easing in and out.
    void updateView(bool animated);

private:
    double m_value = 0;
    double m_minValue = 0;
    double m_maxValue = 1;
    double m_minAngle = 0;
    double m_maxAngle = 360;
    ui::Point m_centerLocation{0.5, 1.0};
};

} // namespace orvelle
