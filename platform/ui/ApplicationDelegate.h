#pragma once

namespace ui {

class Application;

// What the application tells its delegate as the program's life goes on, mapped to the
// desktop: launch; becoming active (the window has the focus); resigning active (the focus
// went); entering the background (minimised) and the foreground again; terminating (the
// window closed, or SIGTERM, SIGINT or SIGHUP). Every call is optional; main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // The window exists; the delegate gives it its root controller.
    virtual void applicationDidFinishLaunching(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
};

} // namespace ui
