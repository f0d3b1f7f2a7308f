/*
 * Checks the adapter through which the launch and the music tab see the pack catalogue, running
 * its lists, names and bonus requests against a real catalogue object.
 */
#include "app/launch/PackCatalogue.h"

#include "packs/catalogue/NWPurchasesManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the order of the packs, so the comparisons below also check the catalogue's order.
std::vector<std::string> idsOf(const std::vector<orvelle::SoundPack>& packs) {
    std::vector<std::string> ids;
    for (const auto& pack : packs)
        ids.push_back(pack.productId);
    return ids;
}

} // namespace

// Offline, from the bundle's copies of the catalogue: what the launch and the music tab read.
TEST(PackCatalogue, AnswersTheLaunchAndTheMusicTabFromThePackCatalogue) {
    testing_support::TemporaryHome home;
    // Defaults kept from other tests could change the packs' states; the reset at the end does the
    // same for the tests that follow.
    foundation::UserDefaults::resetStandardForTesting();
    net::Reachability::force(false);
    auto sources = packs::CatalogueSources::standard();
    sources.serverUrl.clear();
    packs::NWPurchasesManager catalogue(sources);
    // Takes the catalogue's messages and drops them, since there is no screen to show them.
    catalogue.setAlertPresenter([](const std::string&, const std::string&, const std::string&) {});
    orvelle::PackCatalogue packs(catalogue);

    auto modes = packs.modeInappItems();
    // The next lines index both items, so a shorter list has to stop the test here.
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].additionalInfoDictionary["mode-id"].intValue(), 7);
    EXPECT_EQ(modes[1].state, orvelle::SoundPack::installedState);
    const std::string id = "org.orvelle.alarm.";
    EXPECT_EQ(idsOf(packs.regularInappItems()),
              (std::vector<std::string>{id + "allmusic", id + "pack.birds", id + "pack.ocean",
                                        id + "pack.sunrise"}));
    EXPECT_EQ(idsOf(packs.binauralInappItems()), std::vector<std::string>{id + "pack.theta"});
    EXPECT_EQ(packs.productName(id + "pack.ocean"), "Ocean Calm");
    // An unknown id gives no value at all, so a caller can tell it from a pack with a name.
    EXPECT_EQ(packs.productName("no.such.pack"), std::nullopt);
    EXPECT_EQ(packs.inappItems().size(), catalogue.inappItems().size());
    EXPECT_EQ(packs.bonusItems().size(), 7u);
    // Offline a bonus is announced, not downloaded.
    packs.makeBonusItemAvailable(id + "relaxpack_1");
    EXPECT_EQ(packs.bonusItems()[0].state, 1);
    // Lifts the forced state, so that later tests do not run offline.
    net::Reachability::force(std::nullopt);
    foundation::UserDefaults::resetStandardForTesting();
}
