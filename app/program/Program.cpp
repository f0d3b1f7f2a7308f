/*
 * Decides whether this start only passes a request to a running program or becomes the running
 * program itself. runProgram parses the arguments, settles the home, derives the socket path from
 * it and tries the handover. If no program answers and the request allows a fresh start,
 * runApplication installs the chosen backends and clock, registers the classes, listens on the
 * socket and runs the application. Much of this setup is process-wide (environment variables,
 * shared clock, opener and mail composer), so it is done before the application object exists,
 * except for the following opener, which needs the Handover.
 */
#include "app/program/Program.h"

#include "app/AppClasses.h"
#include "app/launch/AppDelegateCommon.h"
#include "app/program/Handover.h"
#include "app/program/ProgramOptions.h"
#include "app/tabs/TabBarViewController.h"
#include "core/config/BuildSettings.h"
#include "packs/screens/ShopClasses.h"
#include "platform/accounts/FacebookClientSettings.h"
#include "platform/accounts/FollowingUrlOpener.h"
#include "platform/device/InstanceClient.h"
#include "platform/device/InstanceServer.h"
#include "platform/device/InstanceSocketPath.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SimulatedClock.h"
#include "platform/mail/MailComposer.h"
#include "platform/net/Reachability.h"
#include "platform/sensors/Accelerometer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/ViewMapWriter.h"
#include "platform/ui/sdl/WindowBackends.h"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>

namespace orvelle {
namespace {

// Complaints go to standard error, which leaves standard output to the help text and the "opened"
// lines.
void complain(const std::string& message) {
    fmt::print(stderr, "orvelle: {}\n", message);
}

// The line to hand to a running program, when the command line asks for one.
foundation::Result<std::optional<std::string>> handoverLine(const ProgramOptions& options) {
    // The order of these cases does not matter, since ProgramOptions::parse refuses more than one
    // of them. An empty optional means that no handover was asked for, while an error means that
    // its input was bad.
    if (options.push) {
        auto line = Handover::pushLine(*options.push);
        if (!line)
            return line.error();
        return std::optional<std::string>(*line);
    }
    if (options.pushToken)
        return std::optional<std::string>(Handover::tokenLine(*options.pushToken));
    if (options.advance)
        return std::optional<std::string>(Handover::advanceLine(*options.advance));
    if (options.url) {
        auto line = Handover::openLine(*options.url);
        if (!line)
            return line.error();
        return std::optional<std::string>(*line);
    }
    return std::optional<std::string>();
}

// Sends the line to the running program; nothing when none runs.
std::optional<int> handOver(const std::filesystem::path& socket, const std::string& line) {
    auto answer = device::InstanceClient::send(socket, line);
    // An outcome with a value is the exit status of this start; the empty one lets runProgram
    // decide whether to start the program itself.
    switch (answer.outcome) {
    case device::InstanceClient::Outcome::NoInstance:
        return std::nullopt;
    case device::InstanceClient::Outcome::Accepted:
        return 0;
    case device::InstanceClient::Outcome::Refused:
        break;
    }
    complain("refused: " + answer.message);
    return 1;
}

// The backends the options choose, as the environment that the services read.
foundation::Result<void> applyChoices(const ProgramOptions& options) {
    // The final 1 of setenv replaces a value inherited from the environment. An option that is
    // left out leaves the inherited value in force.
    if (options.accelerometer) {
        if (options.motionFile) {
            sensors::AccelerometerOptions replay;
            replay.replayFile = *options.motionFile;
            // Made only as a trial and dropped at once, so that an unusable recording is reported
            // here, before a window opens.
            if (auto made = sensors::makeAccelerometer("replay", replay); !made)
                return made.error().withContext("--accelerometer");
            ::setenv("ORVELLE_MOTION_FILE", options.motionFile->c_str(), 1);
        }
        ::setenv("ORVELLE_ACCELEROMETER", options.accelerometer->c_str(), 1);
    }
    if (options.microphone) {
        if (options.microphoneFile) {
            // The stream is opened just to see whether the file can be read, and closes again at
            // the end of the test.
            if (!std::ifstream(*options.microphoneFile))
                return foundation::Error("--microphone: cannot read " + options.microphoneFile->string());
            ::setenv("ORVELLE_MICROPHONE_FILE", options.microphoneFile->c_str(), 1);
        }
        ::setenv("ORVELLE_MICROPHONE", options.microphone->c_str(), 1);
    }
    // "--network auto" counts as given too and passes on the option's initial value; without the
    // option Reachability is left alone.
    if (options.networkGiven)
        net::Reachability::force(options.network);
    // The following opener hands its returns to the application, which does not exist yet.
    if (options.opener && *options.opener != "follow") {
        device::UrlOpener::setShared(device::UrlOpener::named(*options.opener, [](const std::string& url) {
            std::printf("opened %s\n", url.c_str());
            // Output to a pipe or a file is buffered in blocks, so without the flush a reading
            // program would see the line late.
            std::fflush(stdout);
        }));
    }
    if (options.mail) {
        auto composer = mail::MailComposer::named(*options.mail);
        if (!composer)
            return composer.error();
        mail::MailComposer::setShared(*composer);
    }
    return {};
}

// A web login without a browser: the login dialog is fetched off the main thread and its
// redirect to the program's own scheme comes back on the main loop, as the desktop would hand
// it over.
void useFollowingOpener(Handover& handover) {
    // The opener made here keeps a reference to handover, so it must be replaced before handover
    // is destroyed; runApplication does that at its end.
    std::string prefix = accounts::FacebookClientSettings::returnPrefix(
        BuildSettings::shared().stringForKey(BuildSettings::facebookAppIdKey));
    device::UrlOpener::setShared(
        std::make_shared<accounts::FollowingUrlOpener>(prefix, [&handover](const std::string& url) {
            // The login's return takes the same way as a URL from a later start, with the same
            // checks, only without the socket.
            if (auto line = Handover::openLine(url); !line || !handover.handle(*line))
                complain("the login's return is not a URL the program takes");
        }));
}

int runApplication(const ProgramOptions& options, const std::filesystem::path& socket) {
    if (auto applied = applyChoices(options); !applied) {
        complain(applied.error().message());
        return 1;
    }
    std::shared_ptr<foundation::SimulatedClock> clock;
    if (options.simulatedStart) {
        // Installed before the classes are registered and the delegate is made, so that what they
        // build already finds the simulated clock.
        clock = std::make_shared<foundation::SimulatedClock>(*options.simulatedStart);
        foundation::Clock::setShared(clock);
    }
    registerApplicationClasses();
    packs::registerShopClasses();
    auto delegate = ui::ControllerRegistry::makeDelegate("AppDelegate_iPad");
    if (!delegate) {
        complain("the application's delegate class AppDelegate_iPad is not registered");
        return 1;
    }
    ui::Application application;
    Handover handover(application, *delegate, clock != nullptr);
    // The callback refers to the local handover, so the server must not outlive it. Failing to
    // listen ends the start before a window opens.
    auto server = device::InstanceServer::listen(
        socket, foundation::RunLoop::mainShared(),
        [&handover](const std::string& line) { return handover.handle(line); });
    if (!server) {
        complain(server.error().message());
        return 1;
    }
    std::unique_ptr<ui::ViewMapWriter> viewMap;
    if (options.viewMap) {
        viewMap = std::make_unique<ui::ViewMapWriter>(application, *options.viewMap);
        viewMap->setRootHook([](foundation::Value& root) {
            // The delegate or its main controller may be missing when a map is written;
            // selectedTab then gets an empty Value.
            auto* common = AppDelegateCommon::delegate();
            auto* tabs = common ? common->mainController() : nullptr;
            root.dictionary()->set("selectedTab",
                                   tabs ? foundation::Value(tabs->selectedTab()) : foundation::Value());
        });
        handover.setViewMapWriter(viewMap.get());
    }
    if (options.opener == "follow")
        useFollowingOpener(handover);
    auto windowOptions = ui::Application::optionsFromEnvironment();
    windowOptions.title = "Orvelle";
    windowOptions.pollInput = clock != nullptr;
    if (options.url)
        windowOptions.url = *options.url;
    if (options.push) {
        // The file is read a second time, as handoverLine kept only the text of the line. If it
        // has gone or changed for the worse since, the start ends here with status 1.
        auto payload = Handover::pushMessage(*options.push);
        if (!payload) {
            complain(payload.error().message());
            return 1;
        }
        windowOptions.remoteNotification = std::move(*payload);
    }
    int status = application.run(*delegate, windowOptions, ui::makeWindowBackend(windowOptions.display));
    // One last map shows the state after the loop has ended. A failure is reported but leaves the
    // exit status as it is.
    if (viewMap) {
        if (auto written = viewMap->write(); !written)
            complain("view map: " + written.error().message());
    }
    // Dropped by hand because locals are destroyed in reverse order: viewMap would go first, while
    // the server's callback still led to it through handover.
    server.value().reset();
    if (options.opener == "follow")
        device::UrlOpener::setShared(nullptr);
    return status;
}

} // namespace

int runProgram(const std::vector<std::string>& arguments) {
    auto options = ProgramOptions::parse(arguments);
    if (!options) {
        complain(options.error().message());
        fmt::print(stderr, "{}", ProgramOptions::usage());
        return 2;
    }
    if (options->help) {
        fmt::print("{}", ProgramOptions::usage());
        return 0;
    }
    // The home must be set before it is read below, since the socket path, and with it the program
    // that is addressed, depends on it.
    if (options->home)
        foundation::Sandbox::setHome(*options->home);
    auto home = foundation::Sandbox::home();
    auto socket = device::InstanceSocketPath::forSandbox(home);
    if (!socket) {
        complain(socket.error().message());
        return 1;
    }
    // The line is made before the socket is tried, so bad input is reported whether or not a
    // program is running.
    auto line = handoverLine(*options);
    if (!line) {
        complain(line.error().message());
        return 1;
    }
    if (*line) {
        if (auto status = handOver(*socket, **line))
            return *status;
        // A URL or a push message can be delivered to a fresh start through its window options; a
        // token or an advance needs a program that already runs.
        if (!options->url && !options->push) {
            complain("no orvelle runs for the home " + home.string());
            return 1;
        }
    } else if (device::InstanceClient::isRunning(*socket)) {
        // A plain start has nothing to send, so it ends here instead of running a second program
        // on the same home.
        complain("orvelle already runs for the home " + home.string() + "; nothing to hand over");
        return 1;
    }
    return runApplication(*options, *socket);
}

} // namespace orvelle
