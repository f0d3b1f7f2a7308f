/*
 * Puts a KRViewController subclass into a portrait window of 768 by 1024 and checks background
 * pictures, page views, a screen waiting to be presented, navigation buttons and the dim view.
 * PictureScreen supplies the picture names and writes down its layout hooks; window.resize() turns
 * the screen, which runs the hook for the new orientation and swaps the picture. Page views are
 * read back from the analytics queue, counted from a mark taken when the fixture is set up.
 */
#include "social/screens/KRViewController.h"

#include "core/analytics/AnalyticsClient.h"
#include "core/analytics/KREventsLogger.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using social::KRViewController;

namespace {

// A screen that names two bundle pictures and counts its layout hooks.
class PictureScreen : public KRViewController {
public:
    // With named false both picture names are nullopt, which makes a screen without a background.
    explicit PictureScreen(bool named) : KRViewController("PictureScreen"), m_named(named) {}
    std::optional<std::string> portraitBackgroundImageName() const override {
        return m_named ? std::optional<std::string>("CLOUD_m.png") : std::nullopt;
    }
    std::optional<std::string> landscapeBackgroundImageName() const override {
        return m_named ? std::optional<std::string>("FOG_m.png") : std::nullopt;
    }
    void layoutPortrait() override {
        // Noted before the base class lays out, so the hook is counted even if there is no picture
        // to show.
        hooks.push_back("portrait");
        KRViewController::layoutPortrait();
    }
    void layoutLandscape() override {
        hooks.push_back("landscape");
        KRViewController::layoutLandscape();
    }
    std::vector<std::string> hooks;

private:
    bool m_named;
};

class KRViewControllerTest : public testing::Test {
protected:
    KRViewControllerTest() {
        // The screen the program would be shown on: portrait, like the window.
        ui::Screen::main().setBounds({0, 0, 768, 1024});
        // home is a member and so already in place when this body runs, which puts the logger's
        // queue in the temporary home.
        orvelle::KREventsLogger::logger().startGAN("screen-test", 0);
        // Hits queued up to here are left out by pages(), which starts reading at this index.
        mark = orvelle::AnalyticsClient::shared().queuedHits().size();
    }
    // The main screen is shared with other tests in the same program, so it is set to landscape
    // bounds again.
    ~KRViewControllerTest() override { ui::Screen::main().setBounds({0, 0, 1024, 768}); }
    std::vector<std::string> pages() const {
        std::vector<std::string> result;
        auto hits = orvelle::AnalyticsClient::shared().queuedHits();
        for (std::size_t i = mark; i < hits.size(); ++i)
            result.push_back(hits[i]["page"].stringValue());
        return result;
    }
    std::shared_ptr<ui::Image> shown(const PictureScreen& screen) const {
        return screen.backgroundImageView()->image();
    }

    // The analytics queue of a home of its own: a shared home's queue fills up across runs
    // and then drops the oldest hits as new ones come.
    testing_support::TemporaryHome home;
    testing_support::SimulatedTime time;
    ui::Window window{{768, 1024}, 1};
    ui::HeadlessDriver driver{window};
    std::size_t mark = 0;
};

TEST_F(KRViewControllerTest, TheBackgroundFollowsTheOrientationOnEveryAppearanceAndRotation) {
    auto screen = std::make_shared<PictureScreen>(true);
    window.setRootViewController(screen);
    EXPECT_EQ(screen->contentView().frame(), ui::Rect(0, 0, 768, 1024));
    EXPECT_EQ(screen->view().subviews().front().get(), &screen->contentView()) << "at the back";
    EXPECT_EQ(shown(*screen), ui::Image::named("CLOUD_m.png"));
    EXPECT_EQ(screen->backgroundImageView()->contentMode(), ui::ContentMode::Bottom);

    window.resize({1024, 768});
    EXPECT_EQ(shown(*screen), ui::Image::named("FOG_m.png"));
    EXPECT_EQ(screen->contentView().frame(), ui::Rect(0, 0, 1024, 768));
    window.resize({768, 1024});
    EXPECT_EQ(shown(*screen), ui::Image::named("CLOUD_m.png"));
    // One entry comes from showing the screen and one from each of the two turns.
    EXPECT_EQ(screen->hooks, (std::vector<std::string>{"portrait", "landscape", "portrait"}));

    // Each appearance logs the page view and lays out again (no navigation controller here).
    screen->beginAppearance(true, false);
    screen->endAppearance(true, false);
    EXPECT_EQ(pages(), (std::vector<std::string>{"/PictureScreen/viewAppear", "/PictureScreen/viewAppear"}));
    // Three hooks from before plus one for this appearance make 4; the page views are only 2
    // because the turns log none.
    EXPECT_EQ(screen->hooks.size(), 4u);
}

TEST_F(KRViewControllerTest, WithoutPicturesTheBackgroundIsEmptyAndTheHooksStillRun) {
    auto screen = std::make_shared<PictureScreen>(false);
    window.setRootViewController(screen);
    window.resize({1024, 768});
    EXPECT_EQ(shown(*screen), nullptr);
    EXPECT_EQ(screen->hooks, (std::vector<std::string>{"portrait", "landscape"}));
}

TEST_F(KRViewControllerTest, TurningAScreenNotLoadedChangesNothingUntilItShows) {
    auto screen = std::make_shared<PictureScreen>(true);
    // The call must not load the view as a side effect, and so cannot lay anything out.
    screen->willRotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft, 0);
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_TRUE(screen->hooks.empty());
    ui::Screen::main().setBounds({0, 0, 1024, 768});
    window.resize({1024, 768});
    window.setRootViewController(screen);
    // The turn before loading left no trace, so the picture comes from the landscape bounds the
    // screen is shown in.
    EXPECT_EQ(shown(*screen), ui::Image::named("FOG_m.png"));
}

TEST_F(KRViewControllerTest, AWaitingScreenIsPresentedOnceThisOnePresentsNothing) {
    auto screen = std::make_shared<PictureScreen>(false);
    window.setRootViewController(screen);
    auto sheet = std::make_shared<ui::ViewController>("Sheet");
    screen->presentViewController(sheet, false);
    auto message = std::make_shared<ui::ViewController>("Message");
    screen->setMessageController(message);
    EXPECT_EQ(screen->messageController(), message) << "kept while another screen is presented";
    screen->dismissViewController(false);
    driver.runFor(1);
    // Called by hand so that the screen looks for a waiting controller again once the sheet has
    // gone.
    screen->viewDidAppear(false);
    driver.runFor(1);
    EXPECT_EQ(screen->presentedViewController(), message.get());
    EXPECT_EQ(screen->messageController(), nullptr);
}

TEST_F(KRViewControllerTest, NavigationButtonsStandSideBySide) {
    auto screen = std::make_shared<PictureScreen>(false);
    screen->reloadRightNavigationButtons();
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->customView()->frame(), ui::Rect(0, 0, 0, 0));

    auto first = std::make_shared<ui::Button>(ui::Rect(0, 0, 40, 30));
    auto second = std::make_shared<ui::Button>(ui::Rect(0, 0, 50, 44));
    screen->addRightNavigationButton(first);
    screen->addRightNavigationButton(second);
    screen->addRightNavigationButton(first);
    auto container = screen->navigationItem().rightBarButtonItem()->customView();
    // first is added twice but counted once: 40, a gap of 10 and 50 make 100 wide, and 44 is the
    // height of the taller button.
    EXPECT_EQ(container->frame(), ui::Rect(0, 0, 100, 44));
    EXPECT_EQ(second->frame(), ui::Rect(50, 0, 50, 44));
    screen->removeRightNavigationButton(first);
    // Taking first away moves second from x 50 to 0, so the remaining buttons are laid out anew on
    // removal.
    EXPECT_EQ(second->frame(), ui::Rect(0, 0, 50, 44));
    EXPECT_EQ(screen->rightNavigationButtons().size(), 1u);

    EXPECT_EQ(KRViewController::widthForNavigationButtonText(""), 0);
    double width = KRViewController::widthForNavigationButtonText("Done");
    EXPECT_GT(width, 0);
    // The button is 12 wider than the text rounded down: a text width of 30.7 would give 30 + 12 =
    // 42.
    EXPECT_EQ(screen->normalBarButtonItemWithText("Done")->frame().width(),
              std::floor(12 + std::floor(width)));
}

TEST_F(KRViewControllerTest, TheDimViewCoversTheScreenUntilHidden) {
    auto screen = std::make_shared<PictureScreen>(false);
    window.setRootViewController(screen);
    screen->showDimView();
    // Shown twice on purpose: a single hide must still leave dimView() null.
    screen->showDimView();
    ASSERT_NE(screen->dimView(), nullptr);
    EXPECT_EQ(screen->dimView()->frame(), ui::Rect(0, 0, 768, 1024));
    EXPECT_EQ(screen->view().subviews().back().get(), screen->dimView());
    // Counted with the dim view in place, so that hiding has to take out exactly one view.
    std::size_t shownViews = screen->view().subviews().size();
    screen->hideDimView();
    EXPECT_EQ(screen->dimView(), nullptr);
    EXPECT_EQ(screen->view().subviews().size(), shownViews - 1);
}

} // namespace
