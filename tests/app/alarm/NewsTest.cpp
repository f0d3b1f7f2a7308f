/*
 * Checks how popups of the advert service reach the user: as a badge on the alarm screen, through
 * the News button, and as views held back during the night. The tests hand the fixture's advert
 * service a popup with chosen flags, then post a notification, tap the button or start a night,
 * and read the badge, the sheet or the call log. A badge change caused by a notification comes on
 * a later run loop turn, so runFor stands between the post and the check.
 */
#include "app/utils/EmptyNewsViewController.h"
#include "core/localization/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "tests/app/alarm/AlarmScreenFixture.h"

#include <gtest/gtest.h>

namespace {

using NewsTest = alarm_test::AlarmScreenFixture;

// A popup of the advert service.
struct Popup : orvelle::KRAdvertService::Content {
    // The two flags are independent, and a test that keeps its pointer can change them after the
    // service has the popup.
    bool presented = false;
    bool presentable = true;
    Popup(bool isPresented, bool canPresentNow) : presented(isPresented), presentable(canPresentNow) {}
    bool isPresented() const override { return presented; }
    bool canPresent() const override { return presentable; }
};

TEST_F(NewsTest, TheBadgeShowsOneFromALoadedPopupUntilItWasPresented) {
    auto& center = foundation::NotificationCenter::defaultCenter();
    ASSERT_TRUE(screen().bangeView()->isHidden());
    auto popup = std::make_shared<Popup>(false, true);
    // Set before the post, because the notification carries only a name and the popup has to be
    // found in the service.
    advert().popup = popup;
    center.post("KRAdvertServiceReceivedPushToPresentNotification");
    EXPECT_TRUE(screen().bangeView()->isHidden()); // on the next turn
    driver.runFor(0.1);
    EXPECT_FALSE(screen().bangeView()->isHidden());
    EXPECT_EQ(screen().bangeLabel()->text(), "1");

    // Changed first for the same reason: the notification itself does not say what became of the
    // popup.
    popup->presented = true;
    center.post("KRASPopupSimpleViewWillShowNotification");
    driver.runFor(0.1);
    EXPECT_TRUE(screen().bangeView()->isHidden());
    EXPECT_EQ(screen().bangeLabel()->text(), "");

    // A new popup badges again when the screen next shows.
    advert().popup = std::make_shared<Popup>(false, false);
    // This popup cannot be presented now and badges all the same. No run loop turn is needed here,
    // as the screen updates within the call.
    screen().viewWillAppear(false);
    EXPECT_EQ(screen().bangeLabel()->text(), "1");
}

TEST_F(NewsTest, TheNewsButtonShowsThePopupWhenItCanElseTheEmptyNewsSheet) {
    struct Case {
        std::shared_ptr<Popup> popup;
        bool shown;
    };
    // The second flag alone decides: a popup that was already presented is shown again, while one
    // that cannot be presented gives way to the sheet, just like no popup.
    const Case cases[] = {
        {std::make_shared<Popup>(false, true), true},
        {std::make_shared<Popup>(true, true), true},
        {std::make_shared<Popup>(false, false), false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        advert().popup = c.popup;
        // Cleared per case so that the count below covers this tap alone.
        services.log->clear();
        driver.tap(*driver.findByText("News"));
        driver.finishAnimations();
        EXPECT_EQ(count("KRAdvertService.showPopup"), c.shown ? 1u : 0u);
        auto* sheet = dynamic_cast<ui::NavigationController*>(screen().presentedViewController());
        if (c.shown) {
            EXPECT_EQ(sheet, nullptr);
            continue;
        }
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->modalPresentationStyle(), ui::ViewController::PresentationStyle::FormSheet);
        auto* news = dynamic_cast<orvelle::EmptyNewsViewController*>(sheet->topViewController());
        ASSERT_NE(news, nullptr);
        EXPECT_EQ(news->interfaceName(), "EmptyNewsViewController_iPad");
        EXPECT_EQ(news->emptyNewsHeaderLabel()->text(),
                  orvelle::Localization::Instance().localizationForKey("EmptyNewsInfo1TextKey"));
        auto& close = dynamic_cast<ui::Button&>(*news->navigationItem().leftBarButtonItem()->customView());
        EXPECT_EQ(close.title(), "Close");
        driver.tap(close);
        driver.finishAnimations();
        EXPECT_EQ(screen().presentedViewController(), nullptr);
    }
}

TEST_F(NewsTest, AdvertViewsArrivingDuringTheNightAppearAfterStop) {
    // The whole track width is more than the button can travel, so the slide reaches the end.
    slide(screen().startAlarmScrollView()->frame().width());
    ASSERT_TRUE(screen().alarmStarted());
    services.log->clear();
    advert().alertBlock(std::make_shared<Popup>(false, true));
    EXPECT_EQ(count("KRAdvertService.showAlert"), 0u);

    screen().stopPressed();
    // Searching from this entry onwards proves the order: the alert is shown after the service
    // stops ignoring events. The total count then rules out an earlier one.
    auto stop = std::find(calls().begin(), calls().end(), "KRAdvertService.stopIgnoringPresentEvents");
    ASSERT_NE(stop, calls().end());
    EXPECT_EQ(std::count(stop, calls().end(), "KRAdvertService.showAlert"), 1);
    EXPECT_EQ(count("KRAdvertService.showAlert"), 1u);
}

} // namespace
