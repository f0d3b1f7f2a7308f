/*
 * Shows popups in a simulated window and checks their placement, turning, closing, lifetime and
 * link handling. A popup announces itself when shown, follows the window's size and leaves its
 * superview once dismissed. A link goes through handleURL, which posts a notification before the
 * address is handed to the opener and then closes the popup. The fixture records notifications and
 * opened addresses together so that their order can be checked.
 */
#include "advert/views/KRASPopupView.h"
#include "advert/views/KRASPopupSimpleView.h"
#include "platform/device/RecordingUrlOpener.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <numbers>

using advert::KRASPopup;
using advert::KRASPopupView;
using ui::InterfaceOrientation;

namespace {

// The popup's text is the HTML of its page, so the tests need no server or file.
std::shared_ptr<KRASPopup> popupWithPage(std::string html) {
    auto popup = std::make_shared<KRASPopup>();
    popup->setPopupId("12");
    popup->setText(std::move(html));
    return popup;
}

class KRASPopupViewTest : public testing::Test {
protected:
    KRASPopupViewTest() { device::UrlOpener::setShared(opener); }
    ~KRASPopupViewTest() override { device::UrlOpener::setShared(nullptr); }

    // The notifications posted meanwhile, with their "requestURL".
    std::vector<std::string> notes;
    // Both observers write to notes, which is therefore declared before them.
    foundation::Observation willShow = foundation::NotificationCenter::defaultCenter().addObserver(
        KRASPopupView::willShowNotification, nullptr,
        [this](const foundation::Notification& note) { notes.push_back(note.name); });
    foundation::Observation willLoad = foundation::NotificationCenter::defaultCenter().addObserver(
        KRASPopupView::willStartLoadRequestNotification, nullptr,
        [this](const foundation::Notification& note) {
            // Adds how many addresses were opened at the moment of the announcement; "opened 0"
            // proves that the notification comes before the opening.
            notes.push_back(note.name + " " + note.userInfo["requestURL"].stringValue() + " opened " +
                            std::to_string(opener->opened().size()));
        });

    testing_support::SimulatedTime time;
    ui::Window window{{1024, 768}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<device::RecordingUrlOpener> opener = std::make_shared<device::RecordingUrlOpener>();
};

TEST_F(KRASPopupViewTest, ShowsDimmedOverTheWholeWindowWithTheContentUprightInTheMiddle) {
    // The same checks run for a landscape and a portrait window, since the popup has to fit itself
    // to either before it is shown.
    for (ui::Size size : {ui::Size{1024, 768}, ui::Size{768, 1024}}) {
        SCOPED_TRACE(size.width);
        window.resize(size);
        auto view = KRASPopupView::popupViewWithPopup(popupWithPage("<p>page</p>"));
        view->show();
        driver.finishAnimations();
        EXPECT_EQ(view->superview(), &window);
        EXPECT_EQ(view->frame(), (ui::Rect{0, 0, size.width, size.height}));
        EXPECT_EQ(view->backgroundColor(), (ui::Color{0, 0, 0, 0.5}));
        EXPECT_EQ(view->alpha(), 1);
        EXPECT_EQ(view->orientation(), window.interfaceOrientation());
        auto& content = view->advertSimpleView();
        EXPECT_TRUE(content.transform().isIdentity());
        // The content keeps its size of 540 by 620 and is centred: in 1024 by 768 its origin is
        // (242, 74), in 768 by 1024 it is (114, 202).
        EXPECT_EQ(content.frame(), (ui::Rect{(size.width - 540) / 2, (size.height - 620) / 2, 540, 620}));
        // The close button 13 points in from the top right corner, the spinner in the middle.
        ui::Rect close = content.closeButton().frame();
        EXPECT_EQ(close.maxX(), 540 - 13);
        EXPECT_EQ(close.y(), 13);
        EXPECT_GT(close.size.width, 0);
        EXPECT_EQ(content.activityView().center(), (ui::Point{270, 310}));
        view->dismiss(false);
        // The removal is looked for after a short run of the loop, even though the dismissal is
        // not animated.
        driver.runFor(0.01);
        EXPECT_EQ(view->superview(), nullptr);
    }
    // One announcement for each of the two sizes, and none for dismissing.
    EXPECT_EQ(notes, (std::vector<std::string>{KRASPopupView::willShowNotification,
                                               KRASPopupView::willShowNotification}));
}

TEST_F(KRASPopupViewTest, FollowsTheWindowWhenItTurns) {
    auto view = KRASPopupView::popupViewWithPopup(popupWithPage("<p>page</p>"));
    // Read before the popup is shown, as the starting point for the two readings after the turns
    // below.
    EXPECT_EQ(view->advertSimpleView().webView().bodyOrientation(), std::nullopt);
    view->show();
    driver.finishAnimations();
    EXPECT_EQ(view->orientation(), InterfaceOrientation::LandscapeRight);
    // Turning is wanted only towards an orientation other than the current one, which is landscape
    // right here because the window is wider than high.
    EXPECT_FALSE(view->shouldRotateToOrientation(InterfaceOrientation::LandscapeRight));
    EXPECT_TRUE(view->shouldRotateToOrientation(InterfaceOrientation::Portrait));

    // Resizing is what turns the window: higher than wide makes it portrait. The popup must take
    // the new frame and centre its content again without being shown anew.
    window.resize({768, 1024});
    driver.finishAnimations();
    EXPECT_EQ(view->orientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 768, 1024}));
    EXPECT_EQ(view->advertSimpleView().frame(), (ui::Rect{114, 202, 540, 620}));
    EXPECT_TRUE(view->advertSimpleView().transform().isIdentity());
    // The turn to portrait leaves the page's body orientation unset; the turn back to landscape
    // right sets it to "90".
    EXPECT_EQ(view->advertSimpleView().webView().bodyOrientation(), std::nullopt);
    window.resize({1024, 768});
    driver.finishAnimations();
    EXPECT_EQ(view->advertSimpleView().webView().bodyOrientation(), "90");
    EXPECT_EQ(view->advertSimpleView().frame(), (ui::Rect{242, 74, 540, 620}));
    view->close();
    driver.finishAnimations();
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(KRASPopupViewTest, TurnsByTheOrientationsAngle) {
    struct Case {
        InterfaceOrientation orientation;
        double angle;
    };
    // The angles are compared through their matrices, so -π and π would count as the same turn, as
    // would 3π/2 and -π/2.
    const Case cases[] = {
        {InterfaceOrientation::Portrait, 0},
        {InterfaceOrientation::PortraitUpsideDown, -std::numbers::pi},
        {InterfaceOrientation::LandscapeRight, std::numbers::pi / 2},
        {InterfaceOrientation::LandscapeLeft, 3 * std::numbers::pi / 2},
    };
    for (const Case& entry : cases) {
        ui::AffineTransform turn = KRASPopupView::transformForOrientation(entry.orientation);
        ui::AffineTransform expected = ui::AffineTransform::rotation(entry.angle);
        // A tolerance is needed because the cosine of π/2 does not come out as exactly 0 in
        // floating point.
        EXPECT_NEAR(turn.a, expected.a, 1e-12);
        EXPECT_NEAR(turn.b, expected.b, 1e-12);
        EXPECT_NEAR(turn.c, expected.c, 1e-12);
        EXPECT_NEAR(turn.d, expected.d, 1e-12);
    }
}

TEST_F(KRASPopupViewTest, TheCloseButtonFadesThePopupOut) {
    auto view = KRASPopupView::popupViewWithPopup(popupWithPage("<p>page</p>"));
    view->show();
    driver.finishAnimations();
    driver.tap(view->advertSimpleView().closeButton());
    // Stops in the middle of the fade: the popup must stay in the window until the animation ends,
    // or it would vanish at once.
    driver.runFor(0.1);
    EXPECT_EQ(view->superview(), &window); // still fading
    driver.finishAnimations();
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_TRUE(opener->opened().empty());
}

TEST_F(KRASPopupViewTest, WhileItFadesOutOnlyTheWindowKeepsThePopup) {
    std::weak_ptr<KRASPopupView> weak;
    {
        // The block drops the test's own pointer right after the dismissal starts, so whatever
        // keeps the popup alive afterwards is not the test.
        auto view = KRASPopupView::popupViewWithPopup(popupWithPage("<p>page</p>"));
        view->show();
        driver.finishAnimations();
        view->dismiss(true);
        weak = view;
    }
    driver.runFor(0.1);
    ASSERT_FALSE(weak.expired()); // the window holds it
    // The window lets go before the fade ends (the program quits): the popup goes with it.
    weak.lock()->removeFromSuperview();
    // The pointer from lock ends with its statement, so if the popup still lived here, the fade
    // itself would be holding it.
    EXPECT_TRUE(weak.expired());
    // Runs the rest of the fade with the popup already destroyed; its end must cope with that.
    driver.finishAnimations();
}

TEST_F(KRASPopupViewTest, ATappedLinkIsAnnouncedThenOpenedAndThePopupGoes) {
    auto view =
        KRASPopupView::popupViewWithPopup(popupWithPage("<a href=\"https://example.org/get\">Get</a>"));
    view->show();
    driver.finishAnimations();
    // Called directly in place of a tap on the page, so the test does not depend on where the link
    // is laid out.
    view->handleURL("https://example.org/get");
    driver.finishAnimations();
    // The first note is the announcement of showing, the second that of the link.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1], std::string(KRASPopupView::willStartLoadRequestNotification) +
                            " https://example.org/get opened 0");
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://example.org/get"});
    EXPECT_EQ(view->superview(), nullptr);

    // A link that is no web or mail address is still announced, then dropped.
    for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", "sh -c reboot"}) {
        auto other = KRASPopupView::popupViewWithPopup(popupWithPage("<p>page</p>"));
        other->show();
        driver.finishAnimations();
        other->handleURL(url);
        driver.finishAnimations();
        // The count stays at 1 from the web address opened above, so none of these links has been
        // opened, yet each popup closes as after a good link.
        EXPECT_EQ(notes.back(),
                  std::string(KRASPopupView::willStartLoadRequestNotification) + " " + url + " opened 1");
        EXPECT_EQ(other->superview(), nullptr);
    }
    EXPECT_EQ(opener->opened().size(), 1u);
}

TEST_F(KRASPopupViewTest, StyleOneGrowsOutOfTheAppearPoint) {
    // The style and the appear point are static and shared by all popups. They are set before the
    // popup is made and put back right after it is shown, or later tests would get the growing
    // animation too.
    KRASPopupView::setPopupStyle(1, {0, 0});
    auto view = KRASPopupView::popupViewWithPopup(popupWithPage("<p>page</p>"));
    view->show();
    KRASPopupView::setPopupStyle(0, {0, 0});
    // The appear point is kept relative to the view's centre.
    EXPECT_EQ(view->appearPoint(), (ui::Point{-512, -384}));
    // Reads what is on screen at the start of the animation: a hundredth of the full size and an
    // alpha of 0.2. Both must have reached their normal values when the animation is over.
    ui::View::Presentation start = view->presentation();
    EXPECT_NEAR(start.transform.a, 0.01, 1e-9);
    EXPECT_NEAR(start.alpha, 0.2, 1e-9);
    driver.finishAnimations();
    EXPECT_TRUE(view->transform().isIdentity());
    EXPECT_EQ(view->alpha(), 1);
    view->dismiss(false);
    driver.finishAnimations();
}

} // namespace
