/*
 * Checks in which order view controllers are told about loading, appearing, disappearing and
 * turning. Recorder controllers write into one shared log, so the calls of presenter and presented
 * interleave there as they happen. A test sets up its window, clears the log and then compares the
 * entries of a single action. Animated transitions finish when the driver runs their animations;
 * unanimated ones are complete when the call returns.
 */
#include "platform/ui/ViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Records every call it gets, prefixed with its name.
class Recorder : public ViewController {
public:
    // The base is initialised before the members, so it gets its copy of the name before the move
    // empties it. The log is held by reference so that several recorders can share it.
    Recorder(std::string name, std::vector<std::string>& log, bool turns = true)
        : ViewController(name), m_name(std::move(name)), m_log(log), m_turns(turns) {}
    void loadView() override {
        // The size is a stand-by value: a root or presented view is given its real frame when it
        // is shown.
        setView(std::make_shared<View>(Rect(0, 0, 100, 100)));
        m_log.push_back(m_name + " loadView");
    }
    void viewDidLoad() override { m_log.push_back(m_name + " viewDidLoad"); }
    void viewWillAppear(bool animated) override {
        // Of the four appearance calls this one alone records the animated flag.
        m_log.push_back(m_name + " willAppear" + (animated ? " animated" : ""));
    }
    void viewDidAppear(bool) override { m_log.push_back(m_name + " didAppear"); }
    void viewWillDisappear(bool) override { m_log.push_back(m_name + " willDisappear"); }
    void viewDidDisappear(bool) override { m_log.push_back(m_name + " didDisappear"); }
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation) const override { return m_turns; }
    void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double) override {
        // Orientations are logged as their enum numbers; the tests below meet 1 for portrait and 3
        // for the landscape window.
        m_log.push_back(m_name + " willRotate to " + std::to_string(int(orientation)));
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation previous) override {
        m_log.push_back(m_name + " didRotate from " + std::to_string(int(previous)));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    bool m_turns;
};

class ViewControllerTest : public ::testing::Test {
protected:
    testing_support::SimulatedTime time;
    Window window{{1024, 768}, 1};
    HeadlessDriver driver{window};
    std::vector<std::string> log;
};

} // namespace

TEST_F(ViewControllerTest, TheViewLoadsOnceOnFirstUse) {
    Recorder controller("main", log);
    // Asking this must not load the view itself, or the log would already have entries.
    EXPECT_FALSE(controller.isViewLoaded());
    View& view = controller.view();
    EXPECT_EQ(&controller.view(), &view);
    EXPECT_EQ(log, (std::vector<std::string>{"main loadView", "main viewDidLoad"}));
    // Events that the view does not handle pass on to its controller.
    EXPECT_EQ(view.nextResponder(), &controller);
}

TEST_F(ViewControllerTest, AFormSheetSlidesInOverADimmedScreenAndOut) {
    auto root = std::make_shared<Recorder>("root", log);
    window.setRootViewController(root);
    // The view was made 100 by 100, so setting the root stretches it to the window.
    EXPECT_EQ(root->view().frame(), Rect(0, 0, 1024, 768));
    log.clear();
    auto sheet = std::make_shared<Recorder>("sheet", log);
    sheet->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
    bool presented = false;
    root->presentViewController(sheet, true, [&] { presented = true; });
    EXPECT_EQ(root->presentedViewController(), sheet.get());
    EXPECT_EQ(sheet->presentingViewController(), root.get());
    // Centred in the window: (1024 - 540) / 2 = 242 and (768 - 620) / 2 = 74. The frame holds its
    // final value while the slide is still running.
    EXPECT_EQ(sheet->view().frame(), Rect(242, 74, 540, 620)); // the target at once
    // The completion waits for the animation and isn't called from within presentViewController.
    EXPECT_FALSE(presented);
    driver.finishAnimations();
    EXPECT_TRUE(presented);
    // The root gets no call here, because a form sheet leaves it visible behind.
    EXPECT_EQ(log, (std::vector<std::string>{"sheet loadView", "sheet viewDidLoad",
                                             "sheet willAppear animated", "sheet didAppear"}));
    EXPECT_EQ(sheet->view().window(), &window);

    log.clear();
    sheet->dismissViewController(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->view().superview(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"sheet willDisappear", "sheet didDisappear"}));
    EXPECT_EQ(window.subviews().size(), 1u); // the dimming view went too
}

TEST_F(ViewControllerTest, AScreenInsideAPresentedContainerClosesTheContainer) {
    auto root = std::make_shared<Recorder>("root", log);
    window.setRootViewController(root);
    auto container = std::make_shared<Recorder>("container", log);
    auto child = std::make_shared<Recorder>("child", log);
    // The child is not presented itself, so its dismissal below has to climb to the container,
    // which is.
    container->addChildViewController(child);
    container->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
    root->presentViewController(container, false);
    ASSERT_EQ(root->presentedViewController(), container.get());

    child->dismissViewController(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(container->view().superview(), nullptr);
    // A screen that is neither presented nor inside anything has nothing to close.
    Recorder alone("alone", log);
    // Nothing is expected but a harmless return.
    alone.dismissViewController(false);
}

TEST_F(ViewControllerTest, AFullScreenPresentationHidesThePresenter) {
    auto root = std::make_shared<Recorder>("root", log);
    window.setRootViewController(root);
    log.clear();
    auto modal = std::make_shared<Recorder>("modal", log);
    root->presentViewController(modal, false);
    EXPECT_EQ(modal->view().frame(), window.bounds());
    // Both "will" calls come before both "did" calls, and in each pair the arriving controller is
    // told first.
    EXPECT_EQ(log, (std::vector<std::string>{"modal loadView", "modal viewDidLoad", "modal willAppear",
                                             "root willDisappear", "modal didAppear", "root didDisappear"}));
    log.clear();
    // Called on the presenter, this closes the screen it presents and not the root itself.
    root->dismissViewController(true);
    driver.finishAnimations();
    // On the way back the leaving controller is told first, the reverse of presenting. The root
    // gets appearance calls because full screen had hidden it.
    EXPECT_EQ(log, (std::vector<std::string>{"modal willDisappear", "root willAppear animated",
                                             "modal didDisappear", "root didAppear"}));
}

TEST_F(ViewControllerTest, TurningTheWindowAsksAndTellsTheControllers) {
    // Every flip of the window's orientation is posted, whatever the controllers answer.
    std::vector<const void*> turned;
    // The null sender lets notifications from both windows in, and note.object tells which one
    // turned.
    foundation::Observation observation = foundation::NotificationCenter::defaultCenter().addObserver(
        Window::orientationDidChangeNotification, nullptr,
        [&](const foundation::Notification& note) { turned.push_back(note.object); });
    auto root = std::make_shared<Recorder>("root", log);
    window.setRootViewController(root);
    log.clear();
    // Still wider than tall, so the size changes but the orientation does not.
    window.resize({1000, 700}); // still landscape: no rotation
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(turned.empty());
    // Taller than wide now, which makes it portrait and runs the will and did calls around the
    // turn.
    window.resize({768, 1024});
    EXPECT_EQ(window.interfaceOrientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(log, (std::vector<std::string>{"root willRotate to 1", "root didRotate from 3"}));
    EXPECT_EQ(root->view().frame(), Rect(0, 0, 768, 1024));
    EXPECT_EQ(turned, (std::vector<const void*>{&window}));

    Window other({1024, 768}, 1);
    // This controller answers false to any orientation, so it gets no rotation calls, though the
    // resize and the notification still happen.
    auto stubborn = std::make_shared<Recorder>("stubborn", log, false);
    other.setRootViewController(stubborn);
    log.clear();
    other.resize({768, 1024});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stubborn->view().frame(), Rect(0, 0, 768, 1024)); // the views still follow the size
    EXPECT_EQ(turned, (std::vector<const void*>{&window, &other}));
}
