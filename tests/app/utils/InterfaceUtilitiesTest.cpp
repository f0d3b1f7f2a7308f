/*
 * Tests for views that let touches fall through, for a window watch that taps when a touch begins
 * on certain controls, and for some utility queries and the empty news screen. The touch tests
 * drive a ui::Window directly, by hitTest or sendTouches, and then compare the view found or the
 * number of callbacks and notifications. Settings, the default notification center and forced
 * reachability are reached through static calls, so a value set there outlives the test that set
 * it.
 */
#include "app/AppClasses.h"
#include "app/utils/EmptyNewsViewController.h"
#include "app/utils/SpyView.h"
#include "app/utils/TransparentView.h"
#include "app/utils/Utility.h"
#include "app/utils/Window.h"
#include "core/settings/DataSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

namespace {

using orvelle::DataSource;

TEST(PassThroughViewsTest, TheEmptyAreaLetsTouchesThroughAndSubviewsStillTakeThem) {
    ui::Window window({300, 200}, 1);
    auto behind = std::make_shared<ui::View>(ui::Rect{0, 0, 300, 200});
    auto cover = std::make_shared<orvelle::TransparentView>(ui::Rect{0, 0, 300, 200});
    auto onCover = std::make_shared<ui::View>(ui::Rect{10, 10, 50, 50});
    cover->addSubview(onCover);
    window.addSubview(behind);
    window.addSubview(cover);
    // The cover was added last and so lies on top. The point (150, 150) is outside onCover, which
    // spans 10 to 60 both ways, so the hit passes the cover and reaches the view behind.
    EXPECT_EQ(window.hitTest({150, 150}), behind.get());
    EXPECT_EQ(window.hitTest({20, 20}), onCover.get());
}

TEST(PassThroughViewsTest, ASpyViewReportsTheTouchesThatFindIt) {
    ui::Window window({300, 200}, 1);
    auto behind = std::make_shared<ui::View>(ui::Rect{0, 0, 300, 200});
    auto spy = std::make_shared<orvelle::SpyView>(ui::Rect{0, 0, 300, 200});
    auto menu = std::make_shared<ui::View>(ui::Rect{10, 10, 50, 50});
    spy->addSubview(menu);
    window.addSubview(behind);
    window.addSubview(spy);
    int detected = 0;
    // The count is checked straight after hitTest, with no run loop in between, so the
    // notification has to be delivered synchronously.
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        orvelle::SpyView::hitDetectedNotification, nullptr,
        [&](const foundation::Notification&) { ++detected; });
    EXPECT_EQ(window.hitTest({150, 150}), behind.get());
    EXPECT_EQ(detected, 1);
    EXPECT_EQ(window.hitTest({20, 20}), menu.get()); // on the menu: no report
    EXPECT_EQ(detected, 1);
}

// A window with the application's touch watch; the taps it would play are counted.
class TapSoundTest : public ::testing::Test {
protected:
    testing_support::SimulatedTime time{100};
    ui::Window window{{400, 300}, 1};
    int taps = 0;
    int posted = 0;
    // Members are initialised in declaration order, so the watch comes after the window and the
    // tap count it is given, and is destroyed before them.
    orvelle::Window watch{window, [this] { ++taps; }};
    foundation::Observation observation = foundation::NotificationCenter::defaultCenter().addObserver(
        orvelle::Window::touchEventNotification, nullptr,
        [this](const foundation::Notification&) { ++posted; });
    std::shared_ptr<ui::Button> first = std::make_shared<ui::Button>(ui::Rect{10, 10, 80, 40});
    std::shared_ptr<ui::Button> second = std::make_shared<ui::Button>(ui::Rect{110, 10, 80, 40});
    std::shared_ptr<ui::NavigationBar> bar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 100, 400, 44});
    std::shared_ptr<ui::TableViewCell> cell = std::make_shared<ui::TableViewCell>();
    std::shared_ptr<ui::View> plain = std::make_shared<ui::View>(ui::Rect{250, 10, 100, 40});

    void SetUp() override {
        // The cell is built without a frame. This one spans y 200 to 244, where the table cell
        // case touches at (200, 220).
        cell->setFrame({0, 200, 400, 44});
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{first, second, bar, cell, plain})
            window.addSubview(view);
        // Set again before each test, so the test that turns the sounds off does not silence a
        // later one.
        DataSource::data().setObject("TouchSounds", true);
    }
    // Sends the points as a single event in one phase. Identifiers count from 1 in the order of
    // the points, so the Began and Ended events of a press name the same fingers.
    void touch(std::vector<ui::Point> points, ui::Touch::Phase phase) {
        std::vector<ui::TouchInput> inputs;
        int identifier = 1;
        for (auto point : points)
            inputs.push_back({identifier++, phase, point});
        window.sendTouches(inputs, time.clock().now());
    }
    void press(std::vector<ui::Point> points) {
        touch(points, ui::Touch::Phase::Began);
        touch(points, ui::Touch::Phase::Ended);
    }
};

TEST_F(TapSoundTest, ATouchBeganOnAPlainButtonOrABarTaps) {
    struct Case {
        const char* name;
        std::vector<ui::Point> points;
        int expectedTaps;
    };
    // The two-button event touches both first (x 10 to 90) and second (x 110 to 190) yet expects
    // one tap: taps count per event, not per finger.
    const Case cases[] = {
        {"a button", {{50, 30}}, 1},       {"the navigation bar", {{300, 120}}, 1},
        {"a table cell", {{200, 220}}, 0}, {"two buttons in one event", {{50, 30}, {150, 30}}, 1},
        {"a plain view", {{300, 30}}, 0},
    };
    for (const Case& c : cases) {
        // The fixture lives through the whole table, so both counts start again for each case.
        taps = 0;
        posted = 0;
        press(c.points);
        EXPECT_EQ(taps, c.expectedTaps) << c.name;
        EXPECT_EQ(posted, 2) << c.name; // the touch's beginning and its end
    }
}

TEST_F(TapSoundTest, WithTouchSoundsOffNothingTapsButTheEventIsStillPosted) {
    DataSource::data().setObject("TouchSounds", false);
    press({{50, 30}});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(posted, 2);
}

TEST(UtilityTest, TheTabletBuildAndItsNetworkTest) {
    EXPECT_TRUE(orvelle::Utility::isIpad());
    EXPECT_FALSE(orvelle::Utility::isRetina());
    EXPECT_EQ(orvelle::Utility::deviceLanguageForContent(), "en");
    for (bool reachable : {false, true}) {
        net::Reachability::force(reachable);
        EXPECT_EQ(orvelle::Utility::isInternetConnectionReachable(), reachable);
    }
    // Ends the forcing, so that the last value of the loop is not carried into later tests.
    net::Reachability::force(std::nullopt);
}

TEST(EmptyNewsViewControllerTest, ShowsTheLocalisedTexts) {
    orvelle::registerApplicationClasses();
    orvelle::EmptyNewsViewController screen;
    screen.view();
    ASSERT_NE(screen.emptyNewsHeaderLabel(), nullptr);
    EXPECT_EQ(screen.emptyNewsHeaderLabel()->text(), "No news yet");
    EXPECT_FALSE(screen.emptyNewsTextLabel()->text().empty());
    EXPECT_EQ(screen.title(), "News");
}

} // namespace
