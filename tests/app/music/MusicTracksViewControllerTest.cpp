/*
 * Drives the music track list as a user would, through row taps, mode buttons, the slider and next
 * or previous steps, then checks what reached the settings, the sound manager and the views. Those
 * three are the shared state: a choice is written to the settings as a sound id, the manager plays
 * the item, and the check mark follows the stored id. Most tests take a ready list and song from
 * the fixture, while the tab host test builds its own world and goes through the controller
 * registry. The later tests cover the sliding mode panel and the duration picker, which reports
 * back to the list.
 */
#include "app/music/MusicTracksViewController.h"

#include "app/AppClasses.h"
#include "app/music/MusicTabHostViewController.h"
#include "app/music/MusicTracksOwner.h"
#include "app/music/SetDurationViewController.h"
#include "app/utils/SpyView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "tests/app/music/MusicTracksFixture.h"

#include "core/sound/SoundItemIpod.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/core/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace {

using music_testing::MusicTracksViewControllerTest;
using orvelle::SoundItem;
using ui::IndexPath;

// The modes differ in which stored id decides the check mark, not in which sounds are listed.
TEST_F(MusicTracksViewControllerTest, BothModesShowTheSameRowsWithTheirOwnCheckmark) {
    ASSERT_NE(list.tracksTableView(), nullptr);
    EXPECT_EQ(list.title(), "Music");
    EXPECT_EQ(list.soundType(), orvelle::kSoundTypeLull);
    ASSERT_EQ(list.sections().sections().front().title, "My Music");
    EXPECT_EQ(pathOf(song), (IndexPath{0, 0}));

    auto lullChoice = manager().findSoundById(stored("SelectedMusicId"));
    auto alarmChoice = manager().findSoundById(stored("SelectedAlarmId"));
    ASSERT_TRUE(lullChoice && alarmChoice);
    // The two choices have to differ, or a check mark that stayed put after the mode change would
    // pass unnoticed.
    ASSERT_NE(lullChoice, alarmChoice);
    // This is a copy, so the comparison below is against the rows as they were before the mode
    // change.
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
    // The two volumes differ so that a carry-over shows: the song starts at 0.9 and must end at
    // 0.3, the level of the choice it replaces.
    oldChoice->setVolume(0.3);
    song->setVolume(0.9);

    list.didSelectRow(table(), *pathOf(song));
    EXPECT_EQ(stored("SelectedMusicId"), song->soundId());
    EXPECT_DOUBLE_EQ(song->volume(), 0.3);
    EXPECT_EQ(manager().curPlayItem(), song);
    EXPECT_EQ(checkedRows(), std::vector<IndexPath>{*pathOf(song)});

    // The second tap on the chosen row stops playback and the third starts it again, while the
    // stored choice stays the same.
    list.didSelectRow(table(), *pathOf(song));
    EXPECT_FALSE(manager().isPlaying());
    list.didSelectRow(table(), *pathOf(song));
    EXPECT_EQ(manager().curPlayItem(), song);
    EXPECT_EQ(stored("SelectedMusicId"), song->soundId());
}

TEST_F(MusicTracksViewControllerTest, WithoutAMatchingIdNoRowIsCheckedAndTheFirstChoiceKeepsItsVolume) {
    // No sound has this id, so there is no previous choice whose volume could be carried over, and
    // the song keeps its own 0.6 below.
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
    // Taken from the sections rather than written out, so the test does not depend on how many
    // sounds the world holds. The last section needs at least one row.
    const IndexPath lastRow{last, list.sections().numberOfRows(last) - 1};

    list.didSelectRow(table(), {0, 0});
    list.shiftPlayingTrack(-1);
    EXPECT_EQ(list.currentPlayingPath(), lastRow);
    EXPECT_EQ(stored("SelectedMusicId"), at(lastRow)->soundId());
    EXPECT_EQ(manager().curPlayItem(), at(lastRow));

    // One step forward from the last row wraps to 0, 0, where the song stands.
    list.shiftPlayingTrack(1);
    EXPECT_EQ(stored("SelectedMusicId"), song->soundId());
    EXPECT_EQ(manager().curPlayItem(), song);

    // The song goes: the remembered position (0, 0 in a list that now starts elsewhere) is
    // taken from the new sections, never read outside them.
    list.shiftPlayingTrack(-1);
    // The step back has left the position on the last row. If removing the song also removes its
    // section, that section index lies one past the end of the rebuilt list.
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
    // Playback must be idle here, otherwise the item found playing below would not prove that the
    // slider started it.
    ASSERT_FALSE(manager().isPlaying());
    list.volumeSlider()->setValue(0.4);
    list.volumeChanged();
    EXPECT_DOUBLE_EQ(chosen->volume(), 0.4);
    EXPECT_EQ(manager().curPlayItem(), chosen);

    // This second change arrives while the preview is running: the volume must follow and the same
    // sound must still be playing.
    list.volumeSlider()->setValue(0.7);
    list.volumeChanged();
    EXPECT_DOUBLE_EQ(chosen->volume(), 0.7);
    EXPECT_EQ(manager().curPlayItem(), chosen);
}

} // namespace

namespace {

using music_testing::FakeOwner;

TEST_F(MusicTracksViewControllerTest, TheChooserPanelStaysInLandscapeAndSlidesOutInPortrait) {
    FakeOwner owner;
    list.setParentController(&owner);
    ui::View& panel = *list.selectModeView();
    const double width = panel.frame().size.width;
    // Posts the notification directly, standing in for a touch outside the panel.
    auto touchOutside = [] {
        foundation::NotificationCenter::defaultCenter().post(orvelle::SpyView::hitDetectedNotification);
    };

    struct Case {
        ui::InterfaceOrientation orientation;
        double placed;      // where the panel stands for the orientation
        double afterToggle; // after the bar button
        double afterTouch;  // after a touch outside it
        double content;     // where the rest of the screen starts
    };
    // With a panel 200 wide, portrait places it at -200, the button brings it to 0 and a touch
    // outside sends it back to -200. Landscape places it at 0 with the content starting at 200;
    // the button moves it to -200, and a touch then does not bring it back.
    const Case cases[] = {
        {ui::InterfaceOrientation::Portrait, -width, 0, -width, 0},
        {ui::InterfaceOrientation::PortraitUpsideDown, -width, 0, -width, 0},
        {ui::InterfaceOrientation::LandscapeLeft, 0, -width, -width, width},
        {ui::InterfaceOrientation::LandscapeRight, 0, -width, -width, width},
    };
    ui::View& content = *list.entireMusicView();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        // The owner and the call below get the same orientation, since the toggle and the touch
        // carry none of their own.
        owner.orientation = c.orientation;
        list.relocateSubviewsforOrientation(c.orientation);
        EXPECT_EQ(panel.frame().origin.x, c.placed);
        EXPECT_EQ(content.frame().origin.x, c.content);
        // The right edge stays fixed, so in landscape the content gets narrower by the panel's
        // width instead of being pushed off the screen.
        EXPECT_EQ(content.frame().maxX(), list.view().bounds().maxX());
        list.toggleSelectModeView();
        EXPECT_EQ(panel.frame().origin.x, c.afterToggle);
        touchOutside();
        EXPECT_EQ(panel.frame().origin.x, c.afterTouch);
    }
    // In landscape a touch outside leaves the open panel where it is.
    owner.orientation = ui::InterfaceOrientation::LandscapeLeft;
    // The last case left the panel at -width, so it has to be placed again before the touch can
    // show that it stays open.
    list.relocateSubviewsforOrientation(owner.orientation);
    touchOutside();
    EXPECT_EQ(panel.frame().origin.x, 0);
    // The owner is a local that is destroyed before the fixture's list, so the list must let go of
    // the pointer first.
    list.setParentController(nullptr);
}

TEST(MusicTabHostTest, TheMusicTabShowsTheSoundListBelowABarWithTheModeButton) {
    sound_testing::SoundWorld world{true};
    world.makeManager();
    orvelle::registerApplicationClasses();
    // The registry finds controllers by name, so the classes must be registered before this. The
    // name differs from the type it yields, which the cast below confirms.
    auto screen = ui::ControllerRegistry::makeController("MusicShopViewController");
    auto* host = dynamic_cast<orvelle::MusicTabHostViewController*>(screen.get());
    ASSERT_NE(host, nullptr);
    host->tracks().setSettings(world.settings);
    // Called for its effect: the checks below need the view hierarchy and bar items, and the
    // settings are handed over before it.
    host->view();
    EXPECT_EQ(host->tracks().parentController(), host);
    EXPECT_EQ(host->tracks().view().superview(), &host->view());
    EXPECT_EQ(host->inappContent(), nullptr);
    ASSERT_NE(host->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_EQ(host->navigationItem().leftBarButtonItem()->title(), "Mode");

    ui::View& panel = *host->tracks().selectModeView();
    const double before = panel.frame().origin.x;
    auto* modeButton = dynamic_cast<ui::Control*>(host->navigationItem().leftBarButtonItem()->view().get());
    ASSERT_NE(modeButton, nullptr);
    modeButton->sendActionsForControlEvents(ui::TouchUpInside);
    // Checks that the button reaches the panel, leaving open which way it slides.
    EXPECT_NE(panel.frame().origin.x, before);

    // Appearing with a song in the sound list, the list puts its edit button into the bar.
    EXPECT_EQ(host->navigationItem().rightBarButtonItem(), nullptr);
    auto sounds = world.manager->allSounds();
    sounds.push_back(orvelle::SoundItemIpod::SoundItemWithIPodId(3, "Song"));
    world.manager->setAllSounds(sounds);
    // The sounds were replaced without a rebuild call, so appearing must itself notice the new
    // song.
    host->beginAppearance(true, false);
    ASSERT_NE(host->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_EQ(host->editButton()->title(), "Edit");
    host->beginAppearance(false, false);
}

} // namespace

namespace {

TEST_F(MusicTracksViewControllerTest, TheDurationPickerStoresEveryMoveAndTheListShowsIt) {
    list.didSelectRow(table(), *pathOf(song)); // a real sound: the list shows the minutes
    orvelle::SetDurationViewController picker;
    picker.setSettings(world.settings);
    picker.setMusicTracksViewController(&list);
    // The wheel has rows 0 to 60, so a stored 75 must select row 60. It is stored before the view
    // is first requested, so the wheel starts from it.
    world.settings.setObject("MusicDuration", foundation::Value(75)); // beyond the wheel
    picker.view();
    ui::PickerView& wheel = *picker.durationPickerView();
    EXPECT_EQ(wheel.numberOfRows(0), 61);
    EXPECT_EQ(wheel.selectedRow(0), 60);

    struct Case {
        int row;
        std::string title;
        std::string text;
    };
    const Case cases[] = {{0, "00", "0 min"}, {5, "05", "5 min"}, {60, "60", "60 min"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The wheel pads to two digits while the list does not: row 5 reads "05" here and "5 min"
        // there.
        EXPECT_EQ(picker.titleForRow(wheel, c.row, 0), c.title);
        picker.didSelectRow(wheel, c.row, 0);
        EXPECT_EQ(world.settings.integerForKey("MusicDuration"), c.row);
        // Row 0 stores the number 0, so this asks whether the value holds an integer, not whether
        // it is non-zero.
        EXPECT_TRUE(world.settings.objectForKey("MusicDuration").integer());
        EXPECT_EQ(list.durationTextField()->text(), c.text);
    }
}

} // namespace
