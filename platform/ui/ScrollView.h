#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollViewDelegate;

// Shows a part of content larger than itself: the content offset is the bounds' origin.
// A finger drags the content (taking the touch over from a subview once it moved 10
// points), and on release the content decelerates, or with paging settles on a whole page;
// beyond the edges it bounces back. The mouse wheel moves the content directly. Motion runs on the main run
// loop's clock.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const Rect& frame);

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    ScrollViewDelegate* delegate() const { return m_delegate; }
    // The delegate is not owned: it clears itself before it goes.
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Kept fraction of speed per millisecond while decelerating (0.998 normal, 0.99 fast).
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = rate; }

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // The largest offset the content allows.
    Point maximumContentOffset() const;

    bool shouldTakeOverTouch(const Touch& touch) override;
    // Moves the content by delta at once, kept within its edges (no bounce).
    bool scrollWheel(Size delta) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void configure(const InterfaceAttributes& attributes) override;

private:
    enum class Motion { None, Decelerate, Settle, Animate };
    void moveTo(Point offset);
    void endDrag(bool cancelled);
    void startMotion(Motion motion);
    void stepMotion();
    void stopMotion();
    Point clamped(Point offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    Size m_contentSize;
    ScrollViewDelegate* m_delegate = nullptr;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    double m_decelerationRate = 0.998;

    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    Point m_touchStart;
    Point m_offsetStart;
    Point m_velocity;
    Point m_lastOffset;
    double m_lastTime = 0;

    Motion m_motion = Motion::None;
    Point m_motionTarget;
    Point m_animationFrom;
    double m_animationStart = 0;
    double m_motionTime = 0;
    foundation::Timer m_timer;
};

} // namespace ui
