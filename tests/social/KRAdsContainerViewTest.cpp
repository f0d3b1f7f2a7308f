/*
 * Checks the banner pager in a window of 768 by 1024 points under simulated time. makePager hands
 * the banners over, has the pager lay out its scroll view and puts it in the window. The tests
 * then turn pages with taps and drags, or set the offset directly and call updateBanner, and
 * compare the page index, the visible arrows and the indices the recording delegate collected. A
 * page is one pager width, so page 2 starts at offset 1536.
 */
#include "social/ads/KRAdsContainerView.h"

#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "social/ads/KRAdsContainerViewDelegate.h"
#include "social/ads/KRBannerView.h"

#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

using social::AdsDevice;
using social::KRAdsContainerView;
using social::KRBannerView;

namespace {

// Keeps the reported indices in order, so a test can tell a repeated or early report from a single
// correct one.
struct RecordingPagerDelegate : social::KRAdsContainerViewDelegate {
    std::vector<int> shown;
    std::vector<int> links;
    void containerViewDidShowBannerAtIndex(KRAdsContainerView&, int index) override {
        shown.push_back(index);
    }
    void containerViewDidTouchBannerLinkAtIndex(KRAdsContainerView&, int index) override {
        links.push_back(index);
    }
};

class KRAdsContainerViewTest : public testing::Test {
protected:
    KRAdsContainerViewTest() { ui::Screen::main().setBounds({0, 0, 768, 1024}); }
    ~KRAdsContainerViewTest() override {
        // The window, which was given the pager as a subview, is destroyed after the delegate, so
        // the link is cut here before the delegate goes. The pointer is null in a test that never
        // called makePager.
        if (pager)
            pager->setDelegate(nullptr);
        // The main screen is shared by the whole process, so the size set in the constructor must
        // not reach later tests.
        ui::Screen::main().setBounds({0, 0, 1024, 768});
    }

    // A tablet pager of count banners in the window, laid out.
    void makePager(int count) {
        pager = std::make_shared<KRAdsContainerView>(AdsDevice::Tablet);
        pager->setDelegate(&delegate);
        for (int i = 0; i < count; ++i) {
            auto banner = std::make_shared<KRBannerView>(AdsDevice::Tablet);
            // Link touches travel from banner to pager to the recording delegate; without this
            // link the pager would not hear of them.
            banner->setDelegate(pager.get());
            banner->setTitle("Banner " + std::to_string(i));
            pager->bannerViews().push_back(banner);
        }
        // Pushing to bannerViews() changes only the list, so the scroll view has to be brought up
        // to date afterwards.
        pager->updateScrollView();
        window.addSubview(pager);
        window.layoutIfNeeded();
    }
    std::pair<bool, bool> arrowsShown() const {
        return {!pager->leftButton().isHidden(), !pager->rightButton().isHidden()};
    }

    // Members are built in this order: simulated time exists before the window and driver, and the
    // window before the driver that refers to it.
    testing_support::SimulatedTime time;
    ui::Window window{{768, 1024}, 1};
    ui::HeadlessDriver driver{window};
    RecordingPagerDelegate delegate;
    std::shared_ptr<KRAdsContainerView> pager;
};

TEST_F(KRAdsContainerViewTest, ArrowsShowOnlyWhereThereIsABannerToGoTo) {
    struct Case {
        int banners;
        int page;
        bool left, right;
    };
    // Left needs a page above 0 and right needs a page below banners - 1. Of three banners, page 1
    // therefore shows both arrows and page 2 only the left one.
    for (auto [banners, page, left, right] :
         {Case{0, 0, false, false}, Case{1, 0, false, false}, Case{3, 0, false, true}, Case{3, 1, true, true},
          Case{3, 2, true, false}}) {
        SCOPED_TRACE(std::to_string(banners) + " banners, page " + std::to_string(page));
        makePager(banners);
        // No drag or turn happens here that could report its end, so updateBanner is called by
        // hand after the jump.
        pager->scrollView().setContentOffset({page * 768.0, 0});
        pager->updateBanner();
        EXPECT_EQ(pager->currentPageIndex(), page);
        EXPECT_EQ(arrowsShown(), std::make_pair(left, right));
        // The next round adds a new pager to the same window, so the old one has to leave it
        // first.
        pager->removeFromSuperview();
    }
}

TEST_F(KRAdsContainerViewTest, BannersLieSideBySideAtThePagersSize) {
    makePager(3);
    EXPECT_EQ(pager->scrollView().contentSize(), (ui::Size{3 * 768, 1024}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pager->bannerViews()[i]->frame(), (ui::Rect{i * 768.0, 0, 768, 1024}));
        EXPECT_EQ(pager->bannerViews()[i]->superview(), &pager->scrollView());
    }
    EXPECT_TRUE(pager->scrollView().isPagingEnabled());
}

TEST_F(KRAdsContainerViewTest, AnArrowTurnsOnePageAndASecondTapDuringTheTurnDoesNothing) {
    makePager(3);
    // An arrow without width could not be hit, and every tap below would miss; hence the assertion
    // that stops the test.
    ASSERT_GT(pager->rightButton().frame().width(), 0); // the bundle's arrow picture
    driver.tap(pager->rightButton());
    EXPECT_TRUE(pager->isPaging());
    EXPECT_FALSE(pager->rightButton().isEnabled());
    EXPECT_FALSE(pager->scrollView().isScrollEnabled());
    // A tenth of a second leaves the turn unfinished. Had either following tap counted, the offset
    // would not end at 768 or the delegate would hold more than the single 1.
    driver.runFor(0.1);
    driver.tap(pager->rightButton()); // mid-turn
    driver.tap(pager->leftButton());
    driver.runFor(1);
    EXPECT_EQ(pager->scrollView().contentOffset(), (ui::Point{768, 0}));
    EXPECT_EQ(pager->currentPageIndex(), 1);
    EXPECT_EQ(delegate.shown, std::vector<int>{1});
    EXPECT_FALSE(pager->isPaging());
    EXPECT_TRUE(pager->rightButton().isEnabled());
    EXPECT_TRUE(pager->scrollView().isScrollEnabled());
    EXPECT_EQ(arrowsShown(), std::make_pair(true, true));

    driver.tap(pager->leftButton());
    driver.runFor(1);
    EXPECT_EQ(delegate.shown, (std::vector<int>{1, 0}));
    EXPECT_EQ(arrowsShown(), std::make_pair(false, true));
}

TEST_F(KRAdsContainerViewTest, AFingerDragShowsTheNextBannerOnceTheScrollViewStops) {
    makePager(3);
    // The finger travels 500 points left, more than half of the 768-point page, so the scroll view
    // settles on page 1 and not back on page 0.
    driver.drag({600, 300}, {100, 300}, 1.0, 20);
    EXPECT_TRUE(delegate.shown.empty()); // still settling
    driver.runFor(2);
    EXPECT_EQ(pager->scrollView().contentOffset().x, 768);
    EXPECT_EQ(delegate.shown, std::vector<int>{1});
    EXPECT_FALSE(pager->isPaging());
    EXPECT_TRUE(pager->leftButton().isEnabled());

    // A layout while nothing moves keeps the banner shown.
    pager->setNeedsLayout();
    window.layoutIfNeeded();
    EXPECT_EQ(pager->scrollView().contentOffset().x, 768);
}

TEST_F(KRAdsContainerViewTest, ADragLeftWhereItStartedEndsThePaging) {
    makePager(3);
    // Released right on the page: the scroll view has nothing left to move.
    driver.touchDown(1, {600, 300});
    // The finger goes 50 points left and comes back to 600, so the offset is 0 again on release.
    // With no settling movement to wait for, the release itself must end the paging, or the arrows
    // would stay disabled.
    for (double x : {560, 550, 600}) {
        driver.runFor(0.1);
        driver.touchMove(1, {x, 300});
    }
    driver.touchUp(1, {600, 300});
    driver.runFor(2);
    EXPECT_EQ(delegate.shown, std::vector<int>{0});
    EXPECT_FALSE(pager->isPaging());
    EXPECT_TRUE(pager->rightButton().isEnabled());
    EXPECT_EQ(pager->currentPageIndex(), 0);
}

TEST_F(KRAdsContainerViewTest, BannersTakenAwayLeaveTheLastOneShown) {
    makePager(3);
    pager->scrollView().setContentOffset({2 * 768.0, 0});
    pager->updateBanner();
    struct Case {
        std::size_t banners;
        int page;
        bool left;
    };
    // Both cases act on the same pager, going from three banners to two and then none. Offset 1536
    // lies past the end of two banners, so the page drops to 1; with none left it is 0, not -1.
    for (auto [banners, page, left] : {Case{2, 1, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(banners);
        // Resizing the list releases only the list's own hold on a banner; the scroll view would
        // still have it as a subview.
        for (std::size_t i = banners; i < pager->bannerViews().size(); ++i)
            pager->bannerViews()[i]->removeFromSuperview();
        pager->bannerViews().resize(banners);
        pager->updateScrollView();
        EXPECT_EQ(pager->currentPageIndex(), page);
        EXPECT_EQ(pager->scrollView().contentOffset(), (ui::Point{page * 768.0, 0}));
        EXPECT_EQ(arrowsShown(), std::make_pair(left, false));
    }
}

TEST_F(KRAdsContainerViewTest, WithoutWidthThePageIsTheFirst) {
    makePager(3);
    // An offset cannot be divided into pages of zero width, so the index has to fall back to 0,
    // which is still reported.
    pager->setFrame({0, 0, 0, 0});
    pager->updateScrollView();
    pager->updateBanner();
    EXPECT_EQ(pager->currentPageIndex(), 0);
    EXPECT_EQ(delegate.shown, std::vector<int>{0});
}

TEST_F(KRAdsContainerViewTest, ALinkTapNamesItsBannersIndex) {
    makePager(3);
    pager->bannerViews()[2]->linkButtonTouched();
    pager->bannerViews()[0]->linkButtonTouched();
    KRBannerView stranger(AdsDevice::Tablet);
    // This banner is not in the pager's list, so it has no index and adds nothing to the links.
    pager->linkButtonTouchedInBannerView(stranger);
    EXPECT_EQ(delegate.links, (std::vector<int>{2, 0}));
}

TEST_F(KRAdsContainerViewTest, ArrowsSitForTheDeviceAndOrientation) {
    struct Case {
        AdsDevice device;
        double screenHeight;
        bool landscape;
        double y;
        double inset;
    };
    for (auto [device, screenHeight, landscape, y, inset] :
         {Case{AdsDevice::Tablet, 1024, false, 450, 70}, Case{AdsDevice::Tablet, 1024, true, 230, 70},
          Case{AdsDevice::Phone, 480, false, 146, 30}, Case{AdsDevice::Phone, 480, true, 146, 30},
          Case{AdsDevice::Phone, 568, false, 174, 30}}) {
        SCOPED_TRACE(std::to_string(screenHeight) + (landscape ? " landscape" : " portrait"));
        double width = device == AdsDevice::Tablet ? 768 : 320;
        // This pager is in no window, so the screen size is set before it is built. A phone's
        // height moves the arrows from 146 at 480 points to 174 at 568, and the right arrow
        // mirrors the left: 768 - 70 = 698.
        ui::Screen::main().setBounds({0, 0, width, screenHeight});
        KRAdsContainerView phonePager(device);
        landscape ? phonePager.layoutLandscape() : phonePager.layoutPortrait();
        EXPECT_EQ(phonePager.leftButton().center(), (ui::Point{inset, y}));
        EXPECT_EQ(phonePager.rightButton().center(), (ui::Point{width - inset, y}));
    }
}

} // namespace
