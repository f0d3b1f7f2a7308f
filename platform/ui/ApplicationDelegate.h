#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace foundation {
class Error;
class Value;
} // namespace foundation

namespace ui {

class Application;

// What the application tells its delegate as the program's life goes on, mapped to the
// desktop: launch; becoming active (the window has the focus); resigning active (the focus
// went); entering the background (minimised) and the foreground again; terminating (the
// window closed, or SIGTERM, SIGINT or SIGHUP); a URL handed to the program; push messages
// and the answer to registering for them. Every call is optional; main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // The window exists; the delegate gives it its root controller. The launch's options
    // (a URL the program was started with) are Application::launchOptions().
    virtual void applicationDidFinishLaunching(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}

    // A URL handed to the program (on its command line, or by a second start); true when
    // the delegate took it.
    virtual bool applicationOpenURL(Application&, const std::string& /*url*/,
                                    const std::string& /*sourceApplication*/,
                                    const foundation::Value& /*annotation*/) {
        return false;
    }
    // A push message's payload (a dictionary).
    virtual void applicationDidReceiveRemoteNotification(Application&,
                                                         const foundation::Value& /*userInfo*/) {}
    // The answers to Application::registerForRemoteNotificationTypes.
    virtual void
    applicationDidRegisterForRemoteNotifications(Application&,
                                                 const std::vector<std::uint8_t>& /*deviceToken*/) {}
    virtual void applicationDidFailToRegisterForRemoteNotifications(Application&,
                                                                    const foundation::Error& /*error*/) {}
    // Memory is short. Nothing on the desktop sends it; tests call it.
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
};

} // namespace ui
