#pragma once

#include "platform/foundation/Result.h"
#include "platform/ui/Geometry.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace ui {

class Image;
class View;
class Window;

// Drives a window without a screen, for tests and tools: touches at window points (taps,
// drags, swipes and two-finger pinches, with the main run loop running between their steps
// so that time passes on the clock) and turns of the mouse wheel, finding views by outlet
// name, tag or text, running animations to their end, and drawing the window to an image or
// a PNG file. Main thread only.
class HeadlessDriver {
public:
    explicit HeadlessDriver(Window& window) : m_window(window) {}

    void touchDown(int finger, Point point);
    void touchMove(int finger, Point point);
    void touchUp(int finger, Point point);
    void touchCancel(int finger, Point point);

    void tap(Point point);
    // Taps the centre of the view.
    void tap(const View& view);
    // A finger down at from, moved in steps to to over duration seconds, and lifted.
    void drag(Point from, Point to, double duration = 0.3, int steps = 10);
    // A quick flick.
    void swipe(Point from, Point to) { drag(from, to, 0.08, 4); }
    // Two fingers about center moving from one distance apart to another.
    void pinch(Point center, double fromDistance, double toDistance, double duration = 0.3, int steps = 10);

    // The mouse wheel turned over point by delta (see View::scrollWheel).
    void scrollWheel(Point point, Size delta);

    // The first view depth first with the outlet name, tag or shown text; nullptr when none.
    View* findByOutlet(std::string_view name) const;
    View* findByTag(int tag) const;
    View* findByText(std::string_view text) const;

    // Runs the main run loop for seconds of the clock.
    void runFor(double seconds);
    // Runs the main run loop until no animation runs (at most a minute of the clock).
    void finishAnimations();

    std::shared_ptr<Image> snapshot();
    foundation::Result<void> writePng(const std::filesystem::path& path);

private:
    void send(int finger, int phase, Point point);

    Window& m_window;
};

} // namespace ui
