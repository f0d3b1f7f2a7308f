/*
 * Tries the list of sound packs, the details screen of one pack and the cell that shows a pack,
 * with downloads from the test content server. PurchaseScreens offers two ways in: load() puts the
 * list into a navigation controller, and details() makes one pack's screen the window's root.
 * Tests buy a pack, wait with settle() or settleDownloads(), then compare labels found by tag;
 * ShownStates catches states that pass during a wait. Forced reachability outlasts the call that
 * sets it, so a test that goes offline switches it back.
 */
#include "packs/screens/PurchaseDetailsViewController.h"
#include "packs/screens/PurchaseItemCell.h"
#include "packs/screens/PurchasesViewController.h"

#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/InappItemDataShown.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/packs/screens/ShopTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using packs::InappItem;
using Tag = packs::InappItemDataShown::Tag;
using shop_testing::ShopWorld;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace {

// The pack list as the root of a navigation controller in the window.
class PurchaseScreens : public ::testing::Test {
protected:
    // Sets list, which table() and rowNames() dereference. A pack to be left out of the rows must
    // be installed before this call.
    void load() {
        list = std::make_shared<packs::PurchasesViewController>(*shop.world.catalogue);
        navigation = std::make_shared<ui::NavigationController>(list);
        shop.window.setRootViewController(navigation);
        shop.window.layoutIfNeeded();
    }
    ui::TableView& table() { return *list->inappItemsTableView(); }
    std::vector<std::string> rowNames() {
        std::vector<std::string> names;
        for (int row = 0; row < table().numberOfRows(0); ++row) {
            // Asks the controller for the cell instead of searching the table's subviews, so the
            // row need not be scrolled into view.
            auto cell = list->cellForRow(table(), {0, row});
            names.push_back(ShopWorld::textOf(*cell, Tag::nameTag));
        }
        return names;
    }
    // Needs no load(). The pack is set before the screen becomes the root, because the screen
    // appears right then and shows the pack's state.
    std::shared_ptr<packs::PurchaseDetailsViewController> details(const std::string& suffix) {
        auto screen = std::make_shared<packs::PurchaseDetailsViewController>();
        screen->setData(shop.world.item(suffix));
        shop.window.setRootViewController(screen); // appears
        return screen;
    }

    ShopWorld shop;
    std::shared_ptr<packs::PurchasesViewController> list;
    std::shared_ptr<ui::NavigationController> navigation;
};

// The suites, named after the classes they try.
class PurchasesViewController : public PurchaseScreens {};
class PurchaseDetailsViewController : public PurchaseScreens {};
class PurchaseItemCell : public PurchaseScreens {};

} // namespace

TEST_F(PurchasesViewController, ListsThePacksNotInstalledBySortOrderUnderTheAllMusicHeader) {
    std::filesystem::create_directories(shop.world.item("pack.sunrise")->contentDir());
    load();
    EXPECT_EQ(list->title(), "Sound packs");
    auto* close = dynamic_cast<ui::Button*>(list->navigationItem().leftBarButtonItem()->customView().get());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->title(), "Close");
    EXPECT_THAT(rowNames(), ElementsAre("Theta Waves", "Ocean Calm", "birds of morning"));
    ASSERT_NE(list->buyAllDataItem(), nullptr);
    EXPECT_EQ(list->buyAllDataItem()->productId(),
              packs::NWPurchasesManager::NWPurchasesManagerProductAllMusic());
    EXPECT_EQ(list->viewForHeader(table(), 0).get(), list->headerView());
    EXPECT_EQ(ShopWorld::textOf(*list->headerView(), Tag::nameTag), "All Music");
    // The header is the union's: one member is installed, so it offers the rest.
    EXPECT_EQ(ShopWorld::textOf(*list->headerView(), Tag::actionLabelTag), "Download");
    // alphaOf() gives -1 for a missing view, so this also proves that the button exists.
    EXPECT_EQ(ShopWorld::alphaOf(*list->headerView(), Tag::actionButtonTag), 1);
}

// With no pack left to offer there is no union item, and the header's view and height must agree:
// null goes with 0.
TEST_F(PurchasesViewController, WithEveryPackInstalledIsEmptyAndHasNoHeader) {
    shop.installAllPacks();
    load();
    EXPECT_EQ(table().numberOfRows(0), 0);
    EXPECT_EQ(list->buyAllDataItem(), nullptr);
    EXPECT_EQ(list->viewForHeader(table(), 0), nullptr);
    EXPECT_EQ(list->heightForHeader(table(), 0), 0);
}

// Row 1 is Ocean Calm, second in sort order. The navigation stack owns the controller behind top,
// which may be gone after the pop, so the last checks compare with list instead.
TEST_F(PurchasesViewController, RowTapPushesThePacksDetailsWithABackButton) {
    load();
    list->didSelectRow(table(), {0, 1});
    auto* top = dynamic_cast<packs::PurchaseDetailsViewController*>(navigation->topViewController());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->data(), shop.world.item("pack.ocean"));
    shop.driver.finishAnimations();
    EXPECT_EQ(top->title(), "Ocean Calm");
    EXPECT_THAT(shop.hits(), Contains("page BuyInappView"));
    EXPECT_EQ(top->inappBuyButton()->title(), "Download");
    EXPECT_EQ(top->inappBuyButton()->alpha(), 1);

    auto* back = dynamic_cast<ui::Button*>(top->navigationItem().leftBarButtonItem()->customView().get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title(), "Back");
    // The pop waits for a later turn, so the controller holding this button is still on the stack
    // when the action returns.
    back->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(navigation->topViewController(), top) << "popped on the next turn";
    shop.world.settle([&] { return navigation->topViewController() == list.get(); });
    EXPECT_EQ(navigation->topViewController(), list.get());
}

// Offline, buyAll() goes no further than the alert and the union stays ready. Online, the same
// union item moves through Downloading to Installed as its members arrive.
TEST_F(PurchasesViewController, BuyAllDownloadsEveryMemberOnlyWithTheNetwork) {
    load();
    net::Reachability::force(false);
    list->buyAll();
    ASSERT_NE(ui::AlertView::visibleAlert(), nullptr);
    ui::AlertView::visibleAlert()->dismiss(0, false);
    EXPECT_EQ(list->buyAllDataItem()->state(), InappItem::stateReady);

    net::Reachability::force(true);
    // The header's busy indicator follows its members' downloads.
    shop_testing::ShownStates shown(*list->buyAllDataItem(), [&] {
        return ShopWorld::textOf(*list->headerView(), Tag::stateTag) + " busy " +
               std::to_string(int(list->busyView()->alpha()));
    });
    list->buyAll();
    // The members download one after another.
    ASSERT_TRUE(
        shop.world.settle([&] { return list->buyAllDataItem()->state() == InappItem::stateInstalled; }));
    ASSERT_TRUE(shop.world.settleDownloads());
    EXPECT_EQ(ShopWorld::textOf(*list->headerView(), Tag::stateTag), "Installed");
    EXPECT_THAT(shown.seen, Contains("Downloading busy 1"));
    EXPECT_THAT(shown.seen, Contains("Installed busy 0"));
    EXPECT_EQ(list->busyView()->alpha(), 0);
    // Installing does not rebuild a loaded list. One loaded at this point would have no rows, as
    // the test with every pack installed shows.
    EXPECT_EQ(table().numberOfRows(0), 4) << "installed packs stay listed";
}

// The single hit is the page view from details(): offline, no click is logged and the pack's state
// does not change.
TEST_F(PurchaseDetailsViewController, OfflineShowsOnlyTheNoNetworkAlert) {
    auto screen = details("pack.ocean");
    net::Reachability::force(false);
    screen->buyInappItem();
    ASSERT_NE(ui::AlertView::visibleAlert(), nullptr);
    ui::AlertView::visibleAlert()->dismiss(0, false);
    EXPECT_EQ(shop.world.item("pack.ocean")->state(), InappItem::stateReady);
    EXPECT_THAT(shop.hits(), ElementsAre("page BuyInappView"));
    net::Reachability::force(true);
}

TEST_F(PurchaseDetailsViewController, FollowsItsPackFromDownloadToInstalled) {
    auto screen = details("pack.ocean");
    auto ocean = shop.world.item("pack.ocean");
    // Puts label, button and busy view into one string per change, which shows that they switch
    // together; separate checks could mix two moments.
    shop_testing::ShownStates shown(*ocean, [&] {
        return ShopWorld::textOf(screen->view(), Tag::stateTag) + " button " +
               std::to_string(int(screen->inappBuyButton()->alpha())) + " busy " +
               std::to_string(int(screen->busyView()->alpha()));
    });
    screen->buyInappItem();
    EXPECT_THAT(shop.hits(),
                Contains("BuyInappView BUY_INAPP_BUTTON_CLICKED org.orvelle.alarm.pack.ocean 0"));
    ASSERT_TRUE(shop.world.settleDownloads());
    EXPECT_THAT(shown.seen, Contains("Downloading button 0 busy 1"));
    EXPECT_EQ(ShopWorld::textOf(screen->view(), Tag::stateTag), "Installed");
    EXPECT_EQ(screen->busyView()->alpha(), 0);

    // Off screen it no longer follows its pack.
    screen->viewWillDisappear(false);
    // Deletes the content and announces the change by hand. A screen still observing would redraw,
    // so the unchanged Installed shows that viewWillDisappear() ended the observation.
    shop.world.item("pack.ocean")->deleteContentData();
    shop.world.item("pack.ocean")->notifyChange();
    EXPECT_EQ(ShopWorld::textOf(screen->view(), Tag::stateTag), "Installed");
}

// The download starts before the screen exists, so the screen has to read the current state as it
// appears. No wait comes between details() and the checks, which therefore see the first drawing
// and not a later update.
TEST_F(PurchaseDetailsViewController, OfADownloadingPackShowsItsProgressAtOnce) {
    auto ocean = shop.world.item("pack.ocean");
    ocean->buy();
    ASSERT_TRUE(shop.world.settle([&] { return ocean->state() == InappItem::stateDownloading; }));
    auto screen = details("pack.ocean");
    EXPECT_EQ(ShopWorld::textOf(screen->view(), Tag::stateTag), "Downloading");
    EXPECT_EQ(ShopWorld::alphaOf(screen->view(), Tag::progressTag), 1);
    EXPECT_THAT(ShopWorld::textOf(screen->view(), Tag::progressTag), testing::EndsWith("%"));
    EXPECT_EQ(screen->busyView()->alpha(), 1);
    EXPECT_TRUE(dynamic_cast<ui::ActivityIndicatorView*>(screen->busyView())->isAnimating());
}

TEST_F(PurchaseItemCell, FollowsOnlyThePackItShows) {
    auto cell = packs::PurchaseItemCell::cell();
    ASSERT_NE(cell, nullptr);
    auto ocean = shop.world.item("pack.ocean");
    auto theta = shop.world.item("pack.theta");
    cell->setInappItem(ocean);
    EXPECT_EQ(cell->inappNameLabel()->text(), "Ocean Calm");
    EXPECT_EQ(ShopWorld::textOf(*cell, Tag::actionLabelTag), "Download");
    ASSERT_TRUE(shop.world.server.setFaults("stall=1")); // the download stays open a while
    {
        // Lives in its own block so that it stops recording before the cell turns to theta.
        shop_testing::ShownStates shown(*ocean, [&] {
            return ShopWorld::textOf(*cell, Tag::stateTag) + " busy " +
                   std::to_string(int(cell->busyView()->alpha()));
        });
        ocean->buy();
        // Makes sure the cell really follows ocean before it is switched; otherwise the checks
        // below could pass without testing anything.
        ASSERT_TRUE(shop.world.settle(
            [&] { return !shown.seen.empty() && shown.seen.back() == "Downloading busy 1"; }));
    }

    // From here ocean's changes must pass the cell by. With the old observation still in place,
    // its progress would overwrite theta's labels.
    cell->setInappItem(theta);
    EXPECT_EQ(cell->inappNameLabel()->text(), "Theta Waves");
    ASSERT_TRUE(shop.world.settleDownloads());
    // Proves that ocean did finish, so there was a change to ignore.
    EXPECT_EQ(ocean->state(), InappItem::stateInstalled);
    EXPECT_EQ(ShopWorld::textOf(*cell, Tag::actionLabelTag), "Download") << "still theta's";
    EXPECT_EQ(cell->busyView()->alpha(), 0);
}
