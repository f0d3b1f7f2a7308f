/*
 * Switches the alarm screen between its normal layout and a bare clock, and lets vertical swipes
 * set how strongly the fading view covers it. Entering moves the mode panels off the top and hides
 * the other controls; going back reverses this and then refreshes the mode and wake time. The
 * swipe level lives in m_fadingViewAlpha, which outlasts a return to normal mode and is applied
 * again on the next entry.
 */
#include "app/alarm/AlarmClockViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <cmath>

// The alarm screen's full-screen clock layout and the dimming swipes over it.
namespace orvelle {
namespace {

void setHidden(const std::shared_ptr<ui::View>& view, bool hidden) {
    if (view)
        view->setHidden(hidden);
}

void moveTo(const std::shared_ptr<ui::View>& view, double y) {
    if (!view)
        return;
    ui::Rect frame = view->frame();
    frame.origin.y = y;
    view->setFrame(frame);
}

// Above the screen, out of sight.
void moveAway(const std::shared_ptr<ui::View>& view) {
    // A view at y 20 with height 100 goes to -120, so its bottom edge ends at -20. This counts on
    // the view being at its normal place when it is called.
    if (view)
        moveTo(view, -(view->frame().y() + view->frame().height()));
}

} // namespace

void AlarmClockViewController::enterFullScreenClockMode() {
    ui::View::animate(fullScreenAnimationDuration, [this] {
        moveAway(m_modeView);
        moveAway(m_modeDescriptionFullView);
        moveTo(m_weatherView, 0);
        if (m_fadingView)
            m_fadingView->setAlpha(m_fadingViewAlpha);
    });
    // These are hidden at once, outside the animation, while the panels are still sliding.
    setHidden(m_switchClocksButton, true);
    setHidden(m_selectedSkinImageView, true);
    setHidden(m_startAlarmView, true);
    setHidden(m_offerwallView, true);
    m_isFullScreenMode = true;
}

void AlarmClockViewController::backToNormalMode() {
    double weatherTop = ui::isLandscape(interfaceOrientation()) ? 0 : 140;
    ui::View::animate(fullScreenAnimationDuration, [this, weatherTop] {
        moveTo(m_modeView, 20);
        moveTo(m_modeDescriptionFullView, 120);
        moveTo(m_weatherView, weatherTop);
        // The view is made clear but the stored level is kept.
        if (m_fadingView)
            m_fadingView->setAlpha(0);
    });
    setHidden(m_switchClocksButton, false);
    setHidden(m_selectedSkinImageView, false);
    setHidden(m_startAlarmView, false);
    setHidden(m_offerwallView, false);
    // The orientation may have changed during full screen, so the places are worked out anew.
    placeWeatherAndNews(interfaceOrientation(), true);
    resetSlide(false);
    // Cleared before updateAlarmMode(), which shows the start slider when this flag is off.
    m_isFullScreenMode = false;
    // The stored mode is selected first because updateAlarmMode() writes the shown mode back to
    // the settings.
    selectStoredMode();
    updateWakeTime();
    updateAlarmMode();
    updateAlarmModeDescription();
}

void AlarmClockViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    if (!(m_alarmStarted || m_isFullScreenMode) || touches.empty())
        return;
    if (m_fadingIndicatorImageView)
        m_fadingIndicatorImageView->setHidden(false);
    m_swipeStartPoint = touches.front()->locationInView(&view());
}

void AlarmClockViewController::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    if (!(m_alarmStarted || m_isFullScreenMode) || touches.empty())
        return;
    ui::Point point = touches.front()->locationInView(&view());
    // A step needs at least swipeStep of vertical travel and no more than swipeDrift sideways.
    // Moves that fall short leave the start point alone, so slow movement adds up.
    if (std::abs(point.y - m_swipeStartPoint.y) < swipeStep ||
        std::abs(point.x - m_swipeStartPoint.x) > swipeDrift)
        return;
    // Down raises the level and up lowers it, by 0.1 within 0 to 1: 0.3 becomes 0.4, and 0.95 goes
    // straight to 1.
    if (point.y > m_swipeStartPoint.y)
        m_fadingViewAlpha = m_fadingViewAlpha <= 0.9 ? m_fadingViewAlpha + 0.1 : 1.0;
    else
        m_fadingViewAlpha = m_fadingViewAlpha >= 0.1 ? m_fadingViewAlpha - 0.1 : 0.0;
    if (m_fadingView)
        m_fadingView->setAlpha(m_fadingViewAlpha);
    // The next step is measured from here, so one long drag can change the level several times.
    m_swipeStartPoint = point;
}

void AlarmClockViewController::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    // No mode check here, so the indicator is also hidden if the mode changed during the touch.
    if (m_fadingIndicatorImageView)
        m_fadingIndicatorImageView->setHidden(true);
}

void AlarmClockViewController::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
    touchesEnded(touches, event);
}

} // namespace orvelle
