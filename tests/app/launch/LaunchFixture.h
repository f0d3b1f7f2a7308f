#pragma once

#include "app/AppClasses.h"
#include "app/launch/AppDelegate_iPad.h"
#include "app/seams/RecordingStandIns.h"
#include "app/seams/StandInScreens.h"
#include "app/weather/WeatherManager.h"
#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
#include "engine/EventRecorderObjective.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Window.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace launch_test {

// A fresh home, user defaults and settings, a simulated clock, a headless window and the
// application's delegate on recording stand-ins (an engine on empty services, a weather
// manager that finds no place).
class LaunchFixture : public ::testing::Test {
protected:
    testing_support::TemporaryHome home;
    // The simulated clock, except for runs of the whole application on the system's.
    std::optional<testing_support::SimulatedTime> time;
    testing_support::ScopedEnvironment environment;
    ui::Window window{{1024, 768}, 1};
    orvelle::WeatherManager weather{foundation::Bundle::main()};
    orvelle::AppServices services = orvelle::AppServices::standIns();

    explicit LaunchFixture(bool simulatedClock = true) {
        if (simulatedClock)
            time.emplace(1000000);
        orvelle::registerApplicationClasses();
        // The launch is tested with the prompt's stand-in, which notes its showing and closes
        // itself; the real prompt has tests of its own.
        ui::ControllerRegistry::registerControllerClass("RegisterViewController", [] {
            return std::make_shared<orvelle::StandInRegisterViewController>();
        });
        environment.set("ORVELLE_CONFIG_CrashReportAppToken", "app-token");
        environment.set("ORVELLE_CONFIG_CrashReportTeamToken", "team-token");
        foundation::UserDefaults::resetStandardForTesting();
        // The process keeps one settings store: every test starts it from the defaults.
        orvelle::DataSource::data().modify([](foundation::Dictionary& values) {
            values = {};
            orvelle::DefaultSettings::initDefaultData(values, {0, 1, 2, 3});
        });
        net::Reachability::force(true);
        services.weather = &weather;
        services.makeEngine = [] {
            return std::make_unique<orvelle::EventRecorderObjective>(orvelle::EngineServices{});
        };
    }
    ~LaunchFixture() override {
        net::Reachability::force(std::nullopt);
        foundation::UserDefaults::resetStandardForTesting();
    }

    orvelle::StandInAdvertService& advert() {
        return static_cast<orvelle::StandInAdvertService&>(*services.advertService);
    }
    orvelle::StandInPurchasesManager& purchases() {
        return static_cast<orvelle::StandInPurchasesManager&>(*services.purchases);
    }
    orvelle::StandInMigrationManager& migration() {
        return static_cast<orvelle::StandInMigrationManager&>(*services.migration);
    }
    orvelle::StandInCrashReportClient& crashReports() {
        return static_cast<orvelle::StandInCrashReportClient&>(*services.crashReports);
    }
    const std::vector<std::string>& calls() const { return services.log->calls(); }

    // A delegate launched on the window.
    std::unique_ptr<orvelle::AppDelegate_iPad> launch() {
        auto delegate = std::make_unique<orvelle::AppDelegate_iPad>(services);
        delegate->didFinishLaunching(window, nullptr);
        return delegate;
    }
    void runFor(double seconds) { foundation::RunLoop::main().runFor(seconds); }
};

} // namespace launch_test
