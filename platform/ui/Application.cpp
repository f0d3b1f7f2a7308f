/*
 * Runs the program's one window on the main run loop. Input reaches takeInput from the backend's
 * event source, or from a polling thread, and handle passes it to the window, the text input or
 * the life-cycle calls. View changes come back as frame requests, which are gathered into one
 * posted presentFrame per turn. The helper threads do no user interface work themselves: they post
 * to the main loop, and what they post checks Application::shared() first, because run may have
 * ended by then. The active, background and terminating flags keep the delegate's calls paired and
 * free of repeats.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace ui {
namespace {

Application* runningApplication = nullptr;
// The write end of the signal pipe, for the handler (which may only write to it).
std::atomic<int> signalPipe = -1;

// Runs in signal context, where locks, allocation and logging are not allowed, so it does no more
// than load an atomic and call write. The three signal numbers fit in a byte and none is 0, which
// leaves 0 free as the watcher's stop mark.
void onSignal(int number) {
    int fd = signalPipe.load();
    if (fd >= 0) {
        unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] auto written = ::write(fd, &byte, 1);
    }
}

void post(const char* name) {
    foundation::NotificationCenter::defaultCenter().post(name);
}

} // namespace

// Turns SIGTERM, SIGINT and SIGHUP into terminate() on the main run loop: the handler writes
// the signal's number to a pipe, and a thread of its own reads it and posts to the loop.
class Application::SignalWatcher {
public:
    SignalWatcher() {
        if (::pipe2(m_pipe, O_CLOEXEC) != 0) {
            foundation::log("signals: no pipe; SIGTERM ends the program without saving");
            return;
        }
        // The pipe is published before the handlers are installed, so a signal that arrives
        // straight afterwards already has somewhere to go.
        signalPipe = m_pipe[1];
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls that a signal interrupts carry on where the system supports
        // it, rather than fail with EINTR.
        action.sa_flags = SA_RESTART;
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            sigaction(number, &action, &m_previous[index(number)]);
        m_thread = std::thread([this] {
            auto loop = foundation::RunLoop::mainShared();
            unsigned char byte;
            // The thread sleeps in read until a byte comes: 15 for SIGTERM posts a terminate, 0
            // ends the thread, and so does a failed read.
            while (::read(m_pipe[0], &byte, 1) == 1) {
                if (byte == 0)
                    return; // the watcher ends
                foundation::logf("signal {}: terminating", int(byte));
                loop->post([] {
                    if (auto* application = Application::shared())
                        application->terminate();
                });
            }
        });
    }

    // The order matters: the old handlers return first so that no new signal is sent here, then
    // the stop byte wakes the thread, and the pipe is closed after the join because the thread
    // reads from it until then. Without a pipe no handler or thread was set up, so there is
    // nothing to undo.
    ~SignalWatcher() {
        if (m_pipe[1] < 0)
            return;
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            sigaction(number, &m_previous[index(number)], nullptr);
        signalPipe = -1;
        unsigned char stop = 0;
        [[maybe_unused]] auto written = ::write(m_pipe[1], &stop, 1);
        m_thread.join();
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }

private:
    static int index(int number) { return number == SIGTERM ? 0 : number == SIGINT ? 1 : 2; }

    int m_pipe[2] = {-1, -1};
    struct sigaction m_previous[3]{};
    std::thread m_thread;
};

// Takes the window's input about every 20 ms of real time, for a main loop that waits in a
// simulated clock: a thread of its own that reads no clock posts the taking to the loop.
class Application::InputPoller {
public:
    explicit InputPoller(Application& application) : m_loop(foundation::RunLoop::mainShared()) {
        m_thread = std::thread([this, &application] {
            std::unique_lock lock(m_mutex);
            while (!m_stopping) {
                m_wake.wait_for(lock, std::chrono::milliseconds(20));
                // At most one taking waits in the loop. If the main thread is busy for 100 ms, the
                // wake-ups in that time find the flag still set and post nothing, so takings do
                // not pile up.
                if (m_stopping || m_pending->exchange(true))
                    continue;
                // The flag is shared with the posted call, which may run after the poller is gone.
                // It is cleared before the input is taken, so a new taking can be posted
                // meanwhile. The application's address is compared before the object is used.
                m_loop->post([&application, pending = m_pending] {
                    pending->store(false);
                    if (Application::shared() == &application)
                        application.takeInput();
                });
            }
        });
    }
    ~InputPoller() {
        {
            // The thread holds the mutex except while it waits, so the stop flag cannot slip in
            // between its check and its wait and have its notification missed.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    InputPoller(const InputPoller&) = delete;
    InputPoller& operator=(const InputPoller&) = delete;

private:
    std::shared_ptr<foundation::RunLoop> m_loop;
    std::shared_ptr<std::atomic<bool>> m_pending = std::make_shared<std::atomic<bool>>(false);
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

// An empty variable counts as unset, and a scale other than exactly "2" leaves the default. A size
// of 1280x720 is taken; 9000x600 parses but exceeds the 8192 limit, so it is logged and the
// default size stays.
Application::Options Application::optionsFromEnvironment() {
    Options options;
    if (const char* display = std::getenv("ORVELLE_DISPLAY"); display && *display)
        options.display = display;
    if (const char* scale = std::getenv("ORVELLE_SCALE"); scale && std::string(scale) == "2")
        options.scale = 2;
    if (const char* size = std::getenv("ORVELLE_WINDOW_SIZE"); size && *size) {
        int width = 0, height = 0;
        if (std::sscanf(size, "%dx%d", &width, &height) == 2 && width > 0 && height > 0 && width <= 8192 &&
            height <= 8192)
            options.size = {double(width), double(height)};
        else
            foundation::logf("ORVELLE_WINDOW_SIZE {}: not WIDTHxHEIGHT; the window keeps 1024x768", size);
    }
    return options;
}

Application::Application() = default;

Application::~Application() {
    if (runningApplication == this)
        runningApplication = nullptr;
}

Application* Application::shared() {
    return runningApplication;
}

// Both failures return before the application is registered as running, so shared() never gives
// out one without a window. The delegate and backend are kept as members, and the delegate must
// outlive the run.
int Application::run(ApplicationDelegate& delegate, const Options& options,
                     std::unique_ptr<WindowBackend> backend) {
    m_delegate = &delegate;
    foundation::Dictionary launchOptions;
    if (!options.url.empty())
        launchOptions.set("UIApplicationLaunchOptionsURLKey", options.url);
    if (!options.remoteNotification.isNull())
        launchOptions.set("UIApplicationLaunchOptionsRemoteNotificationKey", options.remoteNotification);
    m_launchOptions = std::move(launchOptions);
    m_backend = std::move(backend);
    if (!m_backend) {
        foundation::logf("display {}: unknown (sdl or headless)", options.display);
        return 1;
    }
    if (auto started = m_backend->start(options.title, options.size, options.scale); !started) {
        foundation::log(started.error().message());
        return 1;
    }
    runningApplication = this;
    m_signals = std::make_unique<SignalWatcher>();
    Screen::main().setScale(options.scale);
    Screen::main().setBounds(Rect({0, 0}, options.size));
    m_window = std::make_unique<Window>(options.size, options.scale);
    m_window->setFrameRequestHandler([this] {
        // Ten view changes in one turn give one posted frame: the first sets the flag and the
        // others return here until presentFrame clears it.
        if (m_framePosted)
            return;
        m_framePosted = true;
        foundation::RunLoop::main().post([this] { presentFrame(); });
    });

    auto& loop = foundation::RunLoop::main();
    if (!options.pollInput)
        m_source = m_backend->eventSource([this] { takeInput(); });
    std::unique_ptr<foundation::RunLoop::Source> keepRunning;
    std::unique_ptr<InputPoller> poller;
    if (options.pollInput)
        poller = std::make_unique<InputPoller>(*this);
    // Without an event source, as with polled input, a Source object is held on the loop for the
    // length of the run instead.
    if (m_source)
        loop.setEventSource(m_source);
    else
        keepRunning = std::make_unique<foundation::RunLoop::Source>(loop);

    // The delegate sets up its views at launch, gets the URL next and is then told it is active.
    // The first frame comes last, so it already shows what those calls built.
    m_delegate->applicationDidFinishLaunching(*this);
    if (!options.url.empty())
        m_delegate->applicationOpenURL(*this, options.url, {}, foundation::Value());
    becomeActive();
    presentFrame();
    loop.run();

    // Whatever could still call into the backend is cut off before it stops: the event source, the
    // poller, the signal thread and the window's frame requests. The window object itself lives on
    // until the application is destroyed.
    loop.setEventSource(nullptr);
    poller.reset();
    keepRunning.reset();
    m_signals.reset();
    m_window->setFrameRequestHandler({});
    m_backend->stop();
    m_source.reset();
    runningApplication = nullptr;
    return 0;
}

void Application::takeInput() {
    if (!m_backend)
        return;
    for (const auto& event : m_backend->takeEvents())
        handle(event);
}

void Application::terminate() {
    if (m_terminating)
        return;
    // Set before the delegate is told, so a terminate() from inside its call returns at once. It
    // also keeps a late focus event from activating the program again.
    m_terminating = true;
    if (m_delegate)
        m_delegate->applicationWillTerminate(*this);
    post("UIApplicationWillTerminateNotification");
    foundation::RunLoop::main().stop();
}

void Application::presentFrame() {
    // Cleared before drawing, so a change made while the views draw can request another frame. If
    // a direct call has already drawn everything, the posted one finds no regions and presents
    // nothing.
    m_framePosted = false;
    if (!m_window)
        return;
    auto regions = m_window->display();
    if (!regions.empty())
        m_backend->present(m_window->backingImage(), regions);
    if (!regions.empty() || m_firstFrame) {
        m_firstFrame = false;
        m_frameObservers.notify();
    }
}

void Application::registerForRemoteNotificationTypes(int types) {
    foundation::RunLoop::main().post([this, types] {
        // The call runs a turn later, when the run may be over; the pointer comparison comes first
        // so that no member is read unless this application is still the running one.
        if (runningApplication != this || !m_delegate)
            return;
        foundation::Error error("remote notifications: no push service on this system");
        foundation::logf("register for remote notifications (types {}): {}", types, error.message());
        m_delegate->applicationDidFailToRegisterForRemoteNotifications(*this, error);
    });
}

void Application::activateFromOtherProgram() {
    if (m_terminating || !m_delegate)
        return;
    if (m_backend)
        m_backend->raise();
    // Does nothing when the program was inactive, so the delegate then hears of the activation
    // alone. A focus event that follows the raise finds the program already active and is not
    // reported twice.
    resignActive();
    becomeActive();
}

void Application::becomeActive() {
    if (m_active || m_terminating)
        return;
    m_active = true;
    m_delegate->applicationDidBecomeActive(*this);
    post("UIApplicationDidBecomeActiveNotification");
}

// The flag falls after the delegate and observers are told, so isActive() still reads true while
// they handle the coming resignation. becomeActive sets it before its calls for the same reason in
// reverse.
void Application::resignActive() {
    if (!m_active)
        return;
    m_delegate->applicationWillResignActive(*this);
    post("UIApplicationWillResignActiveNotification");
    m_active = false;
}

void Application::handle(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::Touches:
        m_window->sendTouches(event.touches, event.timestamp);
        break;
    case InputEvent::Kind::Resized:
        m_window->resize(event.size);
        Screen::main().setBounds(Rect({0, 0}, event.size));
        break;
    case InputEvent::Kind::FocusGained:
        // Restored and FocusGained may come in either order after minimising. The one that comes
        // first clears m_background and reports the foreground, so it is reported once, and here
        // before the activation.
        if (m_background) {
            m_background = false;
            m_delegate->applicationWillEnterForeground(*this);
            post("UIApplicationWillEnterForegroundNotification");
        }
        becomeActive();
        break;
    case InputEvent::Kind::FocusLost:
        // A touch in progress goes on: the window system still reports its end to the window.
        resignActive();
        break;
    case InputEvent::Kind::Minimized:
        // Touches are cancelled before the delegate hears anything. A FocusLost that came earlier
        // has already resigned, in which case the next call does nothing and the background call
        // still follows.
        m_window->cancelAllTouches(event.timestamp);
        resignActive();
        if (!m_background) {
            m_background = true;
            m_delegate->applicationDidEnterBackground(*this);
            post("UIApplicationDidEnterBackgroundNotification");
        }
        break;
    case InputEvent::Kind::Restored:
        // Coming back from minimised does not activate the program; that waits for the focus.
        if (m_background) {
            m_background = false;
            m_delegate->applicationWillEnterForeground(*this);
            post("UIApplicationWillEnterForegroundNotification");
        }
        break;
    case InputEvent::Kind::CloseRequested:
        terminate();
        break;
    case InputEvent::Kind::Exposed:
        m_window->addDamage(m_window->bounds());
        break;
    case InputEvent::Kind::Key:
        // A text field or view being edited takes the keys first.
        if (!TextInput::handleKey(event.key) && m_keyHandler)
            m_keyHandler(event.key);
        break;
    case InputEvent::Kind::Text:
        TextInput::handleText(event.text);
        break;
    case InputEvent::Kind::Wheel:
        m_window->sendWheel(event.location, event.scroll);
        break;
    }
}

} // namespace ui
