#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

// A spinning wheel of twelve spokes that shows work in progress, turning one spoke every
// twelfth of a second on the main run loop while animating; hidden when stopped unless told.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White);

    Style style() const { return m_style; }
    void setStyle(Style style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer.isValid(); }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    // Which spoke is brightest now (0-11).
    int step() const { return m_step; }

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    void configure(const InterfaceAttributes& attributes) override;

private:
    Style m_style;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    foundation::Timer m_timer;
};

} // namespace ui
