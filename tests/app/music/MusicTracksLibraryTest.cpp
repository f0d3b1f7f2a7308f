/*
 * Tests the music track list from the user's side: picking and deleting songs, the duration and
 * volume controls, bonus tracks and purchased packs. The fixture holds the list together with its
 * sound manager, settings and catalogue, and the tests mostly call the list's table and button
 * handlers directly. A choice or a change passes from the list to the manager and the settings, so
 * the results are read back from the sections, the manager's sounds and the stored values. Tests
 * that open popovers put the view into a window first, and those about editing attach an owner to
 * take the button.
 */
#include "app/AppClasses.h"
#include "app/music/SetDurationViewController.h"
#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundItemInapp.h"
#include "core/sound/SoundItemSilence.h"
#include "platform/media/OutputVolume.h"
#include "platform/media/picker/MediaPickerController.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "tests/app/music/MusicTracksFixture.h"

#include <fstream>

namespace {

using music_testing::FakeOwner;
using music_testing::MusicTracksViewControllerTest;
using orvelle::SoundItem;
using ui::IndexPath;

// The list with an owner whose bar takes the edit button.
class MusicTracksEditingTest : public MusicTracksViewControllerTest {
protected:
    // The owner has to be set before the update, because the edit button is placed on the owner's
    // bar.
    MusicTracksEditingTest() {
        list.setParentController(&owner);
        list.updateEditButton();
    }

    // Gives an empty vector when there is no song section, as after the last song is deleted.
    // Otherwise it returns a copy of the rows, which does not follow later changes.
    std::vector<std::shared_ptr<SoundItem>> songRows() const {
        auto section = list.sections().musicLibrarySection();
        return section ? list.sections().sections()[std::size_t(*section)].rows
                       : std::vector<std::shared_ptr<SoundItem>>{};
    }
    // Calls the table's callback directly, so it can also ask for rows whose editing style forbids
    // deleting.
    void deleteRow(IndexPath path) {
        list.commitEditingStyle(table(), ui::TableViewCellEditingStyle::Delete, path);
    }
    std::string editTitle() const { return owner.button ? owner.button->title() : std::string("(none)"); }
    // Hands songs to the list as a finished pick. The picker is made just to be the sender and is
    // not shown.
    void pick(const std::vector<media::MediaItem>& items) {
        media::MediaPickerController picker(world.musicLibrary);
        list.mediaPickerDidPickMediaItems(picker, items);
    }

    FakeOwner owner;
};

// A song is refused if both its id and its title match a listed one. Starting from (7, Song), the
// first pick is refused, the next two differ in title or in id and are added, and the last repeats
// the third. The section grows from 1 row to 3.
TEST_F(MusicTracksEditingTest, PickedSongsAreAppendedOnceByIdAndTitleInTheModeOfTheList) {
    // Tag 12 switches to the alarm list, so picked songs must get the alarm type although the
    // fixture's own song is a lull sound.
    tapMode(12);
    const std::string chosenAlarm = stored("SelectedAlarmId");
    struct Case {
        std::uint64_t id;
        std::string title;
        bool added;
    };
    const Case cases[] = {
        {7, "Song", false},       // listed already
        {7, "Song (live)", true}, // same id, another title
        {8, "Song", true},        // another id, same title
        {8, "Song", false},       // the one just added
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " " + std::to_string(c.id));
        const std::size_t before = songRows().size();
        // The file path is the same in each case, so the id and the title have to make the
        // difference.
        pick({{c.id, c.title, "", world.musicPath / "x.wav"}});
        ASSERT_EQ(songRows().size(), before + (c.added ? 1 : 0));
        if (!c.added)
            continue;
        // New songs go to the end of the section, so the last row is the one just picked.
        auto added = std::dynamic_pointer_cast<orvelle::SoundItemIpod>(songRows().back());
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->ipodId(), c.id);
        EXPECT_EQ(added->ipodName(), c.title);
        EXPECT_EQ(added->soundType(), orvelle::kSoundTypeAlarm);
        // The table keeps its own row count. It has to follow the section, or the table would ask
        // for the wrong rows.
        EXPECT_EQ(table().numberOfRows(0), int(songRows().size()));
    }
    // Listed in both modes and not chosen; the sound list holds them.
    EXPECT_EQ(stored("SelectedAlarmId"), chosenAlarm);
    tapMode(11);
    // The fixture's song and the two added in the alarm list: songs are shared by both modes.
    EXPECT_EQ(songRows().size(), 3u);
    // Section 1 holds the built-in sounds. Together with the three songs they make up the
    // manager's whole list, so the refused picks left nothing behind.
    EXPECT_EQ(manager().allSounds().size(), list.sections().sections()[1].rows.size() + 3);
}

TEST_F(MusicTracksEditingTest, OnlySongsDeleteAndTheLastOneTakesItsSectionAndTheEditButtonAlong) {
    for (int section = 0; section < list.sections().numberOfSections(); ++section)
        for (int row = 0; row < list.sections().numberOfRows(section); ++row) {
            const bool isSong = dynamic_cast<orvelle::SoundItemIpod*>(at({section, row}).get()) != nullptr;
            EXPECT_EQ(list.editingStyleForRow(table(), {section, row}),
                      isSong ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None);
        }
    // Built-in rows are refused even if asked to delete.
    const auto before = manager().allSounds().size();
    // The editing style just tells the table what to offer. The delete handler has to check the
    // row again by itself, and with songs in section 0 this row is a built-in sound.
    deleteRow({1, 0});
    EXPECT_EQ(manager().allSounds().size(), before);

    // The song is the chosen lull sound and plays; editing starts from the bar's button.
    list.didSelectRow(table(), *pathOf(song));
    ASSERT_EQ(manager().curPlayItem(), song);
    EXPECT_EQ(editTitle(), "Edit");
    // The same button starts and ends editing, and its title names what the next press does.
    owner.button->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(table().isEditing());
    EXPECT_EQ(editTitle(), "Done");

    deleteRow(*pathOf(song));
    EXPECT_FALSE(pathOf(song));
    EXPECT_FALSE(list.sections().musicLibrarySection());
    // With the song section gone, the built-in sounds move from section 1 to section 0, so index
    // paths taken before the deletion no longer fit.
    EXPECT_EQ(list.sections().sections().front().title, "Built-in Sounds");
    const auto remaining = manager().allSounds();
    EXPECT_EQ(std::count(remaining.begin(), remaining.end(), song), 0);
    EXPECT_FALSE(manager().isPlaying());
    EXPECT_FALSE(table().isEditing());
    EXPECT_EQ(owner.button, nullptr);
    // The stored choice is kept: no row is checked until the user chooses one.
    EXPECT_EQ(stored("SelectedMusicId"), song->soundId());
    EXPECT_TRUE(checkedRows().empty());

    // The first song picked brings its section back on top, with the edit button.
    pick({{9, "Lullaby", "", world.musicPath / "lullaby.wav"}});
    ASSERT_EQ(list.sections().musicLibrarySection(), 0);
    EXPECT_EQ(list.sections().sections().front().title, "My Music");
    // A section inserted in the list without telling the table would make these two counts differ.
    EXPECT_EQ(table().numberOfSections(), list.sections().numberOfSections());
    EXPECT_EQ(editTitle(), "Edit");
}

TEST_F(MusicTracksEditingTest, ASwipeStartsEditingAndTheButtonsSwitchIt) {
    list.willBeginEditingRow(table(), *pathOf(song));
    EXPECT_TRUE(table().isEditing());
    // The end of a row's swipe does not end editing: the title stays Done until the button is
    // pressed.
    list.didEndEditingRow(table(), *pathOf(song));
    EXPECT_EQ(editTitle(), "Done");
    owner.button->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_FALSE(table().isEditing());
    EXPECT_EQ(editTitle(), "Edit");
    // Compared as a difference, because the steps before may have updated the bar too.
    const int updates = owner.rightButtonUpdates;
    list.hideEditButton();
    // The button is hidden but stays with the owner, whereas deleting the last song takes it away.
    EXPECT_TRUE(owner.button->isHidden());
    list.hideBonusesButtonIfNeeded();
    EXPECT_EQ(owner.rightButtonUpdates, updates + 1);
}

TEST_F(MusicTracksEditingTest, TheAddButtonOpensThePickerWhoseSongsJoinTheListAndThePopoverCloses) {
    putInWindow();
    using sound_testing::writeTone;
    writeTone(world.musicPath / "Moonlight.caf", 300, 0.2);
    writeTone(world.musicPath / "Dawn.caf", 500, 0.2);
    // Starts the preview, so that the check after the next call shows that opening the picker
    // stops it.
    list.didSelectRow(table(), *pathOf(song));
    list.addiPodTrack(*list.addiPodTrackButton());
    EXPECT_FALSE(manager().isPlaying());
    ASSERT_NE(list.popoverController(), nullptr);
    EXPECT_TRUE(list.popoverController()->isPopoverVisible());
    EXPECT_EQ(list.popoverController()->arrowDirection(), ui::PopoverArrowUp);
    auto& picker =
        dynamic_cast<media::MediaPickerController&>(list.popoverController()->contentViewController());
    EXPECT_EQ(picker.delegate(), &list);
    ASSERT_EQ(picker.items().size(), 2u);
    EXPECT_EQ(picker.items()[0].title, "Dawn");

    // The rows are tapped as Moonlight, then Dawn, yet the songs join the list as Dawn, Moonlight:
    // the picker's order counts, not the order of the taps.
    picker.didSelectRow(*picker.tableView(), {0, 1});
    picker.didSelectRow(*picker.tableView(), {0, 0});
    picker.doneButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(list.popoverController(), nullptr);
    // The closing popover holds its content until its fade-out ends, so the picker can still be
    // read here. With its delegate cleared, it can no longer report to the list.
    EXPECT_EQ(picker.delegate(), nullptr);
    ASSERT_EQ(songRows().size(), 3u);
    EXPECT_EQ(songRows()[1]->displayName(), "Dawn");
    EXPECT_EQ(songRows()[2]->displayName(), "Moonlight");

    // Cancel closes it with nothing added.
    list.addiPodTrack(*list.addiPodTrackButton());
    auto& again =
        dynamic_cast<media::MediaPickerController&>(list.popoverController()->contentViewController());
    again.cancelButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(list.popoverController(), nullptr);
    EXPECT_EQ(songRows().size(), 3u);
}

TEST_F(MusicTracksEditingTest, ASongWhoseFileLeftTheFolderStaysListedAndPreviewsNothing) {
    using sound_testing::writeTone;
    const auto file = world.musicPath / "Gone.caf";
    writeTone(file, 300, 0.2);
    const auto item = world.musicLibrary.items().at(0);
    // Taken while the file still exists. After the removal and the refresh, the listed sound
    // refers to a song the library no longer has.
    pick({item});
    auto gone = songRows().back();
    std::filesystem::remove(file);
    world.musicLibrary.refresh();

    // The rebuild must not drop the row just because its file is missing.
    list.rebuildSounds();
    ASSERT_TRUE(pathOf(gone));
    list.didSelectRow(table(), *pathOf(gone));
    EXPECT_EQ(stored("SelectedMusicId"), gone->soundId());
    // Choosing the row stores its id as usual, but with no file to open neither a player nor a
    // mixer voice is made.
    EXPECT_EQ(manager().avPlayer(), nullptr);
    EXPECT_EQ(world.mixer->voiceCount(), 0u);
}

TEST_F(MusicTracksViewControllerTest, TheDurationFieldShowsOnlyInTheLullListWithoutSilence) {
    const auto sounds = manager().allSounds();
    auto silence =
        std::find_if(sounds.begin(), sounds.end(), [](const auto& item) { return item->isSilence(); });
    ASSERT_NE(silence, sounds.end());
    const auto silent = *silence;
    world.settings.setObject("MusicDuration", foundation::Value(25));
    // The whole height the track view may fill. The duration field takes 72 from the top, so the
    // track view moves down by 72 and gets shorter by the same amount: of a height of 800, 728
    // would remain.
    const double full = list.tracksView()->superview()->bounds().size.height;

    struct Case {
        int mode;
        std::shared_ptr<SoundItem> chosen;
        bool shown;
    };
    // The cases build on one another. The last returns to the first one's state after the field
    // was hidden, so the frame must come out the same and not shrink a second time.
    const Case cases[] = {
        {11, song, true},
        {11, silent, false},
        {12, song, false},
        {11, song, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        tapMode(c.mode);
        // A switch of mode can bring back the wanted choice by itself; a row is tapped if it did
        // not.
        if (list.selectedSoundItemOfType(list.soundType()) != c.chosen)
            list.didSelectRow(table(), *pathOf(c.chosen));
        EXPECT_EQ(list.durationView()->isHidden(), !c.shown);
        EXPECT_EQ(list.tracksView()->frame().origin.y, c.shown ? 72 : 0);
        EXPECT_EQ(list.tracksView()->frame().size.height, c.shown ? full - 72 : full);
        if (c.shown) {
            EXPECT_EQ(list.durationTextField()->text(), "25 min");
        }
    }
}

TEST_F(MusicTracksViewControllerTest, TheDurationPickerOpensInItsPopoverBelowTheButtonAndARotationClosesIt) {
    putInWindow();
    FakeOwner owner;
    list.setParentController(&owner);
    list.didSelectRow(table(), *pathOf(song));
    ASSERT_FALSE(list.durationView()->isHidden());

    list.changeDurationButtonPressed();
    ASSERT_NE(list.popoverController(), nullptr);
    ui::PopoverController& popover = *list.popoverController();
    EXPECT_TRUE(popover.isPopoverVisible());
    EXPECT_EQ(popover.popoverContentSize(), (ui::Size{240, 245}));
    EXPECT_EQ(popover.arrowDirection(), ui::PopoverArrowUp);
    auto* picker = dynamic_cast<orvelle::SetDurationViewController*>(&popover.contentViewController());
    ASSERT_NE(picker, nullptr);
    // The arrow's tip is at the middle of the button's lower edge.
    const ui::Rect button =
        list.durationButton()->convertRectToView(list.durationButton()->bounds(), nullptr);
    // The arrow points up, so the top of the popover's frame is the arrow's tip and has to meet
    // the button's lower edge.
    const ui::Rect frame = popover.popoverView()->frame();
    EXPECT_NEAR(frame.midX(), button.midX(), 1);
    EXPECT_NEAR(frame.origin.y, button.maxY(), 1);

    // A move of the wheel reaches the list's text.
    picker->didSelectRow(*picker->durationPickerView(), 0, 0);
    EXPECT_EQ(list.durationTextField()->text(), "0 min");
    // Zero is stored and shown like other durations, not treated as a missing value.
    EXPECT_EQ(world.settings.integerForKey("MusicDuration"), 0);

    // With the owner's pack strip above, the arrow points lower by the strip's height.
    ui::View strip;
    // The strip has been given no frame, so its presence alone must move the arrow by 194.
    owner.strip = &strip;
    list.changeDurationButtonPressed();
    EXPECT_NEAR(list.popoverController()->popoverView()->frame().origin.y, button.maxY() + 194, 1);

    // A popover is placed for the layout before the turn, so a rotation closes it. This is checked
    // for the duration picker and, after it, for the song picker.
    list.willRotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft, 0.3);
    EXPECT_EQ(list.popoverController(), nullptr);
    list.addiPodTrack(*list.addiPodTrackButton());
    ASSERT_NE(list.popoverController(), nullptr);
    list.willRotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait, 0.3);
    EXPECT_EQ(list.popoverController(), nullptr);
}

// The list keeps a count of changes to ignore, because its own actions also move the output
// volume. The mode switch makes it skip 0.2. Then 0.3 is taken and starts the preview, which sets
// the count to 1, so the repeated 0.3 is skipped and 0.6 is taken. After stopSound the count is 1
// again, and 0.9 is skipped.
TEST_F(MusicTracksViewControllerTest, TheOutputVolumeSetsTheChosenVolumeExceptTheChangesToIgnore) {
    // A built-in sound that is not silence becomes the chosen lull sound.
    std::shared_ptr<SoundItem> chosen;
    for (const auto& row : list.sections().sections()[1].rows)
        if (!row->isSilence() && !chosen)
            chosen = row;
    ASSERT_NE(chosen, nullptr);
    list.didSelectRow(table(), *pathOf(chosen));
    // The notification passes the volume object and no number, so the new value has to be set
    // before it is posted.
    auto changeVolume = [&](double volume) {
        world.volume.setVolume(volume);
        foundation::NotificationCenter::defaultCenter().post(media::OutputVolume::didChangeNotification,
                                                             &world.volume);
    };
    tapMode(11); // a mode switch ignores the next change
    chosen->setVolume(0.5);
    changeVolume(0.2);
    EXPECT_DOUBLE_EQ(chosen->volume(), 0.5);
    // An ignored change must not start a preview either.
    EXPECT_FALSE(manager().isPlaying());

    // Taken while idle: the slider shows it and the preview starts.
    changeVolume(0.3);
    EXPECT_DOUBLE_EQ(chosen->volume(), 0.3);
    EXPECT_FLOAT_EQ(list.volumeSlider()->value(), 0.3f);
    EXPECT_EQ(manager().curPlayItem(), chosen);
    EXPECT_EQ(list.sysVolumeChangeIgnoreCount(), 1); // the preview's own start stopped the manager first
    // Uses up the change to ignore; repeating the same value leaves the chosen volume as it is.
    changeVolume(0.3);

    // Taken while playing, without restarting the preview.
    auto player = manager().curPlayItem();
    changeVolume(0.6);
    EXPECT_DOUBLE_EQ(chosen->volume(), 0.6);
    EXPECT_EQ(manager().curPlayItem(), player);

    // A stop makes the next change the program's own.
    list.stopSound();
    EXPECT_EQ(list.sysVolumeChangeIgnoreCount(), 1);
    changeVolume(0.9);
    EXPECT_DOUBLE_EQ(chosen->volume(), 0.6);
    EXPECT_FALSE(manager().isPlaying());
}

TEST_F(MusicTracksViewControllerTest, TheSliderWhilePlayingSetsTheOutputAtOnceExceptForSilence) {
    std::shared_ptr<SoundItem> silent, audible;
    // The conditional picks which of the two variables is assigned, so each ends up with the last
    // built-in row of its kind.
    for (const auto& row : list.sections().sections()[1].rows)
        (row->isSilence() ? silent : audible) = row;
    ASSERT_TRUE(silent && audible);
    for (const auto& chosen : {audible, silent}) {
        SCOPED_TRACE(chosen->displayName());
        list.didSelectRow(table(), *pathOf(chosen));
        ASSERT_EQ(manager().curPlayItem(), chosen);
        // Differs from the slider's 0.25, so a silent sound shows by the unchanged 0.5 that the
        // output was left alone. The sound's own volume takes the 0.25 in both cases.
        world.volume.setVolume(0.5);
        list.volumeSlider()->setValue(0.25);
        list.volumeChanged();
        EXPECT_DOUBLE_EQ(chosen->volume(), 0.25);
        EXPECT_NEAR(world.volume.volume(), chosen->isSilence() ? 0.5 : 0.25, 1e-6);
    }
}

TEST_F(MusicTracksViewControllerTest, ThePlayButtonShowsWhetherThePreviewPlays) {
    // The two images change places together: the normal one shows what a press will do, the
    // highlighted one what the button turns into.
    auto images = [&] {
        return std::pair{list.playTrackButton()->image(ui::StateNormal)->name(),
                         list.playTrackButton()->image(ui::StateHighlighted)->name()};
    };
    EXPECT_EQ(images(), (std::pair<std::string, std::string>{"btn_play.png", "btn_pause.png"}));
    list.startPlayingTrack();
    EXPECT_TRUE(manager().isPlaying());
    EXPECT_EQ(images(), (std::pair<std::string, std::string>{"btn_pause.png", "btn_play.png"}));
    // The same call stops a preview that is already playing.
    list.startPlayingTrack();
    EXPECT_FALSE(manager().isPlaying());
    EXPECT_EQ(images(), (std::pair<std::string, std::string>{"btn_play.png", "btn_pause.png"}));
}

// Bonus tracks in every state of their download, from the stand-in catalogue.
TEST_F(MusicTracksViewControllerTest, BonusRowsShowTheirDownloadAndOnlyInstalledOnesCanBeChosen) {
    struct Case {
        int state;
        const char* icon;
        bool spinner;
        bool chosen;
    };
    // A tap chooses the track in state 4 alone. States 1 to 3 show the spinner and ignore the tap;
    // state 5 shows the reload icon, and a tap asks the catalogue for the package again.
    const Case cases[] = {
        {1, "bonus_icon.png", true, false},         {2, "bonus_icon.png", true, false},
        {3, "bonus_icon.png", true, false},         {4, "bonus_icon.png", false, true},
        {5, "bonus_reload_icon.png", false, false},
    };
    for (const Case& c : cases) {
        orvelle::BonusPackage package;
        package.bonusItemID = "bonus" + std::to_string(c.state);
        package.type = orvelle::kSoundTypeLull;
        package.state = c.state;
        package.musicContentFolder = world.folders.path() / package.bonusItemID;
        package.tracks = {{"track.caf", "Track " + std::to_string(c.state)}};
        // The track's file exists in each state, so the state and not a missing file decides
        // whether the row can be chosen.
        sound_testing::writeTone(package.musicContentFolder / "track.caf", 300, 0.2);
        catalogue.bonusPackages.push_back(package);
    }
    // The manager has to take up the bonus tracks first, since the list then builds its rows from
    // the manager's sounds.
    manager().checkBonusMusicFiles();
    list.rebuildSounds();
    auto bonusTrack = [&](int state) -> std::shared_ptr<SoundItem> {
        for (const auto& item : manager().allSounds())
            if (auto track = std::dynamic_pointer_cast<orvelle::SoundItemBonus>(item);
                track && track->bonusItemID() == "bonus" + std::to_string(state))
                return item;
        return nullptr;
    };
    // The repeated request in state 5 is made when there is a network, so the result must not
    // depend on the machine's own.
    net::Reachability::force(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const std::shared_ptr<SoundItem> bonus = bonusTrack(c.state);
        ASSERT_NE(bonus, nullptr);
        const IndexPath path = *pathOf(bonus);
        // Bonus tracks come right below the songs, or on top when there are no songs.
        EXPECT_EQ(path.section, list.sections().musicLibrarySection() ? 1 : 0);
        auto cell = list.cellForRow(table(), path);
        auto* icon = dynamic_cast<ui::ImageView*>(cell->contentView().viewWithTag(22));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->image()->name(), c.icon);
        EXPECT_EQ(icon->frame(), (ui::Rect{670, 10, 36, 36}));
        auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell->contentView().viewWithTag(33));
        EXPECT_EQ(spinner != nullptr, c.spinner);
        if (spinner) {
            EXPECT_TRUE(spinner->isAnimating());
        }

        // Read before the tap, because the choice carries over between cases: the track chosen in
        // state 4 must still be the chosen one after the refused tap in state 5.
        const std::string before = stored("SelectedMusicId");
        calls->clear();
        list.didSelectRow(table(), path);
        EXPECT_EQ(stored("SelectedMusicId") == bonus->soundId(), c.chosen);
        if (!c.chosen) {
            EXPECT_EQ(stored("SelectedMusicId"), before);
        }
        EXPECT_EQ(calls->calls(),
                  c.state == 5 ? std::vector<std::string>{"NWPurchasesManager.makeBonusItemAvailable bonus5"}
                               : std::vector<std::string>{});
    }
    // Without network a failed track is not asked for again.
    net::Reachability::force(false);
    calls->clear();
    list.didSelectRow(table(), *pathOf(bonusTrack(5)));
    EXPECT_TRUE(calls->calls().empty());
    net::Reachability::force(std::nullopt);
    // Other rows carry neither icon nor spinner.
    auto plain = list.cellForRow(table(), *pathOf(song));
    EXPECT_EQ(plain->contentView().viewWithTag(22), nullptr);
    EXPECT_EQ(plain->contentView().viewWithTag(33), nullptr);
}

// The list reads the packs again when the number of installed ones has grown. Two of the three
// count at first. The added c.caf leaves the count at 2, so Forest Nights stays at 2 rows. Once
// the pending pack is installed the count is 3 and the reread finds 3 rows there, and 2 + 2 = 4
// under the shared title Sound Pack.
TEST_F(MusicTracksViewControllerTest,
       InstalledPacksJoinOnlyWhenTheirCountGrowsAndSectionsTakeTheCatalogueName) {
    auto pack = [&](std::string id, int state) {
        orvelle::SoundPack made;
        made.productId = std::move(id);
        made.type = orvelle::SoundPack::soundPackType;
        made.state = state;
        // Track files are written for a pending pack as well, so its state is what has to keep it
        // out of the list.
        made.haveContentData = state == orvelle::SoundPack::installedState;
        made.bank = "Relax";
        // A folder per product id keeps the packs apart, as their tracks have the same file names.
        made.contentFolder = world.folders.path() / made.productId;
        made.tracks = {{"a.caf", "A"}, {"b.caf", "B"}};
        for (const auto& track : made.tracks)
            sound_testing::writeTone(made.contentFolder / track.name, 300, 0.2);
        return made;
    };
    catalogue.regularPacks = {pack("named", 4), pack("pending", 1)};
    catalogue.binauralPacks = {pack("unnamed", 4)};
    catalogue.productNames = {{"named", "Forest Nights"}, {"unnamed", ""}};

    // Gives 0 when no section has the title, and counts the first match alone, so packs that share
    // a title must also share one section.
    auto rowsTitled = [&](const std::string& title) -> std::size_t {
        for (const auto& section : list.sections().sections())
            if (section.title == title)
                return section.rows.size();
        return 0;
    };
    list.resolveMusicPurchases();
    EXPECT_EQ(list.purchasedPackages(), 2);
    // The songs, the built-in sounds and one section for each of the two installed packs.
    ASSERT_EQ(list.sections().numberOfSections(), 4);
    EXPECT_EQ(rowsTitled("Forest Nights"), 2u);
    EXPECT_EQ(rowsTitled("Sound Pack"), 2u);

    // The same count again adds nothing, even when the catalogue lists more tracks.
    catalogue.regularPacks[0].tracks.push_back({"c.caf", "C"});
    sound_testing::writeTone(catalogue.regularPacks[0].contentFolder / "c.caf", 300, 0.2);
    list.resolveMusicPurchases();
    EXPECT_EQ(rowsTitled("Forest Nights"), 2u);
    catalogue.regularPacks[1] = pack("pending", 4);
    // No method of the list is called here: it has to react to the notification and count the
    // packs by itself.
    foundation::NotificationCenter::defaultCenter().post("kInappItemAvailableNotification");
    EXPECT_EQ(list.purchasedPackages(), 3);
    EXPECT_EQ(rowsTitled("Forest Nights"), 3u);
    EXPECT_EQ(rowsTitled("Sound Pack"), 4u); // the unnamed pack's and the pending pack's
}

TEST_F(MusicTracksViewControllerTest, ThePackButtonPresentsThePackListAsAFormSheetUnderABlackBar) {
    orvelle::registerApplicationClasses();
    list.packagesButtonPressed();
    auto* navigation = dynamic_cast<ui::NavigationController*>(list.presentedViewController());
    // The cast gives null both when nothing was presented and when the screen is not wrapped in a
    // navigation controller, so this stops the test in either case.
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->modalPresentationStyle(), ui::ViewController::PresentationStyle::FormSheet);
    ASSERT_NE(navigation->topViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController()->className(), "PurchasesViewController");
    EXPECT_EQ(navigation->navigationBar().barStyle(), ui::NavigationBar::Style::Black);
}

} // namespace
