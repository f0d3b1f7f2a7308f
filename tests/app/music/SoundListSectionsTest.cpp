#include "app/music/SoundListSections.h"

#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundItemInapp.h"
#include "core/sound/SoundItemIpod.h"
#include "core/sound/SoundItemSilence.h"
#include "tests/core/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

using orvelle::SoundItem;
using orvelle::SoundListSections;
using ui::IndexPath;
using Sounds = std::vector<std::shared_ptr<SoundItem>>;

// Section titles of a bundle of the test's own, so that a title shows it was localised.
class SoundListSectionsTest : public ::testing::Test {
protected:
    SoundListSectionsTest() {
        world.makeManager();
        std::filesystem::path folder = world.folders.path() / "titles";
        std::filesystem::create_directories(folder / "en.lproj");
        std::ofstream(folder / "en.lproj/Localizable.strings")
            << "\"SoundItemIpod\" = \"Songs\";\n\"SoundItemBuildIn\" = \"Built in\";\n"
            << "\"SoundItemInapp\" = \"Pack\";\n";
        bundle = std::make_unique<foundation::Bundle>(folder);
        localization = std::make_unique<orvelle::Localization>(*bundle);
    }

    SoundListSections sections(const Sounds& sounds) const {
        return SoundListSections(sounds, *localization,
                                 [this](std::string_view id) -> std::optional<std::string> {
                                     auto name = packNames.find(std::string(id));
                                     if (name == packNames.end())
                                         return std::nullopt;
                                     return name->second;
                                 });
    }

    static std::vector<std::string> titles(const SoundListSections& list) {
        std::vector<std::string> result;
        for (const auto& section : list.sections())
            result.push_back(section.title);
        return result;
    }

    sound_testing::SoundWorld world{true};
    std::unique_ptr<foundation::Bundle> bundle;
    std::unique_ptr<orvelle::Localization> localization;
    std::map<std::string, std::string> packNames{{"com.example.rain", "Rain Pack"}};
};

TEST_F(SoundListSectionsTest, SectionsFollowTheSourcesWithTheMusicLibraryOnlyWhenItHasSongs) {
    auto silence = orvelle::SoundItemSilence::silence();
    auto bright = orvelle::SoundItemBuildIn::SoundItemWithName("rng-Bright.caf");
    auto bonus = orvelle::SoundItemBonus::SoundItemWithBonusItemID("b1", "b.caf");
    auto rain1 = orvelle::SoundItemInapp::SoundItemWithItunesId("com.example.rain", "r1.caf");
    auto rain2 = orvelle::SoundItemInapp::SoundItemWithItunesId("com.example.rain", "r2.caf");
    auto unnamed = orvelle::SoundItemInapp::SoundItemWithItunesId("com.example.nameless", "n.caf");
    auto song = orvelle::SoundItemIpod::SoundItemWithIPodId(42, "Song");

    // Without songs the built-in section leads; tracks of one pack share a section even with
    // other sounds between them; a pack without a catalogue name takes the generic title.
    SoundListSections noSongs = sections({silence, rain1, bright, unnamed, rain2, bonus});
    EXPECT_EQ(titles(noSongs), (std::vector<std::string>{"Built in", "Rain Pack", "Pack"}));
    EXPECT_EQ(noSongs.sections()[0].rows, (Sounds{silence, bright, bonus}));
    EXPECT_EQ(noSongs.sections()[1].rows, (Sounds{rain1, rain2}));
    EXPECT_FALSE(noSongs.musicLibrarySection());

    // The first song brings the music library back on top, wherever it stands in the list.
    SoundListSections withSong = sections({silence, rain1, song, bright});
    EXPECT_EQ(titles(withSong), (std::vector<std::string>{"Songs", "Built in", "Rain Pack"}));
    EXPECT_EQ(withSong.musicLibrarySection(), 0);
    EXPECT_EQ(withSong.pathOf(song.get()), (IndexPath{0, 0}));
    EXPECT_EQ(withSong.pathOf(bright.get()), (IndexPath{1, 1}));

    // Only pack tracks: the empty built-in section still stands first.
    SoundListSections onlyPack = sections({rain1});
    EXPECT_EQ(titles(onlyPack), (std::vector<std::string>{"Built in", "Rain Pack"}));
    EXPECT_EQ(onlyPack.numberOfRows(0), 0);
}

TEST_F(SoundListSectionsTest, PositionsWrapAndComeBackIntoRange) {
    auto silence = orvelle::SoundItemSilence::silence();
    auto bright = orvelle::SoundItemBuildIn::SoundItemWithName("rng-Bright.caf");
    auto rain1 = orvelle::SoundItemInapp::SoundItemWithItunesId("com.example.rain", "r1.caf");
    auto song = orvelle::SoundItemIpod::SoundItemWithIPodId(42, "Song");
    // Sections: songs {song}, built in {silence, bright}, rain {rain1}.
    SoundListSections list = sections({silence, song, bright, rain1});

    struct Case {
        IndexPath from;
        int direction;
        IndexPath to;
    };
    const Case cases[] = {
        {{0, 0}, 1, {1, 0}},   // into the next section
        {{1, 0}, 1, {1, 1}},   // within a section
        {{2, 0}, 1, {0, 0}},   // past the last row of the last section
        {{0, 0}, -1, {2, 0}},  // before the first row: the last row of the last section
        {{1, 0}, -1, {0, 0}},  // back into the previous section's last row
        {{1, 1}, 0, {1, 1}},   // any other direction keeps the position
        {{5, 3}, 1, {1, 0}},   // a position past the sections (after a rebuild) starts at 0, 0
        {{1, 9}, -1, {2, 0}},  // a row past its section likewise
        {{-1, -1}, 0, {0, 0}}, // and a negative one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.section << "," << c.from.row << " by " << c.direction);
        EXPECT_EQ(list.shifted(c.from, c.direction), c.to);
    }
    EXPECT_EQ(list.itemAt({3, 0}), nullptr);
    EXPECT_EQ(list.itemAt({1, -1}), nullptr);

    // The empty built-in section is stepped over in both directions.
    SoundListSections packOnly = sections({rain1});
    EXPECT_EQ(packOnly.inRange({0, 0}), (IndexPath{0, 0}));
    EXPECT_EQ(packOnly.shifted({1, 0}, 1), (IndexPath{1, 0}));
    EXPECT_EQ(packOnly.shifted({1, 0}, -1), (IndexPath{1, 0}));
}

} // namespace
