#pragma once

#include "platform/foundation/Result.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/ObserverList.h"
#include "platform/ui/View.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ui {

class Image;
class ViewController;

// One contact as the window backend reports it, in window points.
struct TouchInput {
    int identifier = 0;
    Touch::Phase phase = Touch::Phase::Began;
    Point location;
};

// The root of a view tree and what it is drawn into: it collects the regions that need
// redrawing, lays out and draws only those into its backing image (at the window's scale),
// and turns touch input into the views' touch calls. The same window serves the screen
// (through a window backend that presents the backing image) and tests (headless: nothing
// presents it, it is drawn on demand). Main thread only.
class Window : public View {
public:
    explicit Window(Size size, double scale = 0);
    ~Window() override;

    Window* window() const override { return const_cast<Window*>(this); }
    double scale() const { return m_scale; }

    // The window alerts and popups show in: the one last made key, else the first window
    // made that still exists; nullptr when there is none.
    static Window* keyWindow();
    void makeKey();

    // The controller whose view fills the window; it gets will/did appear.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    ViewController* rootViewController() const { return m_rootViewController.get(); }

    // Posted (object: the window) when a resize turns landscape to portrait or back.
    static constexpr const char* orientationDidChangeNotification =
        "UIDeviceOrientationDidChangeNotification";

    // Resizes the window (the user dragged its border): the views follow by autoresizing,
    // and when landscape turns to portrait or back the controllers get the rotation calls
    // and orientationDidChangeNotification is posted.
    void resize(Size size);
    InterfaceOrientation interfaceOrientation() const { return m_orientation; }

    // Regions to redraw, in window points.
    void addDamage(const Rect& rect);
    const std::vector<Rect>& pendingDamage() const { return m_damage; }
    bool needsDisplay() const { return !m_damage.empty(); }
    // Asks for a frame soon: the handler (the application's presenter) is called once until
    // the next display().
    void scheduleFrame();
    void setFrameRequestHandler(std::function<void()> handler) { m_frameRequestHandler = std::move(handler); }

    // Lays out and draws what needs it into the backing image; returns the redrawn regions.
    std::vector<Rect> display();
    // The backing image, as last displayed.
    const Image& backingImage() const { return *m_backing; }
    // The whole window drawn afresh, and as a PNG file.
    std::shared_ptr<Image> snapshot();
    foundation::Result<void> writePng(const std::filesystem::path& path);

    // Input: contacts that began, moved or ended at once (one event).
    void sendTouches(const std::vector<TouchInput>& inputs, double timestamp);
    // The mouse wheel turned by delta (see View::scrollWheel) with the pointer at location:
    // the view under it, or else the nearest of its superviews that uses it, moves.
    void sendWheel(Point location, Size delta);
    // Cancels every touch in progress (the window lost focus).
    void cancelAllTouches(double timestamp);
    std::size_t activeTouchCount() const { return m_touches.size(); }
    // Told of every touch event after the views had it: the touches that changed, in the
    // order they came, each in its phase and with its view.
    using TouchObserver = std::function<void(const TouchSet& changed, const Event& event)>;
    [[nodiscard]] ObserverHandle addTouchObserver(TouchObserver observer) {
        return m_touchObservers.add(std::move(observer));
    }

private:
    void deliver(const std::vector<std::pair<std::shared_ptr<Touch>, Touch::Phase>>& changes, Event& event);
    std::shared_ptr<View> touchTarget(const TouchInput& input) const;

    double m_scale;
    InterfaceOrientation m_orientation;
    std::shared_ptr<Image> m_backing;
    std::vector<Rect> m_damage;
    bool m_frameRequested = false;
    std::function<void()> m_frameRequestHandler;
    std::shared_ptr<ViewController> m_rootViewController;
    std::map<int, std::shared_ptr<Touch>> m_touches;
    double m_lastTapTime = -1;
    Point m_lastTapLocation;
    int m_lastTapCount = 0;
    ObserverList<const TouchSet&, const Event&> m_touchObservers;
};

} // namespace ui
