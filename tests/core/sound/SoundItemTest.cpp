/*
 * Tests the kinds of sound item one by one: how they sort, what survives archiving, where their
 * display names come from and when they count as valid. Each test builds a SoundWorld, whose
 * catalogue, folders and music path stand behind the items, and calls makeManager before it uses
 * them. Validity is then tested by changing that world, deleting a file or altering a package, and
 * asking the items again.
 */
#include "core/sound/SoundItem.h"

#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundItemInapp.h"
#include "core/sound/SoundItemIpod.h"
#include "core/sound/SoundItemSilence.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/media/MusicLibrary.h"
#include "tests/core/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace orvelle;
using foundation::Array;
using foundation::Value;

namespace {

// Archives the items as one array and decodes them again, keeping their order, so callers can
// match results to inputs by position. The result holds new objects.
std::vector<std::shared_ptr<SoundItem>> roundTrip(const std::vector<std::shared_ptr<SoundItem>>& items) {
    Array array;
    // The array holds archivable objects, so each item is first cast up to that base.
    for (auto& item : items)
        array.emplace_back(std::static_pointer_cast<foundation::Archivable>(item));
    auto data = foundation::KeyedArchiver::archivedData(Value(array));
    EXPECT_TRUE(data) << data.error().message();
    auto decoded = foundation::KeyedUnarchiver::unarchivedValue(*data);
    EXPECT_TRUE(decoded) << decoded.error().message();
    std::vector<std::shared_ptr<SoundItem>> result;
    for (auto& entry : *decoded->array())
        result.push_back(entry.objectAs<SoundItem>());
    return result;
}

} // namespace

TEST(SoundItemTest, SilenceSortsFirstThenNamesWithoutCase) {
    sound_testing::SoundWorld world;
    world.makeManager();
    std::vector<std::shared_ptr<SoundItem>> items = {
        SoundItemIpod::SoundItemWithIPodId(1, "b"), SoundItemIpod::SoundItemWithIPodId(2, "A"),
        SoundItemSilence::silence(), SoundItemIpod::SoundItemWithIPodId(3, "c")};
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a->compare(*b) < 0; });
    std::vector<std::string> names;
    for (auto& item : items)
        names.push_back(item->displayName());
    // Silence leads because of its kind: by name alone it would come after "c".
    EXPECT_EQ(names, (std::vector<std::string>{"Silence", "A", "b", "c"}));
    // The ids 9 and 2 differ, yet the result is 0, because between songs only the folded name
    // counts.
    EXPECT_EQ(items[1]->compare(*SoundItemIpod::SoundItemWithIPodId(9, "a")), 0);
    // Letters beyond ASCII fold too, and in the same order whatever their case.
    struct Pair {
        const char* first;
        const char* second;
        int order; // of first against second
    };
    // "Straße" equals "STRASSE", so folding may turn one letter into two. "zebra" comes before
    // "Ärger" because a folded ä has a higher character code than z; this is not the order of a
    // German dictionary.
    for (const Pair& pair :
         {Pair{"äa", "Äb", -1}, Pair{"Äb", "äa", 1}, Pair{"ÉCOLE", "école", 0}, Pair{"Straße", "STRASSE", 0},
          Pair{"Ωmega", "ωmegb", -1}, Pair{"zebra", "Ärger", -1}}) {
        SCOPED_TRACE(std::string(pair.first) + " / " + pair.second);
        int order = SoundItemIpod::SoundItemWithIPodId(4, pair.first)
                        ->compare(*SoundItemIpod::SoundItemWithIPodId(5, pair.second));
        // Reduces the result to -1, 0 or 1, since only the sign of compare matters: 5 gives 1 - 0
        // = 1 and -3 gives 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), pair.order);
    }
    // Every new item has its own id and the default volume.
    EXPECT_NE(items[0]->soundId(), items[1]->soundId());
    EXPECT_EQ(items[0]->soundId().size(), 10u);
    EXPECT_DOUBLE_EQ(items[2]->volume(), 0.8);
}

TEST(SoundItemTest, EveryKindKeepsItsFieldsThroughTheArchiveAndAZeroVolumeBecomesTheDefault) {
    sound_testing::SoundWorld world;
    world.makeManager();
    auto builtIn = SoundItemBuildIn::SoundItemWithName("rng-A New Day.caf");
    builtIn->setSoundType(kSoundTypeAlarm);
    builtIn->setVolume(0.35);
    // The id needs 63 bits, so it would come back changed if the archive passed it through a
    // double, which holds only 53.
    auto song = SoundItemIpod::SoundItemWithIPodId(0x7123456789abcdefull, "Nocturne");
    song->setSoundType(kSoundTypeLull);
    // Zero is the one volume here that does not survive: this song decodes with 0.8, while the
    // 0.35 above returns unchanged.
    song->setVolume(0);
    auto track = SoundItemInapp::SoundItemWithItunesId("com.example.pack.rain", "rain 1.caf");
    auto bonus = SoundItemBonus::SoundItemWithBonusItemID("bonus7", "stream.ogg");
    auto silence = SoundItemSilence::silence();

    auto decoded = roundTrip({builtIn, song, track, bonus, silence});
    ASSERT_EQ(decoded.size(), 5u);
    for (auto& item : decoded)
        ASSERT_NE(item, nullptr);
    // The cast to the concrete class shows that the archive restored the kind itself and not
    // merely some SoundItem.
    auto decodedBuiltIn = std::dynamic_pointer_cast<SoundItemBuildIn>(decoded[0]);
    ASSERT_NE(decodedBuiltIn, nullptr);
    EXPECT_EQ(decodedBuiltIn->soundId(), builtIn->soundId());
    EXPECT_EQ(decodedBuiltIn->soundType(), kSoundTypeAlarm);
    EXPECT_DOUBLE_EQ(decodedBuiltIn->volume(), 0.35);
    EXPECT_EQ(decodedBuiltIn->name(), "rng-A New Day.caf");
    auto decodedSong = std::dynamic_pointer_cast<SoundItemIpod>(decoded[1]);
    ASSERT_NE(decodedSong, nullptr);
    EXPECT_EQ(decodedSong->ipodId(), 0x7123456789abcdefull);
    EXPECT_EQ(decodedSong->ipodName(), "Nocturne");
    EXPECT_DOUBLE_EQ(decodedSong->volume(), 0.8); // archived as 0
    auto decodedTrack = std::dynamic_pointer_cast<SoundItemInapp>(decoded[2]);
    ASSERT_NE(decodedTrack, nullptr);
    EXPECT_TRUE(decodedTrack->isSoundItemWithItunesID("com.example.pack.rain", "rain 1.caf"));
    auto decodedBonus = std::dynamic_pointer_cast<SoundItemBonus>(decoded[3]);
    ASSERT_NE(decodedBonus, nullptr);
    EXPECT_TRUE(decodedBonus->isSoundItemWithBonusItemID("bonus7", "stream.ogg"));
    EXPECT_TRUE(decoded[4]->isSilence());
    // Ids must survive because the settings name the selected sounds by id.
    EXPECT_EQ(decoded[4]->soundId(), silence->soundId());

    // The archive names the kinds and their parent class, with the documented keys.
    EXPECT_EQ(builtIn->classHierarchy(),
              (std::vector<std::string>{"SoundItemBuildIn", "SoundItem", "NSObject"}));
    auto fields = song->encode();
    // The base class writes its three fields first and the kind adds its own two. Both names and
    // order are fixed here; a renamed key would no longer match archives already written.
    EXPECT_EQ(fields.keys(), (std::vector<std::string>{"SoundId", "SoundType", "Volume", "IpodId", "Name"}));
    EXPECT_EQ(bonus->encode().keys(),
              (std::vector<std::string>{"SoundId", "SoundType", "Volume", "BonusItemId", "FileName"}));
}

TEST(SoundItemTest, NamesComeFromTheStringsTablesInTheUsersLanguageAndInEnglish) {
    sound_testing::SoundWorld world;
    world.makeManager();
    auto builtIn = SoundItemBuildIn::SoundItemWithName("rng-A New Day.caf");
    EXPECT_EQ(builtIn->displayName(), "A New Day");
    EXPECT_EQ(builtIn->displayNameNotLocalized(), "A New Day");
    EXPECT_EQ(SoundItemSilence::silence()->displayNameNotLocalized(), "Silence");
    // A sound without an entry in the tables shows its file name unchanged, extension included.
    EXPECT_EQ(SoundItemBuildIn::SoundItemWithName("rng-Unlisted.caf")->displayName(), "rng-Unlisted.caf");
}

TEST(SoundItemTest, PackAndBonusTracksAreValidWhileTheirFilesAndPackagesAre) {
    sound_testing::SoundWorld world;
    auto packFolder = world.folders.path() / "packs/rain";
    auto bonusFolder = world.folders.path() / "bonus/seven";
    sound_testing::writeTone(packFolder / "rain 1.caf", 300, 0.2);
    world.catalog.packs.push_back({.productId = "com.example.pack.rain",
                                   .type = 3,
                                   .state = 4,
                                   .haveContentData = true,
                                   .bank = "Relax",
                                   .bankType = 0,
                                   .contentFolder = packFolder,
                                   .tracks = {{"rain 1.caf", "Rain on the Roof"}, {"rain 2.caf", ""}}});
    world.catalog.bonuses.push_back({.bonusItemID = "bonus7",
                                     .type = 2,
                                     .state = 1,
                                     .musicContentFolder = bonusFolder,
                                     .tracks = {{"stream.ogg", "Morning Stream"}}});
    // The catalogue is filled before this call, so the manager starts with the pack and the bonus
    // already in place.
    world.makeManager();

    auto track = SoundItemInapp::SoundItemWithItunesId("com.example.pack.rain", "rain 1.caf");
    EXPECT_TRUE(track->isValid());
    EXPECT_EQ(track->displayName(), "Rain on the Roof");
    EXPECT_EQ(track->fileName(), packFolder / "rain 1.caf");
    EXPECT_NE(track->audioPlayer(), nullptr);

    // An archived bonus item still finds its package and file.
    auto bonus = roundTrip({SoundItemBonus::SoundItemWithBonusItemID("bonus7", "stream.ogg")});
    auto decodedBonus = std::dynamic_pointer_cast<SoundItemBonus>(bonus.at(0));
    ASSERT_NE(decodedBonus, nullptr);
    // This test writes no stream.ogg, so validity here rests on the bonus package, whose state is
    // switched to 0 further down.
    EXPECT_TRUE(decodedBonus->isValid());
    // The archive carries only the package id and the file name, so the folder and the title are
    // looked up in the catalogue after decoding.
    EXPECT_EQ(decodedBonus->fileName(), bonusFolder / "stream.ogg");
    EXPECT_EQ(decodedBonus->displayName(), "Morning Stream");

    // A deleted file: the track is no longer valid and has no name.
    auto fresh = SoundItemInapp::SoundItemWithItunesId("com.example.pack.rain", "rain 1.caf");
    std::filesystem::remove(packFolder / "rain 1.caf");
    EXPECT_FALSE(fresh->isValid());
    EXPECT_EQ(fresh->displayName(), "");
    EXPECT_EQ(fresh->audioPlayer(), nullptr);

    // Names that would lead out of the content folder never reach a path.
    for (const char* name : {"../rain 1.caf", "sub/rain.caf", "..\\rain 1.caf", ".", "..", ""}) {
        EXPECT_FALSE(SoundItemInapp::SoundItemWithItunesId("com.example.pack.rain", name)->fileName())
            << name;
        EXPECT_FALSE(SoundItemBonus::SoundItemWithBonusItemID("bonus7", name)->fileName()) << name;
    }
    // The length 3 must be given, or the string would end at the zero byte and be just "a".
    EXPECT_FALSE(isSafeTrackFileName(std::string("a\0b", 3)));
    // Leading dots alone do no harm; only the exact names "." and ".." are refused for their dots.
    EXPECT_TRUE(isSafeTrackFileName("..rain.caf"));

    world.catalog.bonuses[0].state = 0;
    // The same item was valid a moment ago, so isValid asks the catalogue anew on each call.
    EXPECT_FALSE(decodedBonus->isValid());
    EXPECT_FALSE(SoundItemBonus::SoundItemWithBonusItemID("unknown", "stream.ogg")->isValid());
}

TEST(SoundItemTest, ASongIsValidWhileTheMusicLibraryHasIt) {
    sound_testing::SoundWorld world;
    sound_testing::writeTone(world.musicPath / "Evening/Nocturne.caf", 330, 0.2);
    world.makeManager();
    // The id is derived from the path relative to the music folder, so the test can work it out
    // without searching the library.
    auto id = media::MusicLibrary::persistentIdForPath("Evening/Nocturne.caf");
    auto song = SoundItemIpod::SoundItemWithIPodId(id, "Nocturne");
    EXPECT_TRUE(song->isValid());
    ASSERT_TRUE(song->mediaQuerry());
    EXPECT_EQ(song->mediaQuerry()->path, world.musicPath / "Evening/Nocturne.caf");
    std::filesystem::remove(world.musicPath / "Evening/Nocturne.caf");
    // The item itself has not changed; it loses its validity and its media entry because the file
    // is looked for again.
    EXPECT_FALSE(song->isValid());
    EXPECT_FALSE(song->mediaQuerry());
}
