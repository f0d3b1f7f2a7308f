/*
 * Drives alerts and action sheets through a headless window: each is shown, answered by a tap, a
 * button press or a call of dismiss, and the delegate's calls are compared in order. Animations
 * run on simulated time, so the tests step through them with the driver, and the final dismissal
 * call is expected only after they finish. Alerts share one queue across the program, with one
 * visible at a time, which is why the fixture clears it after each test. Sheets are placed in a
 * view instead and close on a touch outside them.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessControls.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/Snapshot.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Records what alerts and sheets tell it, by the alert's title.
struct Answers : AlertViewDelegate, ActionSheetDelegate {
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView& alert, int index) override {
        calls.push_back(fmt::format("{} clicked {}", alert.title(), index));
    }
    void willDismissWithButtonIndex(AlertView& alert, int index) override {
        calls.push_back(fmt::format("{} will dismiss {}", alert.title(), index));
    }
    void didDismissWithButtonIndex(AlertView& alert, int index) override {
        calls.push_back(fmt::format("{} did dismiss {}", alert.title(), index));
    }
    void clickedButtonAtIndex(ActionSheet&, int index) override {
        calls.push_back(fmt::format("sheet clicked {}", index));
    }
    void didDismissWithButtonIndex(ActionSheet&, int index) override {
        calls.push_back(fmt::format("sheet did dismiss {}", index));
    }
    using ActionSheetDelegate::willDismissWithButtonIndex; // not recorded
};

// Supplies a 480 by 360 window and a driver for it. Members are built from the top down and
// destroyed from the bottom up, so the simulated time is in place before the window and the driver
// exist and outlasts both.
class AlertTest : public ::testing::Test {
protected:
    ~AlertTest() override {
        // Nothing stays up for the next test.
        while (auto* alert = AlertView::visibleAlert()) {
            // Index -1 stands for no button, and without animation the alert does not need a full
            // animation's time to go.
            alert->dismiss(-1, false);
            driver.runFor(0.1);
        }
    }

    testing_support::SimulatedTime time;
    Window window{{480, 360}, 1};
    HeadlessDriver driver{window};
};

} // namespace

TEST_F(AlertTest, TheButtonPressedIsToldToTheDelegateAndTheAlertGoes) {
    Answers answers;
    // The arguments are title, message, delegate, cancel title and the other titles. In an alert
    // the cancel button comes first, so "Later" is button 0 and "Ok" is button 1.
    auto alert = std::make_shared<AlertView>("No data", "The night was too short.", &answers, "Later",
                                             std::vector<std::string>{"Ok"});
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    alert->show();
    ASSERT_EQ(HeadlessControls::visibleAlert(), alert.get());
    EXPECT_EQ(alert->window(), &window);
    EXPECT_EQ(HeadlessControls::buttonTitles(*alert), (std::vector<std::string>{"Later", "Ok"}));
    // In the middle of the window; of two buttons the cancel button stands on the left.
    EXPECT_NEAR(alert->frame().midX(), 240, 0.5);
    EXPECT_NEAR(alert->frame().midY(), 180, 0.5);
    EXPECT_LT(alert->button(0)->frame().x(), alert->button(1)->frame().x());
    EXPECT_EQ(alert->button(0)->frame().y(), alert->button(1)->frame().y());
    EXPECT_NE(driver.findByText("The night was too short."), nullptr);

    // Lets the alert finish appearing, so that the tap lands on a button at its final place.
    driver.finishAnimations();
    driver.tap(*alert->button(1));
    // The click and the coming dismissal are told straight from the tap; the completed dismissal
    // follows only when the closing animation is over.
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"No data clicked 1", "No data will dismiss 1"}));
    driver.finishAnimations();
    EXPECT_EQ(answers.calls.back(), "No data did dismiss 1");
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_EQ(HeadlessControls::visibleAlert(), nullptr);
    EXPECT_EQ(window.subviews().size(), 0u); // the dimming layer went too
}

TEST_F(AlertTest, OneAlertShowsAtATimeAndTheOthersWait) {
    Answers answers;
    auto first = std::make_shared<AlertView>("First", "", &answers, "", std::vector<std::string>{"OK"});
    auto second =
        std::make_shared<AlertView>("Second", "", &answers, "", std::vector<std::string>{"A", "B", "C"});
    auto third = std::make_shared<AlertView>("Third", "", &answers, "", std::vector<std::string>{"OK"});
    first->show();
    second->show();
    third->show();
    // A second show of a waiting alert must not queue it twice, so the count below stays at 2.
    second->show(); // already waiting
    EXPECT_EQ(HeadlessControls::visibleAlert(), first.get());
    EXPECT_EQ(AlertView::queuedAlertCount(), 2u);
    EXPECT_EQ(second->superview(), nullptr);

    // Its delegate is told of the dismissal at once, ahead of anything from the first alert, and
    // without a click because no button was pressed.
    third->dismiss(0, true); // dismissed while waiting: it never shows
    // Closing the first alert lets the next one in the queue appear without another call of show.
    HeadlessControls::pressButton(driver, *first, 0);
    driver.finishAnimations();
    ASSERT_EQ(HeadlessControls::visibleAlert(), second.get());
    // Three buttons stand one above the other.
    EXPECT_LT(second->button(0)->frame().y(), second->button(2)->frame().y());
    HeadlessControls::pressButton(driver, *second, 2);
    driver.finishAnimations();
    EXPECT_EQ(HeadlessControls::visibleAlert(), nullptr);
    EXPECT_EQ(answers.calls,
              (std::vector<std::string>{"Third will dismiss 0", "Third did dismiss 0", "First clicked 0",
                                        "First will dismiss 0", "First did dismiss 0", "Second clicked 2",
                                        "Second will dismiss 2", "Second did dismiss 2"}));
}

TEST_F(AlertTest, AnAlertKeepsItselfAndAKeptDelegateAliveUntilItIsAnswered) {
    // The weak pointers watch both objects without keeping them alive. Once the delegate has been
    // moved into the alert and the block has ended, the test holds no strong reference to either.
    auto answers = std::make_shared<Answers>();
    std::weak_ptr<Answers> watched = answers;
    std::weak_ptr<AlertView> alertWatched;
    {
        auto alert = std::make_shared<AlertView>("", "Rate the program?", nullptr, "No, thanks",
                                                 std::vector<std::string>{"Rate it"});
        // Given as a shared pointer, the delegate is kept alive by the alert. The other tests pass
        // a plain pointer to a local object that outlives its alert.
        alert->setDelegate(std::move(answers));
        alert->setTag(1);
        alert->show();
        alertWatched = alert;
    }
    EXPECT_FALSE(watched.expired());
    ASSERT_FALSE(alertWatched.expired());
    EXPECT_EQ(HeadlessControls::visibleAlert()->tag(), 1);
    // The cancel button releases the alert just as the other button would; what counts is that it
    // was answered.
    HeadlessControls::pressButton(driver, *HeadlessControls::visibleAlert(), 0);
    EXPECT_EQ(watched.lock()->calls.front(), " clicked 0");
    driver.finishAnimations();
    // Gives the run loop further turns after the animation before the pointers are checked.
    driver.runFor(0.1);
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(alertWatched.expired());
}

TEST_F(AlertTest, AnActionSheetInAViewReportsItsButtonOrATouchOutsideAsCancel) {
    auto list = std::make_shared<View>(Rect(40, 20, 400, 300));
    window.addSubview(list);
    Answers answers;
    // Here the arguments are title, delegate, cancel title, destructive title and the other
    // titles. "Cancel" is passed as an ordinary title, so it is button 1 with no special role and
    // the cancel index is -1.
    auto sheet = std::make_shared<ActionSheet>("Remove every night?", &answers, "", "Clear",
                                               std::vector<std::string>{"Cancel"});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), -1);
    sheet->showInView(*list);
    ASSERT_EQ(HeadlessControls::visibleActionSheet(window), sheet.get());
    EXPECT_EQ(sheet->superview(), list.get());
    // Frames are in the coordinates of the superview: the list is 400 wide, so its middle is at
    // 200 whatever its place in the window.
    EXPECT_NEAR(sheet->frame().midX(), 200, 0.5);
    EXPECT_EQ(HeadlessControls::buttonTitles(*sheet), (std::vector<std::string>{"Clear", "Cancel"}));
    EXPECT_LT(sheet->button(0)->frame().y(), sheet->button(1)->frame().y());
    HeadlessControls::pressButton(driver, *sheet, 0);
    driver.finishAnimations();
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"sheet clicked 0", "sheet did dismiss 0"}));
    EXPECT_EQ(HeadlessControls::visibleActionSheet(window), nullptr);

    answers.calls.clear();
    // The same sheet can be shown again once it has been dismissed.
    sheet->showInView(*list);
    driver.finishAnimations();
    // The tap is in window coordinates; with the list at 40, 20 it lands at 20, 20 inside the
    // list.
    driver.tap({60, 40}); // inside the list, outside the sheet
    driver.finishAnimations();
    // With no cancel button, a touch outside is still reported as a click, with index -1.
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"sheet clicked -1", "sheet did dismiss -1"}));

    // With a cancel button, the cancel button comes last and a touch outside presses it.
    auto chooser = std::make_shared<ActionSheet>("", &answers, "Cancel", "",
                                                 std::vector<std::string>{"Sibling A", "Sibling B"});
    // The others come first, "Sibling A" as 0 and "Sibling B" as 1, which leaves 2 for the cancel
    // button. An alert counts the other way, with cancel at 0.
    EXPECT_EQ(chooser->cancelButtonIndex(), 2);
    answers.calls.clear();
    chooser->showInView(*list);
    driver.tap({60, 40});
    driver.finishAnimations();
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"sheet clicked 2", "sheet did dismiss 2"}));
}

TEST_F(AlertTest, AlertSnapshot) {
    Window small({400, 260}, 1);
    // Alerts appear in the key window, so this moves the alert out of the fixture's window and
    // into the small one whose picture is compared.
    small.makeKey();
    small.setBackgroundColor(Color::whiteColor());
    auto alert = std::make_shared<AlertView>("No network", "Connect to the internet and try again.", nullptr,
                                             "", std::vector<std::string>{"OK"});
    alert->show();
    HeadlessDriver(small).finishAnimations();
    EXPECT_EQ(testing_support::compareWithSnapshot(*small.snapshot(), "ui/alert"), "");
    // The alert has to leave the small window before that window is destroyed at the end of the
    // test, and the fixture's window becomes key again for the clean-up.
    alert->dismiss(0, false);
    window.makeKey();
}
