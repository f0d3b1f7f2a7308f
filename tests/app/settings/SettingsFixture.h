/*
 * Builds the common ground for the settings tests: a window, a driver and emptied stores, with
 * show() putting a chosen controller at the root. SetUp registers the application classes and
 * clears both stores before each test.
 */
#pragma once

#include "app/AppClasses.h"
#include "core/settings/DataSource.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace settings_testing {

// A headless landscape window over a navigation controller whose root the test chooses,
// on a fresh home and the simulated clock.
class SettingsFixture : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the window and the controllers.
    testing_support::TemporaryHome home;
    testing_support::SimulatedTime time{1000};
    ui::Window window{{1024, 768}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<ui::NavigationController> navigation;

    void SetUp() override {
        orvelle::registerApplicationClasses();
        foundation::UserDefaults::resetStandardForTesting();
        orvelle::DataSource::data().replace({});
    }
    void TearDown() override {
        // Dismissing without animation lets the loop find the next alert, so none is left for the
        // following test.
        while (ui::AlertView* alert = ui::AlertView::visibleAlert())
            alert->dismiss(0, false);
    }
    // Builds a new stack on each call, so one test can show several screens in turn.
    void show(std::shared_ptr<ui::ViewController> root) {
        navigation = std::make_shared<ui::NavigationController>(std::move(root));
        window.setRootViewController(navigation);
        window.layoutIfNeeded();
        driver.finishAnimations();
    }
};

} // namespace settings_testing
