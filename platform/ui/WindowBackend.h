#pragma once

#include "platform/foundation/Result.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace foundation {
class RunLoopEventSource;
}

namespace ui {

class Image;

// One thing that happened to the window, in the view layer's terms (points, touches).
struct InputEvent {
    enum class Kind {
        Touches,
        Resized,
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        CloseRequested,
        Exposed,
        Key,
        Text,
        Wheel
    };
    Kind kind = Kind::Exposed;
    std::vector<TouchInput> touches; // Touches
    Size size;                       // Resized: the new size in points
    std::string key;                 // Key: the key's name ("S", "Escape", "F12")
    std::string text;                // Text: what was typed, UTF-8
    Point location;                  // Wheel: the pointer, in window points
    Size scroll;                     // Wheel: how far the content moves (View::scrollWheel)
    double timestamp = 0;            // monotonic seconds
};

// Where the window is shown: a handful of calls, so that the view layer never sees the
// window system. The backends are HeadlessWindowBackend (no window) and, in its own library,
// SdlWindowBackend; makeWindowBackend (platform/ui/sdl) chooses one by name. Main thread
// only, except the event source's wake.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Opens the window: size in points, scale pixels per point.
    virtual foundation::Result<void> start(const std::string& title, Size size, double scale) = 0;
    // What happened since the last call.
    virtual std::vector<InputEvent> takeEvents() = 0;
    // Shows the regions (points) of frame, a picture of the whole window.
    virtual void present(const Image& frame, const std::vector<Rect>& regions) = 0;
    virtual void stop() = 0;
    // Brings the window to the front; nothing where there is no window.
    virtual void raise() {}

    // What the main run loop waits in while the window is open (nullptr: its own waiter);
    // its dispatch calls onInput when events wait to be taken.
    virtual std::shared_ptr<foundation::RunLoopEventSource> eventSource(std::function<void()> onInput) = 0;
};

} // namespace ui
