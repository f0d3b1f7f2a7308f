/*
 * Turns calls from tests and tools into input for one window, and hands back views or pictures of
 * it. Single touches go through send(), which stamps them with the monotonic clock, while pinch()
 * calls the window itself so that both fingers arrive in one event. Gestures that take time call
 * runFor() before each move, so the main run loop gets its turn while the fingers are down.
 */
#include "platform/ui/HeadlessDriver.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <functional>

namespace ui {
namespace {

// Tests the view itself before its subviews, so a parent wins over a matching descendant and the
// root can be the answer.
View* findFirst(View& view, const std::function<bool(View&)>& matches) {
    if (matches(view))
        return &view;
    for (auto& subview : view.subviews())
        if (auto* found = findFirst(*subview, matches))
            return found;
    return nullptr;
}

} // namespace

// phase is an int because the header declares no Touch type; pass only values cast from
// Touch::Phase.
void HeadlessDriver::send(int finger, int phase, Point point) {
    m_window.sendTouches({{finger, static_cast<Touch::Phase>(phase), point}},
                         foundation::Clock::shared().monotonic());
}

void HeadlessDriver::scrollWheel(Point point, Size delta) {
    m_window.sendWheel(point, delta);
}

void HeadlessDriver::touchDown(int finger, Point point) {
    send(finger, static_cast<int>(Touch::Phase::Began), point);
}

void HeadlessDriver::touchMove(int finger, Point point) {
    send(finger, static_cast<int>(Touch::Phase::Moved), point);
}

void HeadlessDriver::touchUp(int finger, Point point) {
    send(finger, static_cast<int>(Touch::Phase::Ended), point);
}

void HeadlessDriver::touchCancel(int finger, Point point) {
    send(finger, static_cast<int>(Touch::Phase::Cancelled), point);
}

void HeadlessDriver::tap(Point point) {
    touchDown(1, point);
    touchUp(1, point);
}

void HeadlessDriver::tap(const View& view) {
    tap(view.convertPointToView(view.bounds().center(), nullptr));
}

void HeadlessDriver::drag(Point from, Point to, double duration, int steps) {
    // At least one step, since duration and t are both divided by steps.
    steps = std::max(steps, 1);
    touchDown(1, from);
    for (int step = 1; step <= steps; ++step) {
        // Time runs before each move: with the defaults, 0.3 seconds in 10 steps, the first move
        // comes 0.03 seconds after the touch down, a tenth of the way along.
        runFor(duration / steps);
        double t = double(step) / steps;
        touchMove(1, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    touchUp(1, to);
}

void HeadlessDriver::pinch(Point center, double fromDistance, double toDistance, double duration, int steps) {
    steps = std::max(steps, 1);
    // The fingers lie level with center, half the distance to each side: center.x 160 and distance
    // 100 give 110 and 210.
    auto fingers = [&](double distance) {
        return std::pair<Point, Point>{{center.x - distance / 2, center.y},
                                       {center.x + distance / 2, center.y}};
    };
    auto [firstStart, secondStart] = fingers(fromDistance);
    double now = foundation::Clock::shared().monotonic();
    m_window.sendTouches({{1, Touch::Phase::Began, firstStart}, {2, Touch::Phase::Began, secondStart}}, now);
    // Kept outside the loop so that the fingers lift where the last move left them.
    std::pair<Point, Point> last = {firstStart, secondStart};
    for (int step = 1; step <= steps; ++step) {
        runFor(duration / steps);
        last = fingers(fromDistance + (toDistance - fromDistance) * double(step) / steps);
        m_window.sendTouches({{1, Touch::Phase::Moved, last.first}, {2, Touch::Phase::Moved, last.second}},
                             foundation::Clock::shared().monotonic());
    }
    m_window.sendTouches({{1, Touch::Phase::Ended, last.first}, {2, Touch::Phase::Ended, last.second}},
                         foundation::Clock::shared().monotonic());
}

View* HeadlessDriver::findByOutlet(std::string_view name) const {
    return findFirst(m_window, [&](View& view) { return view.outletName() == name; });
}

View* HeadlessDriver::findByTag(int tag) const {
    return m_window.viewWithTag(tag);
}

View* HeadlessDriver::findByText(std::string_view text) const {
    // A hidden view is passed over, but findFirst() still goes on into its subviews.
    return findFirst(m_window, [&](View& view) { return !view.isHidden() && view.displayedText() == text; });
}

void HeadlessDriver::runFor(double seconds) {
    foundation::RunLoop::main().runFor(seconds);
}

void HeadlessDriver::finishAnimations() {
    // Returns nothing even when the limit of 60 ends the wait, so a caller who must know asks the
    // Animator afterwards.
    foundation::RunLoop::main().runUntil([] { return !Animator::shared().isRunning(); }, 60);
}

std::shared_ptr<Image> HeadlessDriver::snapshot() {
    return m_window.snapshot();
}

foundation::Result<void> HeadlessDriver::writePng(const std::filesystem::path& path) {
    return m_window.writePng(path);
}

} // namespace ui
