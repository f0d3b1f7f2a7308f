/*
 * Runs the music shop screen in a headless window on a catalogue of four sound packs, checking its
 * strip of pack tabs, the details below the strip, rotation, banner links and bar buttons. A pack
 * counts as installed once its content folder exists, and open() builds the strip from the packs
 * not installed at that moment. Taps reach a tab's details button, whose tag is the tab's index
 * plus one, and the tab passes them to the screen through its delegate. A last test drives
 * MusicTabView with a recording delegate and no screen.
 */
#include "packs/screens/MusicShopViewController.h"

#include "app/music/MusicTracksViewController.h"
#include "core/runs/StateManager.h"
#include "packs/screens/InappItemDataShown.h"
#include "packs/screens/MusicPackageDetailsView_iPad.h"
#include "packs/screens/MusicTabView.h"
#include "packs/screens/MusicTabViewDelegate.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewDelegate.h"
#include "tests/packs/screens/ShopTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using packs::MusicTabView;
using shop_testing::ShopWorld;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The shop as the window's root, on the content server's catalogue.
class MusicShopViewController : public ::testing::Test {
protected:
    explicit MusicShopViewController(ui::Size size = {1024, 768}) : shop(size) {}

    // Must run before the helpers below, which dereference screen. A pack meant to be missing from
    // the strip has to be installed before this call.
    void open() {
        shop.world.sounds();
        screen = std::make_shared<packs::MusicShopViewController>(*shop.world.catalogue);
        shop.window.setRootViewController(screen);
        shop.window.layoutIfNeeded();
    }
    std::vector<double> tabPositions() const {
        std::vector<double> x;
        for (const auto& tab : screen->packTabs())
            x.push_back(tab->frame().minX());
        return x;
    }
    double offset() const { return screen->musicShopScrollView()->contentOffset().x; }
    // As a tap on the tab would, wherever the strip has scrolled it.
    void select(std::size_t index) {
        screen->packTabs().at(index)->showDetailsButton()->sendActionsForControlEvents(ui::TouchUpInside);
        shop.driver.finishAnimations();
    }

    // Declared before screen so that it is destroyed after it. Inside ShopWorld the window goes
    // before the world, so the controller it still holds is released while the catalogue exists.
    ShopWorld shop;
    std::shared_ptr<packs::MusicShopViewController> screen;
};

class MusicShopViewControllerPortrait : public MusicShopViewController {
protected:
    MusicShopViewControllerPortrait() : MusicShopViewController({768, 1024}) {}
};

} // namespace

// One pack is installed up front, which leaves three tabs of 260 points. The fixed music tab ends
// at 268, so they start at 268, 268 + 260 = 528 and 788, and the content ends at 788 + 260 = 1048.
TEST_F(MusicShopViewController, LaysTabsOutFromTheFixedTabsRightEdge) {
    std::filesystem::create_directories(shop.world.item("pack.birds")->contentDir());
    open();
    EXPECT_EQ(screen->title(), "Music");
    EXPECT_EQ(screen->musicShopScrollView()->decelerationRate(), 0.99);
    EXPECT_EQ(screen->musicTabView()->frame().maxX(), 268);
    EXPECT_THAT(tabPositions(), ElementsAre(268, 528, 788));
    EXPECT_EQ(screen->musicShopScrollView()->contentSize(), (ui::Size{1048, 172}));
    std::vector<std::string> names;
    std::vector<int> tags;
    for (const auto& tab : screen->packTabs()) {
        names.push_back(tab->inappNameLabel()->text());
        tags.push_back(tab->showDetailsButton()->tag());
        EXPECT_EQ(tab->frame().size, (ui::Size{260, 168}));
        EXPECT_EQ(tab->frame().minY(), 4);
    }
    EXPECT_THAT(names, ElementsAre("Theta Waves", "Ocean Calm", "Sunrise"));
    EXPECT_THAT(tags, ElementsAre(1, 2, 3));
    // One font for all, the largest at which every name fits.
    const double size = screen->packTabs()[0]->inappNameLabel()->font().pointSize();
    EXPECT_LE(size, 22);
    EXPECT_GE(size, 7);
    for (const auto& tab : screen->packTabs())
        EXPECT_EQ(tab->inappNameLabel()->font().pointSize(), size);

    EXPECT_FALSE(screen->topNavigationView()->isHidden());
    EXPECT_EQ(screen->inappContent(), screen->topNavigationView());
    // The list's view fills the content from the top, behind the strip, while the music inside it
    // starts at 194, below the strip.
    EXPECT_EQ(screen->musicViewController().view().frame(), (ui::Rect{0, 0, 1024, 628}));
    EXPECT_EQ(screen->musicViewController().entireMusicView()->frame().minY(), 194);
    EXPECT_THAT(shop.hits(), Contains("page MusicViewController"));
}

// An empty strip gives its room back: inappContent() is null and the music starts at 0 instead of
// 194. The mode button sits in the left bar container, so both must stay visible.
TEST_F(MusicShopViewControllerPortrait, WithEveryPackInstalledHidesTheStripAndKeepsTheModeButton) {
    shop.installAllPacks();
    open();
    EXPECT_TRUE(screen->packTabs().empty());
    EXPECT_TRUE(screen->topNavigationView()->isHidden());
    EXPECT_EQ(screen->inappContent(), nullptr);
    EXPECT_EQ(screen->musicViewController().view().frame(), (ui::Rect{0, 0, 768, 884}));
    EXPECT_EQ(screen->musicViewController().entireMusicView()->frame().minY(), 0);
    EXPECT_FALSE(screen->leftBarButtonsView()->isHidden());
    EXPECT_FALSE(screen->selectModeButton()->isHidden());
    EXPECT_EQ(screen->selectModeButton()->frame().origin, (ui::Point{0, 0}));
    EXPECT_EQ(screen->leftBarButtonsView()->frame().width(),
              screen->selectModeButton()->frame().width() + 20);
}

// Goes round once: tap a new pack, switch to another, return to the music tab. The pack is checked
// to be unseen first, as otherwise the hidden flag after the tap would prove nothing.
TEST_F(MusicShopViewController, ATapShowsThePacksDetailsBelowTheStripAndTheMusicTabReturns) {
    open();
    auto ocean = shop.world.item("pack.ocean");
    EXPECT_FALSE(orvelle::StateManager::productIsSeen(ocean->productId()));
    EXPECT_FALSE(screen->packTabs()[1]->newFlagImageView()->isHidden());
    shop.driver.tap(*screen->packTabs()[1]->showDetailsButton());
    shop.driver.finishAnimations();
    EXPECT_TRUE(orvelle::StateManager::productIsSeen(ocean->productId()));
    EXPECT_TRUE(screen->packTabs()[1]->newFlagImageView()->isHidden());
    EXPECT_EQ(screen->selectedPurchaseTag(), 2);
    auto* details = screen->musicPackageDetailsView();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->inappItem(), ocean);
    // Starts at the strip's lower edge and takes the remaining height, 628 - 194 = 434.
    EXPECT_EQ(details->frame(), (ui::Rect{0, 194, 1024, 434}));
    EXPECT_EQ(details->superview(), screen->contentView());
    EXPECT_EQ(details->lblPackgageName()->text(), "Ocean Calm");
    EXPECT_EQ(details->btnBuyPackage()->title(), "Download");
    EXPECT_EQ(details->imgPackageBg()->image(), ui::Image::named("music_left.png"));
    EXPECT_TRUE(screen->musicViewController().view().isHidden());
    EXPECT_FALSE(screen->packTabs()[1]->selectedImageView()->isHidden());
    EXPECT_TRUE(screen->selectedMusicTabImageView()->isHidden());
    EXPECT_TRUE(screen->selectModeButton()->isHidden());
    EXPECT_THAT(shop.hits(),
                Contains("MusicViewController MUSIC_PACKAGE_SELECTED " + ocean->productId() + " 0"));

    // Another tab replaces the details.
    std::weak_ptr<ui::View> first = details->weak_from_this();
    // After this call the raw pointer in details dangles, hence the weak one taken before it. Its
    // expiry shows that the old view was freed and not merely taken off the screen.
    select(0);
    EXPECT_EQ(screen->musicPackageDetailsView()->inappItem(), shop.world.item("pack.theta"));
    EXPECT_TRUE(screen->packTabs()[1]->selectedImageView()->isHidden());
    EXPECT_TRUE(first.expired());

    screen->showMusicTab();
    shop.driver.finishAnimations();
    EXPECT_EQ(screen->musicPackageDetailsView(), nullptr);
    EXPECT_EQ(screen->selectedPurchaseTag(), 0);
    EXPECT_FALSE(screen->musicViewController().view().isHidden());
    EXPECT_FALSE(screen->selectedMusicTabImageView()->isHidden());
    EXPECT_TRUE(screen->packTabs()[0]->selectedImageView()->isHidden());
    EXPECT_EQ(offset(), 0);
}

// Four tabs carry the tags 1 to 4, so 0, -1 and 5 match none. Both entry points must turn them
// down before touching the selection, the highlight or the analytics; 0 is also what
// selectedPurchaseTag() returns while no pack is selected.
TEST_F(MusicShopViewController, ADetailsButtonWhoseTagNamesNoTabChangesNothing) {
    open();
    const int tabs = int(screen->packTabs().size());
    for (int tag : {0, -1, tabs + 1}) {
        auto stray = std::make_shared<ui::Button>();
        stray->setTag(tag);
        screen->showMusicPackageDetails(*stray);
        screen->showMusicPackageDetailsForTabView(stray.get(), tag);
        EXPECT_EQ(screen->selectedPurchaseTag(), 0) << tag;
        EXPECT_EQ(screen->musicPackageDetailsView(), nullptr) << tag;
        EXPECT_FALSE(screen->musicViewController().view().isHidden()) << tag;
        EXPECT_FALSE(screen->selectedMusicTabImageView()->isHidden()) << tag;
    }
    EXPECT_THAT(shop.hits(), testing::Not(Contains(testing::HasSubstr("MUSIC_PACKAGE_SELECTED"))));
}

// The shared pointer keeps one tab alive while the window and then the fixture let go of the
// screen. The tab's delegate must be null by then, or the next tap would call a destroyed screen.
// The product is still marked as seen, so the tab does that itself.
TEST_F(MusicShopViewController, ATabOutlivingTheScreenTellsNoOneOfATap) {
    open();
    std::shared_ptr<MusicTabView> tab = screen->packTabs().at(0);
    shop.window.setRootViewController(nullptr);
    screen.reset();
    EXPECT_EQ(tab->delegate(), nullptr);
    tab->showDetailsButton()->sendActionsForControlEvents(ui::TouchUpInside); // no screen to call
    EXPECT_TRUE(orvelle::StateManager::productIsSeen(tab->inappItem()->productId()));
}

TEST_F(MusicShopViewController, CentresTheSelectedTabWithinTheStrip) {
    open();
    ASSERT_EQ(screen->packTabs().size(), 4u); // content width 1308 in a 1024 strip
    struct Case {
        std::size_t tab;
        double offset;
    };
    // The offset is the tab's left edge less (1024 - 260) / 2 = 382, kept between 0 and 1308 -
    // 1024 = 284. Tab 0 gives 268 - 382 = -114, so 0; tab 1 gives 146; tabs 2 and 3 give 406 and
    // 666, so 284.
    for (const Case& c : {Case{0, 0}, Case{1, 528 - 382}, Case{3, 1308 - 1024}, Case{2, 1308 - 1024}}) {
        select(c.tab);
        EXPECT_EQ(offset(), c.offset) << c.tab;
    }
    // Tags out of range change nothing.
    screen->showMusicPackageDetailsForTabView(nullptr, 0);
    screen->showMusicPackageDetailsForTabView(nullptr, 5);
    // Still the tag of tab 2, the last one selected in the loop.
    EXPECT_EQ(screen->selectedPurchaseTag(), 3);
}

TEST_F(MusicShopViewController, RotatingKeepsTheSelectedTabCentredAndLaysTheDetailsOutAgain) {
    open();
    select(1);
    shop.window.resize({768, 1024});
    shop.driver.finishAnimations();
    auto* details = screen->musicPackageDetailsView();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->frame(), (ui::Rect{0, 194, 768, 690}));
    EXPECT_EQ(details->imgPackageBg()->image(), ui::Image::named("music_top.png"));
    // A fresh portrait view serves as the reference for the rotated one, which was first laid out
    // for landscape.
    auto portrait =
        packs::MusicPackageDetailsView_iPad::createViewForOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(details->tracksListView()->frame(), portrait->tracksListView()->frame());
    EXPECT_EQ(details->buyAllButtonView()->frame(), portrait->buyAllButtonView()->frame());
    EXPECT_EQ(screen->musicShopScrollView()->contentSize(), (ui::Size{4 * 260 + 268, 176}));
    EXPECT_EQ(screen->musicShopScrollView()->bounds().width(), 768);
    // Half the room beside a tab is now 254, so the offset is 528 - 254 = 274, within the limit of
    // 1308 - 768 = 540.
    EXPECT_EQ(offset(), 528 - std::floor((768 - 260) / 2.0));
    EXPECT_EQ(screen->musicViewController().view().frame(), (ui::Rect{0, 0, 768, 884}));
}

// The folder appears after open(), so the strip is out of date until it is rebuilt. Passing true
// keeps the four tabs; passing false makes them anew, and the rest close up, so Ocean Calm moves
// from 528 to 268.
TEST_F(MusicShopViewController, SwitchingBackToTheTabDropsPacksInstalledMeanwhile) {
    open();
    std::filesystem::create_directories(shop.world.item("pack.theta")->contentDir());
    screen->showMusicTabAnimated(true); // tapping the music tab again keeps the strip
    EXPECT_EQ(screen->packTabs().size(), 4u);
    screen->showMusicTabAnimated(false); // a switch to the tab rebuilds it
    EXPECT_EQ(screen->packTabs().size(), 3u);
    EXPECT_EQ(screen->packTabs()[0]->inappNameLabel()->text(), "Ocean Calm");
    EXPECT_THAT(tabPositions(), ElementsAre(268, 528, 788));
}

// Returning false keeps the banner from loading a link that went to the opener. The scheme matches
// in either case, while https and file addresses load in the banner itself.
TEST_F(MusicShopViewController, SendsHttpLinksOfItsBannerToTheOpener) {
    std::vector<std::string> opened;
    // The recorder holds opened by reference and is shared beyond this test, so it has to be
    // replaced before the vector goes out of scope.
    device::UrlOpener::setShared(
        device::UrlOpener::named("record", [&](const std::string& url) { opened.push_back(url); }));
    open();
    auto banner = std::make_shared<ui::WebView>();
    struct Case {
        std::string url;
        bool loads;
    };
    for (const Case& c : {Case{"http://example.org/pack", false}, Case{"HTTP://example.org/x", false},
                          Case{"https://example.org/pack", true}, Case{"file:///banner.html", true}}) {
        EXPECT_EQ(screen->webViewShouldStartLoad(*banner, {c.url, ui::WebNavigationType::LinkClicked}),
                  c.loads)
            << c.url;
    }
    device::UrlOpener::setShared(nullptr);
    EXPECT_THAT(opened, ElementsAre("http://example.org/pack", "HTTP://example.org/x"));

    for (const char* model : {"iPhone 2G", "iPhone 3G", "iPhone 3GS", "iPod Touch (1 Gen)",
                              "iPod Touch (2 Gen)", "iPod Touch (3 Gen)"})
        EXPECT_FALSE(packs::MusicShopViewController::musicPacketsShouldAnimate(model)) << model;
    EXPECT_TRUE(packs::MusicShopViewController::musicPacketsShouldAnimate("x86_64"));
}

// The button arrives at 30, 30 and is moved to the container's origin. The container is sized from
// it, 70 + 20 = 90 wide, and a null button must leave the container empty after the update.
TEST_F(MusicShopViewController, PutsTheListsEditButtonIntoItsRightBarContainer) {
    open();
    auto edit = std::make_shared<ui::Button>(ui::Rect(30, 30, 70, 30));
    screen->setEditButton(edit);
    screen->updateRightButtonItem();
    EXPECT_EQ(edit->superview(), screen->rightBarButtonsView());
    EXPECT_EQ(edit->frame().origin, (ui::Point{0, 0}));
    EXPECT_EQ(screen->rightBarButtonsView()->frame().size, (ui::Size{90, 30}));
    screen->setEditButton(nullptr);
    screen->updateRightButtonItem();
    EXPECT_TRUE(screen->rightBarButtonsView()->subviews().empty());
}

namespace {

struct RecordingTabDelegate : packs::MusicTabViewDelegate {
    std::vector<int> tapped;
    void showMusicPackageDetails(ui::Button& button) override { tapped.push_back(button.tag()); }
};

} // namespace

TEST(MusicTabView, ShowsItsPacksStateAndNewFlagAndTellsItsDelegateOfATap) {
    ShopWorld shop;
    auto ocean = shop.world.item("pack.ocean");
    auto theta = shop.world.item("pack.theta");
    // Comes before the tab gets its item, so that the new flag is already hidden when the tab
    // first shows the pack.
    orvelle::StateManager::setProductSeen(theta->productId());

    auto seenTab = MusicTabView::createView();
    ASSERT_NE(seenTab, nullptr);
    seenTab->setInappItem(theta);
    EXPECT_TRUE(seenTab->newFlagImageView()->isHidden());
    EXPECT_TRUE(seenTab->showDetailsButton()->actionNames().empty()) << "no delegate, no action";

    // Declared before the tab that points to it, so it outlives that tab. The same item is then
    // set twice, which must not connect the action twice, or one tap would be reported two times.
    RecordingTabDelegate delegate;
    auto tab = MusicTabView::createView();
    tab->setDelegate(&delegate);
    tab->setInappItem(ocean);
    tab->setInappItem(ocean);
    EXPECT_THAT(tab->showDetailsButton()->actionNames(), ElementsAre("itemPressed")) << "connected once";
    EXPECT_EQ(tab->inappNameLabel()->text(), "Ocean Calm");
    EXPECT_EQ(ShopWorld::textOf(*tab, packs::InappItemDataShown::actionLabelTag), "Download");
    EXPECT_FALSE(tab->newFlagImageView()->isHidden());
    // In no window, the tab has to be sized and laid out by hand. The flag then ends 5 points
    // short of the right edge at 260.
    tab->setFrame({0, 0, 260, 168});
    tab->layoutSubviews();
    ui::Size flag = tab->newFlagImageView()->image()->size();
    EXPECT_EQ(tab->newFlagImageView()->frame(), (ui::Rect{260 - flag.width - 5, 4, flag.width, flag.height}));

    tab->showDetailsButton()->setTag(2);
    tab->showDetailsButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_THAT(delegate.tapped, ElementsAre(2));
    EXPECT_TRUE(tab->newFlagImageView()->isHidden());
    EXPECT_TRUE(orvelle::StateManager::productIsSeen(ocean->productId()));
}
