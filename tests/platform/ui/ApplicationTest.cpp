/*
 * Runs whole applications from launch to termination and checks the order in which the delegate
 * and the notification center are told of it. Application::run blocks until something terminates
 * it, so each test arranges the end beforehand in the delegate's atLaunch hook, usually by posting
 * a call to the run loop. After run returns, its result and the recorded calls are compared. Two
 * tests use SDL with its dummy drivers, and others the headless display. The remaining cases cover
 * options from the environment, a launch URL, push registration and frame observers.
 */
#include "platform/ui/Application.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/sdl/WindowBackends.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace ui;

namespace {

// Records the life-cycle calls; what it does at launch is up to the test.
struct RecordingDelegate : ApplicationDelegate {
    std::vector<std::string> calls;
    std::function<void(Application&)> atLaunch;
    // Gives the window a root controller before the hook runs, so atLaunch can already use the
    // root view, as the frame observer test does.
    void applicationDidFinishLaunching(Application& application) override {
        calls.push_back("launch");
        auto root = std::make_shared<ViewController>("Root");
        root->view().setBackgroundColor(Color::whiteColor());
        application.window().setRootViewController(root);
        if (atLaunch)
            atLaunch(application);
    }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationWillTerminate(Application& application) override {
        calls.push_back("terminate");
        // The shared application is still this one while it is terminating; it is null only after
        // run has returned.
        EXPECT_EQ(Application::shared(), &application);
    }
    bool applicationOpenURL(Application&, const std::string& url, const std::string& source,
                            const foundation::Value& annotation) override {
        // The suffix appears if either a source or an annotation came with the URL, so a plain
        // "open" entry shows that both were absent.
        calls.push_back("open " + url + (source.empty() && annotation.isNull() ? "" : " with source"));
        return true;
    }
    void applicationDidFailToRegisterForRemoteNotifications(Application&,
                                                            const foundation::Error& error) override {
        calls.push_back("push failed");
        EXPECT_FALSE(error.message().empty());
    }
};

} // namespace

TEST(ApplicationTest, LaunchesActivatesAndTerminatesOnAnSdlWindow) {
    testing_support::ScopedEnvironment environment;
    // SDL's dummy drivers need no screen or sound device, so the real SDL backend can run on a
    // build machine.
    environment.set("SDL_VIDEODRIVER", "dummy").set("SDL_AUDIODRIVER", "dummy");
    RecordingDelegate delegate;
    std::vector<std::string> notifications;
    // The notification center is shared by the program, so these observers listen to the same
    // center the application posts to.
    auto& center = foundation::NotificationCenter::defaultCenter();
    auto active =
        center.addObserver("UIApplicationDidBecomeActiveNotification", nullptr,
                           [&](const foundation::Notification&) { notifications.push_back("active"); });
    auto terminating =
        center.addObserver("UIApplicationWillTerminateNotification", nullptr,
                           [&](const foundation::Notification&) { notifications.push_back("terminate"); });
    delegate.atLaunch = [](Application& application) {
        EXPECT_EQ(application.window().bounds().size, (Size{1024, 768}));
        // Posted rather than called, so the launch completes and the application becomes active
        // before it ends. That is what puts "active" between "launch" and "terminate" below.
        foundation::RunLoop::main().post([&application] { application.terminate(); });
    };
    Application application;
    Application::Options options;
    EXPECT_EQ(application.run(delegate, options, makeWindowBackend(options.display)), 0);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch", "active", "terminate"}));
    EXPECT_EQ(notifications, (std::vector<std::string>{"active", "terminate"}));
    EXPECT_EQ(Application::shared(), nullptr);
}

TEST(ApplicationTest, SigtermTerminatesLikeClosingTheWindow) {
    testing_support::ScopedEnvironment environment;
    environment.set("SDL_VIDEODRIVER", "dummy").set("SDL_AUDIODRIVER", "dummy");
    RecordingDelegate delegate;
    // The signal arrives while the launch is still in progress. It must lead to an orderly end
    // with the delegate told, instead of killing the process as SIGTERM does by default.
    delegate.atLaunch = [](Application&) { std::raise(SIGTERM); };
    Application application;
    EXPECT_EQ(application.run(delegate, {}, makeWindowBackend("sdl")), 0);
    EXPECT_EQ(delegate.calls.back(), "terminate");
}

TEST(ApplicationTest, AnUnknownDisplayIsRefused) {
    RecordingDelegate delegate;
    Application application;
    Application::Options options;
    options.display = "hologram";
    EXPECT_EQ(makeWindowBackend(options.display), nullptr);
    // With no backend, run returns 1 without calling the delegate, so a program can pass on the
    // result as its exit status.
    EXPECT_EQ(application.run(delegate, options, makeWindowBackend(options.display)), 1);
    EXPECT_TRUE(delegate.calls.empty());
}

TEST(ApplicationTest, OptionsComeFromTheEnvironment) {
    testing_support::ScopedEnvironment environment;
    environment.set("ORVELLE_DISPLAY", "headless")
        .set("ORVELLE_SCALE", "2")
        .set("ORVELLE_WINDOW_SIZE", "800x600");
    auto options = Application::optionsFromEnvironment();
    EXPECT_EQ(options.display, "headless");
    EXPECT_EQ(options.scale, 2);
    EXPECT_EQ(options.size, (Size{800, 600}));
    // A size that cannot be read as width x height falls back to the default of 1024 by 768
    // instead of failing.
    environment.set("ORVELLE_WINDOW_SIZE", "huge");
    EXPECT_EQ(Application::optionsFromEnvironment().size, (Size{1024, 768}));
}

TEST(ApplicationTest, TheLaunchUrlIsInTheOptionsAndHandedOverAfterTheLaunch) {
    RecordingDelegate delegate;
    std::string launchUrl;
    delegate.atLaunch = [&](Application& application) {
        // The pointer is null if the entry is not a string, in which case launchUrl stays as it
        // was and the check after the run fails.
        if (auto* url = application.launchOptions()["UIApplicationLaunchOptionsURLKey"].string())
            launchUrl = *url;
        foundation::RunLoop::main().post([&application] { application.terminate(); });
    };
    Application application;
    Application::Options options;
    options.display = "headless";
    options.url = "orvelle://open?token=1";
    EXPECT_EQ(application.run(delegate, options, makeWindowBackend(options.display)), 0);
    EXPECT_EQ(launchUrl, "orvelle://open?token=1");
    // The URL is handed over after the launch has returned but before the application becomes
    // active.
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"launch", "open orvelle://open?token=1", "active", "terminate"}));

    // Without a URL the options are an empty dictionary and nothing is handed over.
    RecordingDelegate plain;
    bool emptyOptions = false;
    plain.atLaunch = [&](Application& running) {
        // The options must be a dictionary even when there is nothing to put in it, so that a
        // lookup by key works without a check first.
        auto* dictionary = running.launchOptions().dictionary();
        emptyOptions = dictionary && dictionary->empty();
        foundation::RunLoop::main().post([&running] { running.terminate(); });
    };
    options.url.clear();
    // An application object is used for one run here; the second run gets a new one along with a
    // new delegate.
    Application second;
    EXPECT_EQ(second.run(plain, options, makeWindowBackend(options.display)), 0);
    EXPECT_TRUE(emptyOptions);
    EXPECT_EQ(plain.calls, (std::vector<std::string>{"launch", "active", "terminate"}));
}

TEST(ApplicationTest, RegisteringForPushMessagesFailsOnTheNextTurn) {
    RecordingDelegate delegate;
    delegate.atLaunch = [&](Application& application) {
        application.registerForRemoteNotificationTypes(7);
        // Recorded by the test once the registration call has returned. As "push failed" comes
        // later in the list, the failure is never reported from inside the call.
        delegate.calls.push_back("registered");
        // The short delay leaves the loop turns in which the failure can reach the delegate before
        // the application ends.
        foundation::RunLoop::main().postAfter(0.01, [&application] { application.terminate(); });
    };
    Application application;
    Application::Options options;
    options.display = "headless";
    EXPECT_EQ(application.run(delegate, options, makeWindowBackend(options.display)), 0);
    // The failure arrives even after "active": it waits for a turn of the loop, and the activation
    // follows directly on the launch.
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"launch", "registered", "active", "push failed", "terminate"}));
}

TEST(ApplicationTest, FrameObserversAreToldOfDrawnFramesUntilTheirHandleGoes) {
    RecordingDelegate delegate;
    int frames = 0;
    int framesBeforeChange = -1;
    int framesAtReset = -1;
    int witnessed = 0;
    // The handles and the timer live outside the launch hook because they have to last through the
    // run; as locals of the hook they would be gone when it returned.
    ObserverHandle handle;
    ObserverHandle witness;
    foundation::Timer giveUp;
    // Each step follows the frame drawn for the one before, seen by a second observer that
    // stays, however long the machine takes to draw it.
    delegate.atLaunch = [&](Application& application) {
        // Registered before the witness. This is the observer under test, and its count should
        // stop growing once its handle is reset.
        handle = application.addFrameObserver([&] { ++frames; });
        // Refers to the view itself, which the window's root controller holds, so the observers
        // can go on using it after this hook has returned.
        auto& root = application.window().rootViewController()->view();
        witness = application.addFrameObserver([&] {
            // The step is posted so that it runs after the callbacks for this frame, not in the
            // middle of them. The frame number is fixed when the frame is told, since the capture
            // is evaluated here and not when the posted step runs.
            foundation::RunLoop::main().post([&, frame = ++witnessed] {
                if (frame == 1) {
                    framesBeforeChange = frames;
                    // Changing the color makes the window need drawing again. Without a change no
                    // further frame might come, and the steps would stall.
                    root.setBackgroundColor(Color{0, 0, 0, 1});
                } else if (frame == 2) {
                    // The count is saved before the handle goes, and the new color then asks for
                    // one more frame that only the witness should hear of.
                    framesAtReset = frames;
                    handle.reset();
                    root.setBackgroundColor(Color::whiteColor());
                } else if (frame == 3) {
                    application.terminate();
                }
            });
        });
        // Ends the run should a frame never come, so that the checks below report it.
        giveUp = foundation::RunLoop::main().schedule(60, [&application] { application.terminate(); });
    };
    Application application;
    Application::Options options;
    options.display = "headless";
    EXPECT_EQ(application.run(delegate, options, makeWindowBackend(options.display)), 0);
    EXPECT_EQ(framesBeforeChange, 1);             // the first frame
    EXPECT_GT(framesAtReset, framesBeforeChange); // the change was drawn and told
    EXPECT_EQ(witnessed, 3);                      // a frame was drawn after the handle went
    EXPECT_EQ(frames, framesAtReset);             // and this observer was not told of it
}
