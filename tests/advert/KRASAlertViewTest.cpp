/*
 * Shows alerts built by KRASAlertView in a simulated window, taps their buttons and looks at which
 * addresses reach a recording opener. The alert's data decides which buttons exist, and the link
 * decides whether the view becomes the alert's delegate. With a link the view must outlive the
 * caller's pointer until the alert closes; without one it may go at once. The weak pointers in the
 * tests check both lifetimes.
 */
#include "advert/views/KRASAlertView.h"
#include "platform/device/RecordingUrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

using advert::KRASAlert;
using advert::KRASAlertView;

namespace {

class KRASAlertViewTest : public testing::Test {
protected:
    KRASAlertViewTest() { device::UrlOpener::setShared(opener); }
    // A test that stops early can leave its alert up, and the visible alert is global, so it would
    // reach into the next test. The loop closes alerts until none is left; -1 is no button's
    // index, and the short run gives each dismissal time to finish.
    ~KRASAlertViewTest() override {
        while (auto* alert = ui::AlertView::visibleAlert()) {
            alert->dismiss(-1, false);
            driver.runFor(0.1);
        }
        device::UrlOpener::setShared(nullptr);
    }

    // Only the button texts and the link vary, since they alone decide the buttons and what a tap
    // does. A missing text and an empty one are separate inputs.
    static std::shared_ptr<KRASAlert> alertWith(std::optional<std::string> cancel,
                                                std::optional<std::string> ok,
                                                std::optional<std::string> url) {
        auto alert = std::make_shared<KRASAlert>();
        alert->setAlertId("1");
        alert->setTitle("Title");
        alert->setText("Message");
        alert->setCancelButton(std::move(cancel));
        alert->setOkButton(std::move(ok));
        alert->setOkURL(std::move(url));
        return alert;
    }

    testing_support::SimulatedTime time;
    ui::Window window{{1024, 768}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<device::RecordingUrlOpener> opener = std::make_shared<device::RecordingUrlOpener>();
};

TEST_F(KRASAlertViewTest, ButtonsFollowTheTextsAndOnlyTheOkButtonOpensTheLink) {
    const std::string url = "https://example.org/go?x=1";
    struct Case {
        std::string name;
        std::optional<std::string> cancel, ok;
        std::vector<std::string> titles;
        int okIndex;
    };
    // An empty text counts as a missing one. The OK button comes after the cancel button, so its
    // index is 1 with both and 0 alone. With neither text the alert still gets a button titled
    // "OK", but its index is reported as -1, so tapping it opens nothing.
    const Case cases[] = {
        {"both", "Later", "Show me", {"Later", "Show me"}, 1},
        {"only ok", std::nullopt, "Show me", {"Show me"}, 0},
        {"only ok, empty cancel", "", "Show me", {"Show me"}, 0},
        {"only cancel", "Later", "", {"Later"}, -1},
        {"neither", "", std::nullopt, {"OK"}, -1},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // A tap closes the alert, so each button needs a fresh one. For "both" the loop runs
        // twice: button 0 must leave the opener alone and button 1, equal to okIndex, must add the
        // link.
        for (int pressed = 0; pressed < static_cast<int>(entry.titles.size()); ++pressed) {
            auto view = KRASAlertView::alertViewWithAlert(alertWith(entry.cancel, entry.ok, url));
            ASSERT_TRUE(view);
            EXPECT_EQ(view->okButtonIndex(), entry.okIndex);
            std::weak_ptr<KRASAlertView> weak = view;
            // Taken before the view is released, because the checks and the tap below still need
            // the alert.
            auto alert = view->alertView();
            view->show();
            view.reset();
            // With a link the alert keeps the view alive while it is up.
            EXPECT_FALSE(weak.expired());
            ASSERT_EQ(alert->numberOfButtons(), static_cast<int>(entry.titles.size()));
            for (int index = 0; index < alert->numberOfButtons(); ++index)
                EXPECT_EQ(alert->buttonTitle(index), entry.titles[static_cast<std::size_t>(index)]);
            EXPECT_EQ(alert->title(), "Title");
            EXPECT_EQ(alert->message(), "Message");

            // The opener gathers addresses over all the cases, so only the growth since this point
            // tells what this tap did.
            const std::size_t openedBefore = opener->opened().size();
            driver.finishAnimations();
            driver.tap(*alert->button(pressed));
            driver.finishAnimations();
            const bool opens = pressed == entry.okIndex;
            ASSERT_EQ(opener->opened().size(), openedBefore + (opens ? 1 : 0)) << "button " << pressed;
            if (opens) {
                EXPECT_EQ(opener->opened().back(), url);
            }
            EXPECT_TRUE(weak.expired()) << "the view goes with its alert";
        }
    }
}

TEST_F(KRASAlertViewTest, AnAlertWithoutALinkHasNoDelegate) {
    auto view = KRASAlertView::alertViewWithAlert(alertWith("Later", "Show me", std::nullopt));
    std::weak_ptr<KRASAlertView> weak = view;
    auto alert = view->alertView();
    view->show();
    // With nothing to open there is no need to hear about the tapped button, so nothing keeps the
    // view once its caller lets go, even though the alert is still up.
    EXPECT_EQ(alert->delegate(), nullptr);
    view.reset();
    EXPECT_TRUE(weak.expired());
    driver.finishAnimations();
    // Button 1 is the OK button here; tapping it after the view is gone must close the alert
    // without opening anything.
    driver.tap(*alert->button(1));
    driver.finishAnimations();
    EXPECT_TRUE(opener->opened().empty());
    EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
}

TEST_F(KRASAlertViewTest, ALinkOutsideTheWebAndMailIsNotOpened) {
    // Two addresses with other schemes, one without a scheme and one that is a command line. Each
    // still gives a working alert, whose only button, the OK button at index 0, is tapped.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/go?x=1", "sh -c reboot"}) {
        auto view = KRASAlertView::alertViewWithAlert(alertWith(std::nullopt, "Go", url));
        auto alert = view->alertView();
        view->show();
        driver.finishAnimations();
        driver.tap(*alert->button(0));
        driver.finishAnimations();
    }
    EXPECT_TRUE(opener->opened().empty());
}

} // namespace
