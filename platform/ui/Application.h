#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ObserverList.h"

#include <functional>
#include <memory>
#include <string>

namespace foundation {
class RunLoopEventSource;
} // namespace foundation

namespace ui {

class ApplicationDelegate;
class Window;
class WindowBackend;
struct InputEvent;

// The running program's user interface: one window on a window backend, the main run loop
// waiting in the backend's event queue, the delegate's life-cycle calls (with the matching
// notifications "UIApplicationDidBecomeActiveNotification",
// "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
// "UIApplicationWillEnterForegroundNotification" and "UIApplicationWillTerminateNotification"
// posted on the default centre), and frames drawn when the views changed. Main thread only.
class Application {
public:
    struct Options {
        std::string display = "sdl"; // the window backend: "sdl" or "headless"
        std::string title = "Orvelle";
        Size size{1024, 768};
        double scale = 1;
        // A URL the program was started with: in the launch options, and handed to the
        // delegate's applicationOpenURL right after its launch.
        std::string url;
        // A push message the program was started by (a dictionary): in the launch options
        // under "UIApplicationLaunchOptionsRemoteNotificationKey"; null for none.
        foundation::Value remoteNotification;
        // The main loop waits in the clock (a simulated one) rather than in the window's
        // queue, and the window's input is taken about every 20 ms of real time.
        bool pollInput = false;
    };
    // The defaults, with $ORVELLE_DISPLAY ("sdl", "headless"), $ORVELLE_SCALE (1, 2) and
    // $ORVELLE_WINDOW_SIZE ("1024x768") when set.
    static Options optionsFromEnvironment();

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application that runs, or nullptr.
    static Application* shared();

    // Opens the window on backend (makeWindowBackend(options.display) in a program),
    // launches, and runs the main run loop until terminate(); returns the exit status (1 when
    // there is no backend or the window could not be opened).
    int run(ApplicationDelegate& delegate, const Options& options, std::unique_ptr<WindowBackend> backend);
    // Ends run() after the delegate's applicationWillTerminate. Safe to call more than once.
    void terminate();
    // Another program brought this one to the front (it handed over a document): the window
    // is raised and the delegate told of a new activation, after a resignation when the
    // program was active.
    void activateFromOtherProgram();

    Window& window() { return *m_window; }
    bool isActive() const { return m_active; }
    // Keys pressed in the window (the demo's screenshot key).
    void setKeyHandler(std::function<void(const std::string& key)> handler) {
        m_keyHandler = std::move(handler);
    }
    // Draws what changed and shows it now.
    void presentFrame();
    // Told after each frame that drew something was shown, and after the first frame.
    [[nodiscard]] ObserverHandle addFrameObserver(std::function<void()> observer) {
        return m_frameObservers.add(std::move(observer));
    }

    // The options of this launch: a dictionary, with the launch URL under
    // "UIApplicationLaunchOptionsURLKey" and the push message under
    // "UIApplicationLaunchOptionsRemoteNotificationKey" when there are.
    const foundation::Value& launchOptions() const { return m_launchOptions; }

    // Asks for push messages of the types (badge 1, sound 2, alert 4). There is no push
    // service on this system: the delegate is told of the failure on the next turn, and it
    // is logged.
    void registerForRemoteNotificationTypes(int types);

private:
    class SignalWatcher;
    class InputPoller;
    void takeInput();
    void handle(const InputEvent& event);
    void becomeActive();
    void resignActive();

    ApplicationDelegate* m_delegate = nullptr;
    std::unique_ptr<WindowBackend> m_backend;
    std::shared_ptr<foundation::RunLoopEventSource> m_source;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<SignalWatcher> m_signals;
    std::function<void(const std::string&)> m_keyHandler;
    bool m_active = false;
    bool m_background = false;
    bool m_terminating = false;
    bool m_framePosted = false;
    bool m_firstFrame = true;
    foundation::Value m_launchOptions;
    ObserverList<> m_frameObservers;
};

} // namespace ui
