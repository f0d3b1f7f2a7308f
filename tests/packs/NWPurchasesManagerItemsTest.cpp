/*
 * Checks the lists and look-ups the catalogue offers over the packs and bonus items of a
 * PackWorld, which each test builds for itself. The first test compares lists by name, order
 * included, and reads one of them again after a purchase. The second looks bonus items up by id
 * and by reason, then has the pack details read again.
 */
#include "packs/catalogue/NWPurchasesManager.h"

#include "packs/items/BonusItem.h"
#include "packs/items/InappItem.h"
#include "tests/packs/PackWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using packs::InappItem;
using packs_testing::PackWorld;
using testing::ElementsAre;

namespace {

std::vector<std::string> names(const std::vector<std::shared_ptr<InappItem>>& items) {
    std::vector<std::string> found;
    for (const auto& item : items)
        found.push_back(item->name());
    return found;
}

} // namespace

TEST(NWPurchasesManager, ListsItsItemsFilteredAndSorted) {
    PackWorld world;
    auto& catalogue = *world.catalogue;
    EXPECT_EQ(catalogue.inappItems().size(), 8u) << "four packs, the union, two modes, the built-in item";
    // Unions first, then names without regard to case.
    EXPECT_THAT(names(catalogue.regularInappItems()),
                ElementsAre("All Music", "birds of morning", "Ocean Calm", "Sunrise"));
    EXPECT_THAT(names(catalogue.binauralInappItems()), ElementsAre("Theta Waves"));
    EXPECT_THAT(names(catalogue.modeInappItems()), ElementsAre("Early Bird", "Power Nap"))
        << "mode 7 before 4";
    EXPECT_EQ(catalogue.modeInappItemWithModeId(4), world.item("mode.4"));
    EXPECT_FALSE(catalogue.modeInappItemWithModeId(5));
    // The union "All Music" and the modes are absent here. The order is not that of
    // regularInappItems() either: there "birds of morning" comes before "Ocean Calm", here it
    // comes last.
    EXPECT_THAT(names(catalogue.bankMusicInappItemsNotInstalled()),
                ElementsAre("Theta Waves", "Ocean Calm", "Sunrise", "birds of morning"));
    // The purchase leads to a download, which must settle before the list is read again; the other
    // three then keep their order.
    world.item("pack.ocean")->buy();
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_THAT(names(catalogue.bankMusicInappItemsNotInstalled()),
                ElementsAre("Theta Waves", "Sunrise", "birds of morning"));
}

TEST(NWPurchasesManager, FindsBonusItemsByIdAndByTheirReasonInAnyCase) {
    PackWorld world;
    auto& catalogue = *world.catalogue;
    auto bonuses = catalogue.bonusItems();
    ASSERT_EQ(bonuses.size(), 7u);
    for (std::size_t i = 0; i < bonuses.size(); ++i)
        EXPECT_EQ(bonuses[i]->bonusItemID(), catalogue.bonusIdentifiers()[i]);
    EXPECT_EQ(catalogue.bonusItemWithReason("FACEBOOK"), world.bonus("relaxpack_1"));
    EXPECT_EQ(catalogue.bonusItemWithReason("Video"), world.bonus("bonuspack_4"));
    EXPECT_FALSE(catalogue.bonusItemWithReason("lottery"));
    EXPECT_FALSE(catalogue.bonusItemWithId("org.orvelle.alarm.bonuspack_9"));
    // A re-read of the pack details makes the bonus items again.
    auto before = catalogue.bonusItemWithId(PackWorld::id("bonuspack_1"));
    // Bonus items obtained before this call are no longer the ones the catalogue returns, so code
    // that keeps one has to look it up again.
    catalogue.readPacketsInfo();
    EXPECT_NE(catalogue.bonusItemWithId(PackWorld::id("bonuspack_1")), before);
    EXPECT_EQ(catalogue.bonusItemWithId(PackWorld::id("bonuspack_1"))->reason(), "rate");
}
