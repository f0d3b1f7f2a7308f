#include "tests/app/launch/LaunchFixture.h"

#include "core/runs/KRRunsCounter.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessWindowBackend.h"

#include <functional>

namespace {

using orvelle::AppDelegateCommon;
using orvelle::DataSource;

// On the system's clock: the program's main loop waits for its window there.
class ApplicationRunTest : public launch_test::LaunchFixture {
protected:
    ApplicationRunTest() : LaunchFixture(false) {}
};

// The program's run as the entry makes it, on a headless display: ended as SIGTERM ends it,
// it leaves the settings archive and the user defaults on disk.
TEST_F(ApplicationRunTest, ARunEndedByTerminationLeavesTheSettingsAndTheRunCountOnDisk) {
    orvelle::AppDelegate_iPad delegate(services);
    ui::Application application;
    // Ends the run once the migration has had both offers of the launch URL (or after a minute).
    std::function<void(int)> endWhenOffered = [&](int checksLeft) {
        if (migration().offeredUrls.size() >= 2 || checksLeft == 0)
            application.terminate();
        else
            foundation::RunLoop::main().postAfter(0.1, [&, checksLeft] { endWhenOffered(checksLeft - 1); });
    };
    foundation::RunLoop::main().post([&] { endWhenOffered(600); });
    ui::Application::Options options;
    options.display = "headless";
    options.url = "orvelle://start";
    EXPECT_EQ(application.run(delegate, options, std::make_unique<ui::HeadlessWindowBackend>()), 0);

    // The launch URL was handed over and kept for the migration, offered to it a second after
    // the launch and after the activation, and declined.
    ASSERT_TRUE(delegate.openUrl());
    EXPECT_EQ(*delegate.openUrl(), "orvelle://start");
    EXPECT_EQ(migration().offeredUrls, (std::vector<std::string>{"orvelle://start", "orvelle://start"}));

    auto archive = foundation::KeyedUnarchiver::readFile(DataSource::archivePath(), "data");
    ASSERT_TRUE(archive) << archive.error().message();
    ASSERT_NE(archive->dictionary(), nullptr);
    for (const char* key : {"AccelerometerAvgLenght",
                            "AccelerometerNoMotionTheshold",
                            "AccelerometerTimeGate",
                            "NoiseCrossInfluence",
                            "WakeUpTime",
                            "AlarmMode",
                            "SelectedAlarm",
                            "SelectedMusic",
                            "TouchSounds",
                            "Clocks24hMode",
                            "MusicDuration",
                            "CurrentClockSkin",
                            "CustomClockSkinMode",
                            "WeatherAvailable",
                            "WeatherTemperatureUnit",
                            "WeatherPressureUnit",
                            "WeatherWindUnit",
                            "GetBonusRunNumber",
                            "FBAutoPostAvailable",
                            "FBShouldShowRegisterControllerOnStartupNumber",
                            "PhasesRecordingOn",
                            "NoisesRecordingOn",
                            "CustomAwakeMode",
                            "ScrollHintWasShown",
                            "fbLoginAddedInThisVersion"})
        EXPECT_FALSE((*archive->dictionary())[key].isNull()) << key;

    foundation::UserDefaults::resetStandardForTesting(); // read back from the file
    EXPECT_EQ(orvelle::KRRunsCounter::numberOfRuns(), 1);
    EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey(AppDelegateCommon::specialOfferKey));
}

} // namespace
