#include "app/music/MusicTracksViewController.h"

#include "core/sound/SoundItemIpod.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/core/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace {

using orvelle::SoundItem;
using ui::IndexPath;

// A list on a sound manager of its own: the test bundle's sounds (silence, "A New Day",
// "Bright", "Hum") and one song, the list's view loaded from the build's bundle.
class MusicTracksViewControllerTest : public ::testing::Test {
protected:
    MusicTracksViewControllerTest() {
        orvelle::SoundManager& manager = world.makeManager();
        auto sounds = manager.allSounds();
        song = orvelle::SoundItemIpod::SoundItemWithIPodId(7, "Song");
        song->setSoundType(orvelle::kSoundTypeLull);
        sounds.push_back(song);
        manager.setAllSounds(sounds);
        list.setSettings(world.settings);
        list.view();
        list.viewWillAppear(false);
    }
    ~MusicTracksViewControllerTest() override { list.viewWillDisappear(false); }

    orvelle::SoundManager& manager() { return *world.manager; }
    ui::TableView& table() { return *list.tracksTableView(); }
    std::shared_ptr<SoundItem> at(IndexPath path) const { return list.sections().itemAt(path); }
    std::optional<IndexPath> pathOf(const std::shared_ptr<SoundItem>& item) const {
        return list.sections().pathOf(item.get());
    }
    // The rows that carry the checkmark, as the table would draw them.
    std::vector<IndexPath> checkedRows() {
        std::vector<IndexPath> checked;
        for (int section = 0; section < list.numberOfSections(table()); ++section)
            for (int row = 0; row < list.numberOfRows(table(), section); ++row)
                if (list.cellForRow(table(), {section, row})->accessoryType() ==
                    ui::TableViewCellAccessory::Checkmark)
                    checked.push_back({section, row});
        return checked;
    }
    std::string stored(const char* key) const { return world.settings.stringForKey(key); }
    void tapMode(int tag) {
        list.onModeChangeButton(*dynamic_cast<ui::Control*>(list.view().viewWithTag(tag)));
    }

    sound_testing::SoundWorld world{true};
    std::shared_ptr<SoundItem> song;
    orvelle::MusicTracksViewController list;
};

TEST_F(MusicTracksViewControllerTest, BothModesShowTheSameRowsWithTheirOwnCheckmark) {
    ASSERT_NE(list.tracksTableView(), nullptr);
    EXPECT_EQ(list.title(), "Music");
    EXPECT_EQ(list.soundType(), orvelle::kSoundTypeLull);
    ASSERT_EQ(list.sections().sections().front().title, "My Music");
    EXPECT_EQ(pathOf(song), (IndexPath{0, 0}));

    auto lullChoice = manager().findSoundById(stored("SelectedMusicId"));
    auto alarmChoice = manager().findSoundById(stored("SelectedAlarmId"));
    ASSERT_TRUE(lullChoice && alarmChoice);
    ASSERT_NE(lullChoice, alarmChoice);
    const auto lullSections = list.sections().sections();
    EXPECT_EQ(checkedRows(), std::vector<IndexPath>{*pathOf(lullChoice)});

    tapMode(12);
    EXPECT_EQ(list.soundType(), orvelle::kSoundTypeAlarm);
    EXPECT_EQ(list.sections().sections().size(), lullSections.size());
    for (std::size_t i = 0; i < lullSections.size(); ++i)
        EXPECT_EQ(list.sections().sections()[i].rows, lullSections[i].rows);
    EXPECT_EQ(checkedRows(), std::vector<IndexPath>{*pathOf(alarmChoice)});
    EXPECT_TRUE(dynamic_cast<ui::Control*>(list.view().viewWithTag(12))->isSelected());
    EXPECT_FALSE(dynamic_cast<ui::Control*>(list.view().viewWithTag(11))->isSelected());
}

TEST_F(MusicTracksViewControllerTest, ChoosingARowPlaysItAtTheOldChoicesVolumeAndTappingItAgainToggles) {
    auto oldChoice = manager().findSoundById(stored("SelectedMusicId"));
    oldChoice->setVolume(0.3);
    song->setVolume(0.9);

    list.didSelectRow(table(), *pathOf(song));
    EXPECT_EQ(stored("SelectedMusicId"), song->soundId());
    EXPECT_DOUBLE_EQ(song->volume(), 0.3);
    EXPECT_EQ(manager().curPlayItem(), song);
    EXPECT_EQ(checkedRows(), std::vector<IndexPath>{*pathOf(song)});

    list.didSelectRow(table(), *pathOf(song));
    EXPECT_FALSE(manager().isPlaying());
    list.didSelectRow(table(), *pathOf(song));
    EXPECT_EQ(manager().curPlayItem(), song);
    EXPECT_EQ(stored("SelectedMusicId"), song->soundId());
}

TEST_F(MusicTracksViewControllerTest, WithoutAMatchingIdNoRowIsCheckedAndTheFirstChoiceKeepsItsVolume) {
    world.settings.setObject("SelectedMusicId", foundation::Value(std::string("gone")));
    list.rebuildSounds();
    EXPECT_TRUE(checkedRows().empty());
    EXPECT_EQ(list.selectedSoundItemOfType(3), nullptr);

    song->setVolume(0.6);
    list.didSelectRow(table(), *pathOf(song));
    EXPECT_DOUBLE_EQ(song->volume(), 0.6);
    EXPECT_EQ(stored("SelectedMusicId"), song->soundId());
}

TEST_F(MusicTracksViewControllerTest, NextAndPreviousWrapAroundTheListAndChooseTheRow) {
    const int last = list.sections().numberOfSections() - 1;
    const IndexPath lastRow{last, list.sections().numberOfRows(last) - 1};

    list.didSelectRow(table(), {0, 0});
    list.shiftPlayingTrack(-1);
    EXPECT_EQ(list.currentPlayingPath(), lastRow);
    EXPECT_EQ(stored("SelectedMusicId"), at(lastRow)->soundId());
    EXPECT_EQ(manager().curPlayItem(), at(lastRow));

    list.shiftPlayingTrack(1);
    EXPECT_EQ(stored("SelectedMusicId"), song->soundId());
    EXPECT_EQ(manager().curPlayItem(), song);

    // The song goes: the remembered position (0, 0 in a list that now starts elsewhere) is
    // taken from the new sections, never read outside them.
    list.shiftPlayingTrack(-1);
    auto sounds = manager().allSounds();
    std::erase(sounds, song);
    manager().setAllSounds(sounds);
    list.rebuildSounds();
    list.startPlayingTrack(); // stops the preview
    list.startPlayingTrack();
    EXPECT_NE(manager().curPlayItem(), nullptr);
}

TEST_F(MusicTracksViewControllerTest, TheSliderSetsTheChosenVolumeAndStartsThePreviewWhenIdle) {
    auto chosen = manager().findSoundById(stored("SelectedMusicId"));
    ASSERT_FALSE(manager().isPlaying());
    list.volumeSlider()->setValue(0.4);
    list.volumeChanged();
    EXPECT_DOUBLE_EQ(chosen->volume(), 0.4);
    EXPECT_EQ(manager().curPlayItem(), chosen);

    list.volumeSlider()->setValue(0.7);
    list.volumeChanged();
    EXPECT_DOUBLE_EQ(chosen->volume(), 0.7);
    EXPECT_EQ(manager().curPlayItem(), chosen);
}

} // namespace
