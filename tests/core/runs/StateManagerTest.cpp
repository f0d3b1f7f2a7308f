/*
 * Checks the flags and counters that are kept in the user defaults under plain string keys. Reads
 * and writes go through the shared defaults, so each test starts with an empty set in its own
 * temporary home, and what was saved is checked by loading the defaults again from disk.
 */
#include "core/runs/StateManager.h"

#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using foundation::UserDefaults;
using foundation::Value;
using orvelle::StateManager;

class StateManagerTest : public ::testing::Test {
protected:
    StateManagerTest() { UserDefaults::resetStandardForTesting(); }
    ~StateManagerTest() override { UserDefaults::resetStandardForTesting(); }

    // What a later launch finds on disk.
    Value stored(std::string_view key) {
        // Dropping the loaded defaults makes the next call read the file, so a value found here
        // was really written and not just held in memory.
        UserDefaults::resetStandardForTesting();
        return UserDefaults::standard().objectForKey(key);
    }

    testing_support::TemporaryHome m_home;
};

TEST_F(StateManagerTest, AProductIsUnseenUntilItIsSeen) {
    EXPECT_FALSE(StateManager::productIsSeen("com.orvelle.pack.birds"));
    // Asking about an unknown product stores false for it, under its identifier with the suffix
    // added.
    EXPECT_EQ(UserDefaults::standard().objectForKey("com.orvelle.pack.birds_productIsSeen"), Value(false));
    StateManager::setProductSeen("com.orvelle.pack.birds");
    EXPECT_TRUE(StateManager::productIsSeen("com.orvelle.pack.birds"));
    EXPECT_EQ(stored("com.orvelle.pack.birds_productIsSeen"), Value(true));
    EXPECT_FALSE(StateManager::productIsSeen("com.orvelle.pack.rain"));
}

TEST_F(StateManagerTest, FlagsAreNumbersOnly) {
    EXPECT_FALSE(StateManager::stateForKey("HasPopupToShowMainScreenStateKey"));
    StateManager::setState(true, "HasPopupToShowMainScreenStateKey");
    EXPECT_EQ(stored("HasPopupToShowMainScreenStateKey"), Value(true));
    EXPECT_TRUE(StateManager::stateForKey("HasPopupToShowMainScreenStateKey"));
    UserDefaults::standard().setObject("Text", "YES");
    // Text does not count as a flag, whatever it says, while a number other than zero, such as 2
    // below, reads as true.
    EXPECT_FALSE(StateManager::stateForKey("Text"));
    UserDefaults::standard().setInteger("Number", 2);
    EXPECT_TRUE(StateManager::stateForKey("Number"));

    // An existing state is left alone; only a missing key, like "Fresh" below, is given false.
    StateManager::tryToCreateDefaultStateForKey("HasPopupToShowMainScreenStateKey");
    EXPECT_TRUE(StateManager::stateForKey("HasPopupToShowMainScreenStateKey"));
    StateManager::tryToCreateDefaultStateForKey("Fresh");
    EXPECT_EQ(UserDefaults::standard().objectForKey("Fresh"), Value(false));
}

TEST_F(StateManagerTest, ScreenLaunchCounters) {
    EXPECT_EQ(StateManager::screenLaunchCountForKey("Shop"), 0);
    StateManager::increaseScreenLaunchCountForKey("Shop");
    StateManager::increaseScreenLaunchCountForKey("Shop");
    EXPECT_EQ(stored("Shop"), Value(2));
    StateManager::resetScreenLaunchCountForKey("Shop");
    // A reset stores zero and does not remove the key.
    EXPECT_EQ(stored("Shop"), Value(0));
}

} // namespace
