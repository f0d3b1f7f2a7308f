/*
 * Turns the property changes made between begin and commit into timed animations that are stored
 * on the views themselves. recordChange keeps the value from before a change, commit pairs it with
 * the value the view holds at the end of the block, and a repeating timer drives step, which moves
 * the frame time on, marks the views for redrawing and drops what has ended. progress measures
 * against that stored frame time, not the live clock, so animations drawn in one frame show the
 * same instant. Each begin needs one commit, and blocks may nest.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double stepInterval = 1.0 / 60;

// The timing curves as cubic Béziers from (0, 0) to (1, 1) with control points (x1, y1) and
// (x2, y2): progress in time x gives progress in value y.
double bezier(double x, double x1, double y1, double x2, double y2) {
    auto curve = [](double t, double p1, double p2) {
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // The curve is a function of t, not of time, so t is searched for by halving the range 40
    // times. That works because x never falls as t grows while x1 and x2 lie within 0-1. For
    // EaseIn, x = 0.6575 leads to t = 0.5, where y is 0.375 * 0 + 0.375 * 1 + 0.125 = 0.5.
    double low = 0, high = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (low + high) / 2;
        if (curve(t, x1, x2) < x)
            low = t;
        else
            high = t;
    }
    return curve(t, y1, y2);
}

double timing(View::Curve curve, double x) {
    switch (curve) {
    case View::Curve::EaseInOut:
        return bezier(x, 0.42, 0, 0.58, 1);
    case View::Curve::EaseIn:
        return bezier(x, 0.42, 0, 1, 1);
    case View::Curve::EaseOut:
        return bezier(x, 0, 0, 0.58, 1);
    case View::Curve::Linear:
        return x;
    }
    return x;
}

} // namespace

Animator& Animator::shared() {
    static Animator animator;
    return animator;
}

double Animator::now() const {
    return foundation::Clock::shared().monotonic();
}

void Animator::begin(double duration, View::AnimationOptions options) {
    m_open.push_back({duration, options, {}});
}

// Changes go to the innermost open block. If alpha goes 1, 0.5, 0 within one block, the entry made
// at the first change stays, so the animation starts from 1. The view is held weakly: one that
// dies before commit is skipped there.
void Animator::recordChange(View& view, int property, const View::Presentation& before) {
    if (m_open.empty() || !m_enabled)
        return;
    Transaction& transaction = m_open.back();
    for (const auto& change : transaction.changes)
        if (change.property == property && change.view.lock().get() == &view)
            return; // the first value before the block counts
    transaction.changes.push_back({view.weak_from_this(), property, before});
}

void Animator::commit(std::function<void(bool)> completion) {
    // The block leaves the stack before any completion can run, so a completion may open a block
    // of its own. An open block is required here, since back() on an empty stack is undefined.
    Transaction transaction = std::move(m_open.back());
    m_open.pop_back();
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    if (m_views.empty())
        m_frameTime = now();
    double start = now() + std::max(transaction.options.delay, 0.0);
    // Groups that lose an animation are collected and settled after the loop, because their
    // completions are outside code that may change the very lists being walked.
    std::vector<std::pair<std::shared_ptr<View>, std::shared_ptr<AnimationGroup>>> replaced;
    if (transaction.duration > 0 && m_enabled) {
        for (const auto& change : transaction.changes) {
            auto view = change.view.lock();
            if (!view)
                continue;
            auto animation = std::make_unique<ViewAnimation>();
            animation->property = change.property;
            animation->from = change.before;
            animation->to = view->presentation();
            animation->start = start;
            animation->duration = transaction.duration;
            animation->curve = transaction.options.curve;
            animation->group = group;
            // A new animation of a property takes over from a running one, from where it is.
            auto& list = view->m_animations;
            for (auto each = list.begin(); each != list.end();) {
                if ((*each)->property == change.property) {
                    animation->from = change.before;
                    replaced.emplace_back(view, (*each)->group);
                    each = list.erase(each);
                } else {
                    ++each;
                }
            }
            // The end value is the model value of this property alone.
            animation->to = {view->m_center, view->m_bounds, view->m_transform, view->m_alpha,
                             view->m_backgroundColor};
            list.push_back(std::move(animation));
            ++group->remaining;
            // A view is listed once however many of its properties move; step relies on the list
            // to find the views to redraw.
            if (std::none_of(m_views.begin(), m_views.end(), [&](auto& each) { return each.lock() == view; }))
                m_views.push_back(view);
            view->damage();
        }
    }
    for (auto& [view, oldGroup] : replaced) {
        // One replaced property marks its whole old group as unfinished, but the completion waits
        // until the group's other animations have ended or been replaced too.
        oldGroup->finished = false;
        if (--oldGroup->remaining == 0 && oldGroup->completion)
            oldGroup->completion(false);
    }
    if (group->remaining == 0) {
        // Nothing moved: the completion still runs, on the next turn of the loop.
        if (group->completion)
            foundation::RunLoop::main().post([group] { group->completion(true); });
        return;
    }
    ensureTimer();
}

void Animator::ensureTimer() {
    if (!m_timer.isValid())
        m_timer = foundation::RunLoop::main().schedule(
            stepInterval, [this] { step(); }, stepInterval);
}

double Animator::progress(const ViewAnimation& animation) const {
    if (animation.duration <= 0)
        return 1;
    // During a delay the difference is negative and clamps to 0, which holds the start value on
    // screen until the start time comes.
    double x = std::clamp((m_frameTime - animation.start) / animation.duration, 0.0, 1.0);
    return timing(animation.curve, x);
}

void Animator::step() {
    // What was drawn at the last step needs drawing again, and so does what will be drawn now.
    std::vector<std::shared_ptr<View>> views;
    for (auto& weak : m_views)
        if (auto view = weak.lock())
            views.push_back(view);
    for (auto& view : views)
        view->damage();
    m_frameTime = now();
    std::vector<std::shared_ptr<AnimationGroup>> ended;
    for (auto& view : views) {
        auto& list = view->m_animations;
        for (auto each = list.begin(); each != list.end();) {
            if (m_frameTime >= (*each)->start + (*each)->duration) {
                if (--(*each)->group->remaining == 0)
                    ended.push_back((*each)->group);
                each = list.erase(each);
            } else {
                ++each;
            }
        }
        view->damage();
    }
    m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                                 [](auto& weak) {
                                     auto view = weak.lock();
                                     return !view || view->m_animations.empty();
                                 }),
                  m_views.end());
    // This is decided before the completions run, since one of them may start an animation that
    // needs the timer.
    if (m_views.empty())
        m_timer.cancel();
    for (auto& group : ended)
        if (group->completion)
            group->completion(group->finished);
}

// The counts go down so that the group's animations on other views can still bring it to zero and
// run its completion. When these were the last ones, the completion never runs. The entry in
// m_views is left for the next step to remove.
void Animator::forget(View& view) {
    for (auto& animation : view.m_animations)
        --animation->group->remaining;
    view.m_animations.clear();
}

} // namespace ui
