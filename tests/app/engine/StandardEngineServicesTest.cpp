/*
 * Checks that the standard services refer to the process-wide objects themselves, by comparing
 * addresses, and that the remaining services are present and usable.
 */
#include "app/engine/StandardEngineServices.h"

#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
#include "engine/AERecord.h"
#include "platform/device/IdleTimer.h"
#include "platform/device/LocalNotifications.h"
#include "platform/sensors/MotionManager.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

// The program's engine runs on the process-wide stores: the settings store, the one
// recorder, the program's notifications and idle timer, and the bundle's texts.
TEST(StandardEngineServices, WireTheEngineToTheProgramsStores) {
    testing_support::TemporaryHome home;
    testing_support::ScopedEnvironment environment;
    // Set before the services are made, so the motion manager exists but reports no accelerometer,
    // whatever machine the test runs on.
    environment.set("ORVELLE_ACCELEROMETER", "none");
    orvelle::DefaultSettings defaults;
    orvelle::DataSource::setApplicationDelegate(&defaults);

    orvelle::EngineServices services = orvelle::standardEngineServices();
    EXPECT_EQ(services.settings, &orvelle::DataSource::data());
    EXPECT_EQ(services.recorder, &orvelle::AERecord::getInstance());
    EXPECT_EQ(services.notifications, &device::LocalNotifications::shared());
    EXPECT_EQ(services.idleTimer, &device::IdleTimer::shared());
    // Existence is asserted first because the next line dereferences the pointer; a missing sensor
    // is shown by the manager's answer, not by a null manager.
    ASSERT_NE(services.motion, nullptr);
    EXPECT_FALSE(services.motion->isAccelerometerAvailable());
    ASSERT_NE(services.sound, nullptr);
    // The function must be set before it is called below.
    ASSERT_TRUE(services.localizedString);
    EXPECT_EQ(services.localizedString("_Loc_ALARM"), "Alarm");
    EXPECT_TRUE(services.vibrate);
}

} // namespace
