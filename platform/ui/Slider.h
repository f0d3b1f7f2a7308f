#pragma once

#include "platform/ui/Control.h"

#include <memory>

namespace ui {

class Image;

// A value in a range, set by dragging a thumb along a track. Only a touch that begins on
// the thumb is tracked (a tap beside it moves nothing). While tracking, value changes are
// reported as they happen when continuous, else once when the touch ends. The track left
// of the thumb shows the minimum track image, right of it the maximum track image.
class Slider : public Control {
public:
    std::string_view kind() const override { return "slider"; }
    Slider();
    explicit Slider(const Rect& frame);

    double value() const { return m_value; }
    // Sets the value (kept inside the range); reports nothing.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double maximum);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    void setThumbImage(std::shared_ptr<Image> image, unsigned state = StateNormal);
    std::shared_ptr<Image> thumbImage(unsigned state = StateNormal) const;
    void setMinimumTrackImage(std::shared_ptr<Image> image, unsigned state = StateNormal);
    std::shared_ptr<Image> minimumTrackImage(unsigned state = StateNormal) const;
    void setMaximumTrackImage(std::shared_ptr<Image> image, unsigned state = StateNormal);
    std::shared_ptr<Image> maximumTrackImage(unsigned state = StateNormal) const;
    // The thumb image the current state shows.
    std::shared_ptr<Image> currentThumbImage() const { return thumbImage(state()); }

    // Where track and thumb lie in bounds.
    Rect trackRect() const;
    Rect thumbRect() const;

    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch& touch, const Event& event) override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    void configure(const InterfaceAttributes& attributes) override;

private:
    struct Images {
        std::shared_ptr<Image> thumb, minimumTrack, maximumTrack;
    };
    std::shared_ptr<Image> pick(unsigned state, std::shared_ptr<Image> Images::*field) const;
    Size thumbSize() const;
    double valueForThumbCenter(double x) const;

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 1;
    bool m_continuous = true;
    Images m_normal;
    Images m_highlighted;
    double m_grabOffset = 0;
    double m_valueAtStart = 0;
};

} // namespace ui
