/*
 * Follows a bonus item from its announcement to its tracks appearing in the sound list. Each test
 * builds a PackWorld, which runs a content server and records posted notifications, alerts and
 * idle timer changes; makeAvailable then starts the work and settleDownloads lets it end before
 * the records are read. Faults and the network state have to be set before the call they are meant
 * to affect. After readPacketsInfo an item must be fetched again with world.bonus, because the
 * catalogue makes new ones.
 */
#include "packs/items/BonusItem.h"

#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundManager.h"
#include "packs/items/MusicPackage.h"
#include "packs/loaders/KRLoadingManager.h"
#include "platform/net/Reachability.h"
#include "tests/packs/PackWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using packs::BonusItem;
using packs::MusicPackage;
using packs_testing::PackWorld;
using testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

constexpr const char* availableNotification = BonusItem::kBonusItemAvailableNotification;
constexpr const char* installedNotification = BonusItem::kBonusItemInstalledNotification;

// The bonus sounds of the sound list, by file name.
std::vector<std::string> bonusSounds(orvelle::SoundManager& sounds, const std::string& bonusId) {
    // Keeps the order of the sound list, and leaves out sounds of other kinds, of other bonus
    // items, and those without a file name.
    std::vector<std::string> found;
    for (const auto& sound : sounds.allSounds())
        if (auto* bonus = dynamic_cast<orvelle::SoundItemBonus*>(sound.get()))
            if (bonus->bonusItemID() == bonusId)
                if (auto file = bonus->fileName())
                    found.push_back(file->filename().string());
    return found;
}

const std::string addedAlert = "A bonus track has been added to your sounds.";

} // namespace

TEST(BonusItem, MakeAvailableDownloadsAndInstallsThePackageIntoTheSounds) {
    PackWorld world;
    auto& sounds = world.sounds();
    auto bonus = world.bonus("relaxpack_1");
    const std::string id = bonus->bonusItemID();
    EXPECT_EQ(bonus->state(), MusicPackage::stateNone);
    EXPECT_EQ(bonus->musicPackage()->musicPackageName(), "Bonus tracks");

    // Counted separately because the number of data chunks is not fixed; the expected number of
    // item notifications is worked out from it further down.
    std::size_t packageChanges = 0;
    auto watch = foundation::NotificationCenter::defaultCenter().addObserver(
        MusicPackage::kMusicPackageChangedNotification, bonus->musicPackage().get(),
        [&](const foundation::Notification&) { ++packageChanges; });
    bonus->makeAvailable();
    // Item and package differ right after the call: the item still shows the request while its
    // package is already downloading. The item takes over the package's state later, as the list
    // of states below shows.
    EXPECT_EQ(bonus->state(), MusicPackage::stateRequested);
    EXPECT_EQ(bonus->musicPackage()->state(), MusicPackage::stateDownloading);
    ASSERT_TRUE(world.settleDownloads());

    EXPECT_EQ(bonus->state(), MusicPackage::stateInstalled);
    // Repeated states appear once in this list. With the smallest number of package changes
    // accepted below, 3, there are 1 + 3 + 2 = 6 notifications but four states.
    EXPECT_THAT(world.states(availableNotification, id),
                ElementsAre(MusicPackage::stateRequested, MusicPackage::stateDownloading,
                            MusicPackage::stateUnpacking, MusicPackage::stateInstalled));
    // One for makeAvailable, one for every change of the package (each chunk of data
    // included), and the two of its content folder.
    EXPECT_EQ(world.count(availableNotification, id), 1 + packageChanges + 2);
    // At least one change each for downloading, unpacking and installed; more when the data
    // arrives in several chunks.
    EXPECT_GE(packageChanges, 3u);
    EXPECT_EQ(world.count(installedNotification, id), 2u) << "the last change and the content in place";
    ASSERT_EQ(world.alerts.size(), 1u);
    EXPECT_EQ(world.alerts[0].title, "");
    EXPECT_EQ(world.alerts[0].message, addedAlert);
    EXPECT_EQ(world.alerts[0].button, "OK");
    EXPECT_TRUE(fs::exists(bonus->musicPackageContentDir() / "bonus-1.ogg"));
    EXPECT_THAT(bonusSounds(sounds, id), ElementsAre("bonus-1.ogg"));
    EXPECT_TRUE(world.idleTimer.empty()) << "a bonus download leaves the idle timer alone";

    // Installed: nothing at all.
    std::size_t before = world.posted.size();
    bonus->makeAvailable();
    EXPECT_EQ(world.posted.size(), before);
    EXPECT_EQ(world.alerts.size(), 1u);
}

TEST(BonusItem, WithoutTheNetworkItIsAnnouncedButNotDownloaded) {
    PackWorld world;
    net::Reachability::force(false);
    auto bonus = world.bonus("bonuspack_2");
    bonus->makeAvailable();
    // Announcing and downloading are separate steps. Offline the item still becomes requested and
    // shows its alert, while the package stays untouched and gets no loader.
    EXPECT_EQ(bonus->state(), MusicPackage::stateRequested);
    EXPECT_EQ(bonus->musicPackage()->state(), MusicPackage::stateNone);
    EXPECT_FALSE(bonus->musicPackage()->itemLoader());
    // With no package change and no content folder, what remains of the sum in the test above is
    // the single notification of makeAvailable itself.
    EXPECT_EQ(world.count(availableNotification, bonus->bonusItemID()), 1u);
    ASSERT_EQ(world.alerts.size(), 1u);
    EXPECT_EQ(world.alerts[0].message, addedAlert);
}

TEST(BonusItem, AFailedDownloadShowsFailedAndMakeAvailableStartsItAgain) {
    // The server answers the archive request with a 404.
    PackWorld world({"--fault", "missing"});
    auto bonus = world.bonus("bonuspack_1");
    bonus->makeAvailable();
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_EQ(bonus->state(), MusicPackage::stateFailed);
    // The first alert is the announcement, made before the download had a result; the second
    // reports the failure.
    ASSERT_EQ(world.alerts.size(), 2u);
    EXPECT_EQ(world.alerts[1].title, "Bonus tracks could not be downloaded");
    EXPECT_EQ(world.alerts[1].button, "Ok");

    // Clears the fault on the running server, so the same item can be tried again. Unlike an
    // installed item, a failed one reacts to makeAvailable.
    ASSERT_TRUE(world.server.setFaults(""));
    bonus->makeAvailable();
    EXPECT_EQ(bonus->musicPackage()->state(), MusicPackage::stateDownloading);
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_EQ(bonus->state(), MusicPackage::stateInstalled);
}

TEST(BonusItem, APackageFolderPresentAtStartIsInstalledWithoutADownload) {
    PackWorld world;
    // An empty folder is enough: its presence decides, not what is in it. The item asked for here
    // only supplies the path, since it was made before the folder existed.
    fs::create_directories(world.bonus("bonuspack_3")->musicPackageContentDir());
    world.catalogue->readPacketsInfo(); // the bonus items are made again
    auto bonus = world.bonus("bonuspack_3");
    EXPECT_EQ(bonus->state(), MusicPackage::stateInstalled);
    bonus->makeAvailable();
    EXPECT_TRUE(world.alerts.empty());
    EXPECT_FALSE(bonus->musicPackage()->itemLoader());
}

TEST(BonusItem, ARereadWhileItDownloadsLetsTheDownloadsEndUnobserved) {
    // The pause keeps both downloads running while the catalogue is read again; without it they
    // might end first and there would be nothing left to abandon.
    PackWorld world({"--fault", "stall=1"});
    auto first = world.bonus("bonuspack_4");
    auto second = world.bonus("bonuspack_5");
    first->makeAvailable();
    second->makeAvailable();
    EXPECT_EQ(packs::KRLoadingManager::manager().loaderCount(), 2u);
    const std::string firstId = first->bonusItemID();
    world.catalogue->readPacketsInfo();
    // Taken before the reset, so that expiry can be checked. The catalogue gave up its own
    // references in the reread, so if the item still lived, a loader or an observer would be
    // holding on to it.
    std::weak_ptr<BonusItem> gone = first;
    first.reset();
    second.reset();
    EXPECT_TRUE(gone.expired());
    std::size_t before = world.posted.size();
    // The registry goes on with the second download once the first has ended.
    ASSERT_TRUE(world.settle([] { return packs::KRLoadingManager::manager().loaderCount() == 0; }));
    EXPECT_EQ(world.posted.size(), before) << "nothing hears the old downloads";
    auto remade = world.bonus("bonuspack_4");
    // The archive did arrive, but with no item listening nobody unpacked it, so the new item
    // starts from the beginning.
    EXPECT_EQ(remade->state(), MusicPackage::stateNone);
    EXPECT_FALSE(fs::exists(remade->musicPackageContentDir()));
    EXPECT_EQ(world.alerts.size(), 2u) << "the two announcements, no failure";
    EXPECT_EQ(firstId, remade->bonusItemID());
}
