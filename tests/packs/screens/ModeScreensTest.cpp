/*
 * Tries the row that turns an installed alarm mode into a usable one and the screen that presents
 * a mode with its features. Both run against a launched application delegate, which keeps the
 * lists of modes, and a shop world, which supplies the items, the window and the analytics hits.
 * The row works through shared settings and the delegate's lists, so each test first sets a known
 * chosen mode. Downloads are tried offline and then online by forcing the reachability.
 */
#include "packs/screens/FeaturedPurchaseViewController.h"
#include "packs/screens/PurchaseModeCell.h"

#include "app/launch/PackCatalogue.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "packs/items/InappItem.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/app/launch/LaunchFixture.h"
#include "tests/packs/screens/ShopTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using testing::ElementsAre;

namespace {

// The application's delegate launched on the system clock, beside a pack world whose
// alarm-mode items (4 and 7) are installed from the start.
class ModeScreens : public launch_test::LaunchFixture {
protected:
    ModeScreens() : launch_test::LaunchFixture(false) {
        delegate = launch();
        // The shop is built after the launch, and the mark is moved past the hits already queued,
        // so that the launch's own hits stay out of the expectations.
        shop.emplace();
        shop->eventsMark = orvelle::AnalyticsClient::shared().queuedHits().size();
    }
    // Members are destroyed in reverse order, which would end the delegate first. Resetting the
    // shop here lets it go while the delegate still exists.
    ~ModeScreens() override { shop.reset(); }

    // Optional because a plain member would be built before the constructor's body launches the
    // delegate.
    std::optional<shop_testing::ShopWorld> shop;
    std::unique_ptr<orvelle::AppDelegate_iPad> delegate;
};

// The suites, named after the classes they try.
class PurchaseModeCell : public ModeScreens {};
// In the tests the bare name means this fixture, so the class being tried is written with its
// packs:: prefix.
class FeaturedPurchaseViewController : public ModeScreens {};

struct RecordingModeDelegate : packs::PurchaseModeCellDelegate {
    int resolved = 0;
    void resolvePurchasedModes() override { ++resolved; }
};

// Counting instead of searching lets a mode that was added twice show up as 2.
std::size_t count(const std::vector<std::int64_t>& modes, std::int64_t mode) {
    return std::size_t(std::count(modes.begin(), modes.end(), mode));
}

} // namespace

TEST_F(PurchaseModeCell, MakesANewModeUsableOnceAndChosen) {
    ASSERT_EQ(count(delegate->validModes(), 4), 0u);
    auto nap = shop->world.item("mode.4");
    ASSERT_EQ(nap->state(), packs::InappItem::stateInstalled);
    // A choice other than 4 makes the switch to the new mode visible.
    orvelle::DataSource::data().setObject("AlarmMode", 1);

    RecordingModeDelegate rows;
    auto cell = packs::PurchaseModeCell::cell();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->buyButton()->backgroundImage(), nullptr);
    cell->setDelegate(&rows);
    // The item is installed already, so setting it does the whole work at once: the mode joins
    // both lists, becomes the chosen one, and the delegate is told.
    cell->setInappItem(nap);
    EXPECT_EQ(count(delegate->validModes(), 4), 1u);
    EXPECT_EQ(count(delegate->allModes(), 4), 1u);
    EXPECT_EQ(orvelle::DataSource::data().integerForKey("AlarmMode"), 4);
    EXPECT_EQ(rows.resolved, 1);
    EXPECT_EQ(cell->modePurchaseItem(), nullptr) << "its work done, the row lets the item go";
    // A further change of the item must not reach a row that has let it go, so the count stays at
    // 1.
    nap->notifyChange();
    EXPECT_EQ(rows.resolved, 1);

    // Once usable, another row of the same mode changes nothing.
    orvelle::DataSource::data().setObject("AlarmMode", 2);
    auto again = packs::PurchaseModeCell::cell();
    again->setDelegate(&rows);
    again->setInappItem(nap);
    EXPECT_EQ(count(delegate->validModes(), 4), 1u);
    EXPECT_EQ(orvelle::DataSource::data().integerForKey("AlarmMode"), 2);
    EXPECT_EQ(rows.resolved, 1);
    // Having had nothing to resolve, this row keeps its item, unlike the first.
    EXPECT_EQ(again->modePurchaseItem(), nap);
}

TEST_F(PurchaseModeCell, DownloadsOnlyWithTheNetwork) {
    auto cell = packs::PurchaseModeCell::cell();
    auto bird = shop->world.item("mode.7");
    orvelle::DataSource::data().setObject("AlarmMode", 1);
    delegate->addValidMode(7); // usable already: the row keeps its item
    cell->setInappItem(bird);
    net::Reachability::force(false);
    cell->buyMode();
    ASSERT_NE(ui::AlertView::visibleAlert(), nullptr);
    // The alert must be gone before the second attempt, which runs online.
    ui::AlertView::visibleAlert()->dismiss(0, false);
    EXPECT_TRUE(shop->hits().empty());
    net::Reachability::force(true);
    cell->buyMode();
    // The exact match also shows that the offline attempt queued no hit.
    EXPECT_THAT(shop->hits(),
                ElementsAre("AlarmModeOptionController BUY_MODE_BUTTON_CLICKED " + bird->productId() + " 0"));
}

TEST_F(FeaturedPurchaseViewController, ListsTheModesFeatures) {
    auto screen = std::make_shared<packs::FeaturedPurchaseViewController>();
    // The item is set before the screen enters the window, as the title and the feature rows are
    // taken from it.
    screen->setInappItem(shop->world.item("mode.4"));
    shop->window.setRootViewController(screen);
    // The title and the name label differ on purpose in the expectations: "Power nap" here, "Power
    // Nap" from the catalogue below.
    EXPECT_EQ(screen->title(), "Power nap");
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
    EXPECT_THAT(shop->hits(), ElementsAre("page BuyFullModeView"));
    ui::TableView& table = *screen->featuresTableView();
    ASSERT_EQ(table.numberOfRows(0), 1);
    ui::TableViewCell* row = table.cellForRow({0, 0});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->reuseIdentifier(), "FeatureCell");
    EXPECT_EQ(row->textLabel().text(), "Rings on time");
    EXPECT_EQ(row->textLabel().font().pointSize(), 22);
    EXPECT_EQ(row->detailTextLabel().text(), "No recording.");
    EXPECT_EQ(row->detailTextLabel().numberOfLines(), 6);
    EXPECT_EQ(shop_testing::ShopWorld::textOf(screen->view(), 1001), "Power Nap"); // the catalogue's name

    // The text beside the button hides at once while the item is busy.
    screen->showBusyView();
    EXPECT_EQ(screen->buyLabel()->alpha(), 0);
    EXPECT_EQ(screen->busyView()->alpha(), 1);
    screen->hideBusyView();
    EXPECT_EQ(screen->buyLabel()->alpha(), 1);
}

TEST_F(FeaturedPurchaseViewController, DownloadsOnlyWithTheNetwork) {
    auto screen = std::make_shared<packs::FeaturedPurchaseViewController>();
    auto nap = shop->world.item("mode.4");
    screen->setInappItem(nap);
    shop->window.setRootViewController(screen);
    // Showing the screen has queued a hit of its own, so the offline check compares with this
    // count instead of expecting none.
    const std::size_t shown = shop->hits().size(); // the page view
    net::Reachability::force(false);
    screen->buyInappItem();
    ASSERT_NE(ui::AlertView::visibleAlert(), nullptr);
    ui::AlertView::visibleAlert()->dismiss(0, false);
    EXPECT_EQ(shop->hits().size(), shown);
    net::Reachability::force(true);
    screen->buyInappItem();
    EXPECT_THAT(shop->hits(),
                testing::Contains("BuyFullModeView BUY_FULL_MODE_BUTTON_CLICKED " + nap->productId() + " 0"));
}
