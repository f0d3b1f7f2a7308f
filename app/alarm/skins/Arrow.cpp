#include "app/alarm/skins/Arrow.h"

#include "platform/ui/InterfaceLoader.h"

#include <algorithm>
#include <cmath>

namespace orvelle {

void Arrow::registerInterfaceClass() {
    ui::InterfaceLoader::registerClass("Arrow", [] { return std::make_shared<Arrow>(); });
}

void Arrow::setValue(double value, bool animated) {
    m_value = value;
    updateView(animated);
}

double Arrow::angleForValue(double value) const {
    if (m_maxValue == m_minValue)
        return m_minAngle;
    double low = std::min(m_minValue, m_maxValue);
    double high = std::max(m_minValue, m_maxValue);
    double clamped = std::clamp(value, low, high);
    return m_minAngle + (m_maxAngle - m_minAngle) * (clamped - m_minValue) / (m_maxValue - m_minValue);
}

void Arrow::updateView(bool animated) {
    setAnchorPoint(m_centerLocation);
    // The anchor moves down by half the height: the pivot comes to the bottom centre of the
    // frame the hand was given.
    ui::AffineTransform translation = ui::AffineTransform::translation(0, bounds().height() / 2);
    ui::AffineTransform turned = translation.rotated(angleForValue(m_value) * M_PI / 180);
    if (animated)
        ui::View::animate(animationDuration, [this, turned] { setTransform(turned); });
    else
        setTransform(turned);
}

} // namespace orvelle
