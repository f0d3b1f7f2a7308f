#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// The animations of one View::animate call: its completion runs when the last of them ends.
struct AnimationGroup {
    std::function<void(bool finished)> completion;
    int remaining = 0;
    bool finished = true;
};

// One property of one view moving from one value to another.
struct ViewAnimation {
    int property = 0; // View::Property
    View::Presentation from;
    View::Presentation to;
    double start = 0;
    double duration = 0;
    View::Curve curve = View::Curve::EaseInOut;
    std::shared_ptr<AnimationGroup> group;
};

// Runs the views' animations on the main run loop's clock: records the changes made inside
// View::animate, steps every running animation sixty times a second (marking the views'
// regions for redrawing) and calls the completions. Main thread only.
class Animator {
public:
    static Animator& shared();

    void begin(double duration, View::AnimationOptions options);
    void commit(std::function<void(bool)> completion);
    // Called by a view's setter before it changes property; before is the view's look then.
    void recordChange(View& view, int property, const View::Presentation& before);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The moment that drawing shows (the last step), on the monotonic clock.
    double frameTime() const { return m_frameTime; }
    // Progress 0-1 of animation at the frame time, after its timing curve.
    double progress(const ViewAnimation& animation) const;
    // Whether any animation runs.
    bool isRunning() const { return !m_views.empty(); }
    // Drops the animations of a view that goes away, without completions.
    void forget(View& view);

private:
    struct Pending {
        std::weak_ptr<View> view;
        int property;
        View::Presentation before;
    };
    struct Transaction {
        double duration;
        View::AnimationOptions options;
        std::vector<Pending> changes;
    };

    double now() const;
    void step();
    void ensureTimer();

    bool m_enabled = true;
    std::vector<Transaction> m_open;
    std::vector<std::weak_ptr<View>> m_views;
    double m_frameTime = 0;
    foundation::Timer m_timer;
};

} // namespace ui
