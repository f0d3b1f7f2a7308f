/*
 * Tests the list that SoundManager keeps: how it is built at start-up, and how it follows packs,
 * bonuses and songs that come and go. The tests change the world's catalogue or files, then
 * trigger a check by calling it, posting a notification or restarting the manager with dropManager
 * and makeManager. Settings outlive such a restart, which is how stored lists and selected ids are
 * tested. ChangeCounter records how often the manager announces a change.
 */
#include "core/sound/SoundManager.h"

#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundItemInapp.h"
#include "core/sound/SoundItemIpod.h"
#include "platform/foundation/Log.h"
#include "platform/media/MusicLibrary.h"
#include "tests/core/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

using namespace orvelle;

namespace {

// Lists the names in the manager's own order, so comparisons check sorting too. Any type other
// than alarm is labelled as lull.
std::vector<std::string> namesOf(const SoundManager& manager) {
    std::vector<std::string> names;
    for (auto& item : manager.allSounds())
        names.push_back(item->displayName() +
                        (item->soundType() == kSoundTypeAlarm ? " (alarm)" : " (lull)"));
    return names;
}

// Counts change notifications sent by one manager. The callback holds this object's address, so
// the counter must stay where it was built.
struct ChangeCounter {
    explicit ChangeCounter(const SoundManager& manager)
        : observation(foundation::NotificationCenter::defaultCenter().addObserver(
              kSoundManagerChangedNotification, &manager,
              [this](const foundation::Notification&) { ++count; })) {}
    int count = 0;
    // Declared after count, so it is set up once count is 0 and destroyed while count still
    // exists.
    foundation::Observation observation;
};

// Describes an installed pack with three tracks but creates no files; writePackFiles does that and
// must use the same three file names.
SoundPack rainPack(const std::filesystem::path& folder, std::string bank = "Relax", int bankType = 0) {
    return {.productId = "com.example.pack.rain",
            .type = SoundPack::soundPackType,
            .state = SoundPack::installedState,
            .haveContentData = true,
            .bank = std::move(bank),
            .bankType = bankType,
            .contentFolder = folder,
            .tracks = {{"drizzle.caf", "Drizzle"}, {"downpour.caf", "Downpour"}, {"storm.caf", "Storm"}}};
}

void writePackFiles(const std::filesystem::path& folder) {
    for (const char* name : {"drizzle.caf", "downpour.caf", "storm.caf"})
        sound_testing::writeTone(folder / name, 250, 0.1);
}

} // namespace

TEST(SoundListTest, FirstLaunchListsSilenceAndTheBundlesSoundsSortedAndChoosesTheFirstOfEach) {
    sound_testing::SoundWorld world;
    auto& manager = world.makeManager();
    // Seven bundle sounds and silence make eight entries. The files starting with "amb-" are
    // listed as lull sounds and those with "rng-" as alarms.
    EXPECT_EQ(namesOf(manager),
              (std::vector<std::string>{"Silence (lull)", "A New Day (alarm)", "Morning Chimes (alarm)",
                                        "Night Pad (lull)", "Ocean Waves (lull)", "Soft Bells (alarm)",
                                        "Soft Rain (lull)", "Sunrise Marimba (alarm)"}));
    auto sounds = manager.allSounds();
    // Silence is itself a lull sound and sorts first, so it becomes the selected music; the first
    // alarm sound is at index 1.
    EXPECT_EQ(world.settings.stringForKey("SelectedMusicId"), sounds[0]->soundId());
    EXPECT_EQ(world.settings.stringForKey("SelectedAlarmId"), sounds[1]->soundId());
    EXPECT_EQ(manager.findFirstSoundWithType(kSoundTypeAlarm), sounds[1]);
    EXPECT_EQ(manager.findSoundById(sounds[3]->soundId()), sounds[3]);
    EXPECT_EQ(manager.findSoundById("nothing"), nullptr);
    EXPECT_TRUE(manager.haveSoundItemSilence());
    EXPECT_TRUE(manager.haveBuildInSoundItemWithFileName("rng-A New Day.caf"));
    // screenTap.caf is in the bundle too, but it is not offered as a sound to choose.
    EXPECT_FALSE(manager.haveBuildInSoundItemWithFileName("screenTap.caf"));

    // A second start-up on the same settings adds nothing and keeps every id.
    std::vector<std::string> ids;
    for (auto& item : sounds)
        ids.push_back(item->soundId());
    world.dropManager();
    auto& again = world.makeManager();
    std::vector<std::string> idsAgain;
    for (auto& item : again.allSounds())
        idsAgain.push_back(item->soundId());
    // New items get new ids, so equal ids show that the list was read back from the settings and
    // not built afresh.
    EXPECT_EQ(idsAgain, ids);
}

TEST(SoundListTest, InstalledPacksAddTheirTracksOnceWithTheirBanksType) {
    struct Case {
        const char* bank;
        int bankType;
        int soundType;
    };
    // The bank type matters for "Awake": 0 gives alarm sounds and 1 gives lull sounds.
    const Case cases[] = {
        {"Relax", 0, kSoundTypeLull},  {"Awake", 0, kSoundTypeAlarm}, {"Awake", 1, kSoundTypeLull},
        {"Focus", 0, kSoundTypeAlarm}, // neither bank: alarm sounds, whatever came before
        {"", 0, kSoundTypeAlarm},
    };
    for (const Case& test : cases) {
        sound_testing::SoundWorld world;
        auto& manager = world.makeManager();
        // Created after makeManager, so changes made during start-up are not counted.
        ChangeCounter changes(manager);
        auto folder = world.folders.path() / "rain";
        writePackFiles(folder);
        world.catalog.packs.push_back(rainPack(folder, test.bank, test.bankType));
        // Adding to the catalogue does not tell the manager; this notification makes it look.
        // Three tracks arrive, yet the count is 1, because a check announces its result once and
        // not per track.
        foundation::NotificationCenter::defaultCenter().post("kInappItemAvailableNotification");
        EXPECT_EQ(changes.count, 1) << test.bank;
        int tracks = 0;
        for (auto& item : manager.allSounds()) {
            if (auto track = std::dynamic_pointer_cast<SoundItemInapp>(item)) {
                ++tracks;
                EXPECT_EQ(track->soundType(), test.soundType) << test.bank << " " << test.bankType;
            }
        }
        EXPECT_EQ(tracks, 3);
        EXPECT_TRUE(manager.haveSoundItemInappWithItunesId("com.example.pack.rain", "storm.caf"));
        manager.checkInappMusicFiles();
        EXPECT_EQ(changes.count, 1) << "nothing new, no notification";
    }
}

TEST(SoundListTest, APackWhoseContentWentLosesItsItemsAndTheListSaysSo) {
    sound_testing::SoundWorld world;
    auto folder = world.folders.path() / "rain";
    writePackFiles(folder);
    world.catalog.packs.push_back(rainPack(folder));
    auto& manager = world.makeManager();
    // The pack was in the catalogue before start-up, so its 3 tracks join the usual 8 without any
    // notification having to be posted.
    EXPECT_EQ(manager.allSounds().size(), 11u);
    ChangeCounter changes(manager);
    std::filesystem::remove_all(folder);
    world.catalog.packs[0].haveContentData = false;
    manager.checkInappMusicFiles();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(manager.allSounds().size(), 8u);
    EXPECT_FALSE(manager.haveSoundItemInappWithItunesId("com.example.pack.rain", "storm.caf"));
}

TEST(SoundListTest, TrackNamesThatWouldLeaveTheContentFolderAreRefused) {
    sound_testing::SoundWorld world;
    auto folder = world.folders.path() / "packs/rain";
    // This file really exists, so "../outside.caf" cannot be turned down merely for being missing.
    sound_testing::writeTone(world.folders.path() / "packs/outside.caf", 250, 0.1);
    sound_testing::writeTone(folder / "fine.caf", 250, 0.1);
    SoundPack pack = rainPack(folder);
    pack.tracks = {{"../outside.caf", "Escape"}, {"/etc/passwd", "Root"}, {"..", "Up"}, {"fine.caf", "Fine"}};
    world.catalog.packs.push_back(pack);
    world.catalog.bonuses.push_back({.bonusItemID = "b1",
                                     .type = kSoundTypeAlarm,
                                     .state = 1,
                                     .musicContentFolder = folder,
                                     .tracks = {{"../outside.caf", "Escape"}, {"fine.caf", "Fine bonus"}}});
    std::vector<std::string> logged;
    // Must be in place before makeManager, because the names are checked during start-up. The
    // vector is declared first so that it outlives the capture that writes to it.
    foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
    auto& manager = world.makeManager();
    std::vector<std::string> added;
    for (auto& item : manager.allSounds()) {
        if (std::dynamic_pointer_cast<SoundItemInapp>(item) ||
            std::dynamic_pointer_cast<SoundItemBonus>(item))
            added.push_back(item->displayName());
    }
    EXPECT_EQ(added, (std::vector<std::string>{"Fine", "Fine bonus"}));
    auto refused = std::count_if(logged.begin(), logged.end(), [](auto& line) {
        return line.find("file name refused") != std::string::npos;
    });
    // Three names from the pack and one from the bonus, each logged a single time.
    EXPECT_EQ(refused, 4);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "ADD: fine.caf"), logged.end());
}

TEST(SoundListTest, BonusTracksComeWithTheirPackagesTypeAndGoWithIt) {
    sound_testing::SoundWorld world;
    auto& manager = world.makeManager();
    ChangeCounter changes(manager);
    auto folder = world.folders.path() / "bonus";
    world.catalog.bonuses.push_back({.bonusItemID = "b1",
                                     .type = kSoundTypeAlarm,
                                     .state = 0,
                                     .musicContentFolder = folder,
                                     .tracks = {{"sunrise.ogg", "Sunrise"}}});
    manager.checkBonusMusicFiles();
    EXPECT_EQ(changes.count, 0); // not available yet
    // State 2 makes the package available here, as state 1 does in the test above; with 0 nothing
    // was added.
    world.catalog.bonuses[0].state = 2;
    foundation::NotificationCenter::defaultCenter().post("kBonusItemAvailableNotification");
    EXPECT_EQ(changes.count, 1);
    ASSERT_TRUE(manager.haveBonusItemInappWithBonusId("b1", "sunrise.ogg"));
    // Here the package vanishes entirely instead of changing state, and its track must go with it,
    // which brings the count to 2.
    world.catalog.bonuses.clear();
    manager.checkBonusMusicFiles();
    EXPECT_EQ(changes.count, 2);
    EXPECT_FALSE(manager.haveBonusItemInappWithBonusId("b1", "sunrise.ogg"));
}

TEST(SoundListTest, ASongGoneFromTheMusicFolderLeavesAndTheFirstAlarmSoundTakesItsPlace) {
    sound_testing::SoundWorld world;
    sound_testing::writeTone(world.musicPath / "Wake Up.caf", 330, 0.2);
    auto& manager = world.makeManager();
    auto song = SoundItemIpod::SoundItemWithIPodId(media::MusicLibrary::persistentIdForPath("Wake Up.caf"),
                                                   "Wake Up");
    song->setSoundType(kSoundTypeAlarm);
    auto sounds = manager.allSounds();
    sounds.push_back(song);
    // The list is edited as a copy, so the song joins the manager only through this call.
    manager.setAllSounds(sounds);
    world.settings.setObject("SelectedAlarmId", song->soundId());
    world.dropManager();
    world.makeManager();
    // The song survived a restart, so the list was stored with it. This rules out that the later
    // loss is due to the restart itself.
    EXPECT_NE(world.manager->findSoundById(song->soundId()), nullptr); // still there

    std::filesystem::remove(world.musicPath / "Wake Up.caf");
    // The file is deleted while the old manager still runs; the next start-up is what drops the
    // song from the list.
    world.dropManager();
    auto& later = world.makeManager();
    EXPECT_EQ(later.findSoundById(song->soundId()), nullptr);
    // The setting held the lost song's id, so start-up must have replaced it with that of the
    // first alarm sound in sorted order.
    auto chosen = later.findSoundById(world.settings.stringForKey("SelectedAlarmId"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->displayName(), "A New Day");
}
