#pragma once

#include "app/music/SoundListSections.h"
#include "app/tabs/NWViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/picker/MediaPickerControllerDelegate.h"
#include "platform/ui/PopoverControllerDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class PopoverController;
class Slider;
class TableView;
class TextField;
class View;
} // namespace ui

namespace orvelle {

class MusicTracksOwner;
class NWPurchasesManager;
class SettingsData;
class SoundItemBonus;

// The sound chooser of the music tab: the sound list in sections by source, the chosen sound
// of the current mode (lull list 1, alarm list 2) with the checkmark, stored by id
// ("SelectedMusicId", "SelectedAlarmId"); a tap chooses a row and previews it, the volume
// slider and the play, previous and next buttons act on the chosen sound, which also takes
// the output volume the user sets elsewhere. The lull list shows its duration and opens the
// duration picker; songs come from the music-library picker and only they can be deleted,
// through the owner's edit button. Main thread only.
class MusicTracksViewController : public NWViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::PopoverControllerDelegate,
                                  public media::MediaPickerControllerDelegate {
public:
    static constexpr const char* logCategory = "MusicViewController";
    static constexpr double durationViewHeight = 72;
    // The popover of the duration picker, and how far below the button's bar a pack strip
    // of the owner reaches.
    static constexpr double durationPopoverWidth = 240;
    static constexpr double durationPopoverHeight = 245;
    static constexpr double inappContentHeight = 194;
    // Tags of the bonus rows' icon and activity indicator.
    static constexpr int bonusIconTag = 22;
    static constexpr int bonusActivityTag = 33;

    MusicTracksViewController();
    ~MusicTracksViewController() override;

    // The settings the choice is stored in (DataSource::data() unless set).
    void setSettings(SettingsData& settings) { m_settings = &settings; }
    // The pack catalogue (the running delegate's unless set; none: no names, no packs).
    void setCatalogue(NWPurchasesManager* catalogue) { m_catalogue = catalogue; }

    // The screen that holds the list (not owned); cleared by the owner when it goes.
    void setParentController(MusicTracksOwner* owner) { m_parentController = owner; }
    MusicTracksOwner* parentController() const { return m_parentController; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;

    int soundType() const { return m_soundType; }
    // The chosen sound of lull (1) or alarm (2) mode; null for another type or no match.
    std::shared_ptr<SoundItem> selectedSoundItemOfType(int soundType) const;
    void rebuildSounds();
    void setMode(int soundType);
    void onModeChangeButton(ui::Control& sender);
    // Picks up packs installed since the last look: their tracks join the list.
    void resolveMusicPurchases();
    void bonusAvailable();
    int purchasedPackages() const { return m_purchasedPackages; }

    // The mode chooser panel: in landscape always in, in portrait out to the left until toggled;
    // a touch outside it ("SpyViewHitDetected") sends it out again in portrait.
    void toggleSelectModeView();
    void hideMenuView();
    void relocateSubviewsforOrientation(ui::InterfaceOrientation orientation);

    // Preview and volume.
    void stopSound();
    void playSound(const std::shared_ptr<SoundItem>& item, double startVolume);
    void volumeChanged();
    void startPlayingTrack();
    void shiftPlayingTrack(int direction);
    // The output volume changed: the chosen sound takes it (unless the change is one to
    // ignore) and, while nothing plays in the active program, starts its preview.
    void systemVolumeChanged();
    // Playback stopped: the volume change that follows is the program's own.
    void restoreVolumeControl();
    int sysVolumeChangeIgnoreCount() const { return m_sysVolumeChangeIgnoreCount; }

    // The lull duration: its text ("MusicDuration" minutes, unless silence is chosen), the
    // field shown only in the lull list without silence (the list moving down to make room),
    // and the duration picker in a popover pointing at the duration button.
    void updateDurationField();
    void updateDurationFieldFrame(ui::InterfaceOrientation orientation);
    void changeDurationButtonPressed();

    // Editing: only songs of the music library can be deleted; the owner's bar carries the
    // edit button while there are songs.
    void updateEditButton();
    void editTable();
    void doneEditingTable();
    void hideEditButton();
    void hideBonusesButtonIfNeeded();

    // Songs from the music library, through the picker in a popover; a song listed already
    // (same id and title) is not added again.
    void addiPodTrack(ui::Control& sender);
    bool iPodTrackAlreadyExistsWithIPodId(std::uint64_t ipodId, const std::string& name) const;
    void mediaPickerDidPickMediaItems(media::MediaPickerController& picker,
                                      const std::vector<media::MediaItem>& items) override;
    void mediaPickerDidCancel(media::MediaPickerController& picker) override;
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

    // The pack list, as a form sheet.
    void packagesButtonPressed();

    // The open popover (music-library picker or duration picker), if any.
    ui::PopoverController* popoverController() const { return m_popoverController.get(); }

    const SoundListSections& sections() const { return m_sections; }
    ui::IndexPath currentPlayingPath() const {
        return {m_currentPlayingSectionIndex, m_currentPlayingSoundIndex};
    }

    // Outlets.
    ui::TableView* tracksTableView() const { return m_tracksTableView.get(); }
    ui::View* tracksView() const { return m_tracksView.get(); }
    ui::Slider* volumeSlider() const { return m_volumeSlider.get(); }
    ui::Button* playTrackButton() const { return m_playTrackButton.get(); }
    ui::Button* addiPodTrackButton() const { return m_addiPodTrackButton.get(); }
    ui::Button* packagesButton() const { return m_packagesButton.get(); }
    ui::View* selectModeView() const { return m_selectModeView.get(); }
    ui::Label* selectedModeLabel() const { return m_selectedModeLabel.get(); }
    ui::View* durationView() const { return m_durationView.get(); }
    ui::TextField* durationTextField() const { return m_durationTextField.get(); }
    ui::Button* durationButton() const { return m_durationButton.get(); }
    ui::View* entireMusicView() const { return m_entireMusicView.get(); }

    // The table.
    int numberOfSections(ui::TableView& table) override;
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForHeader(ui::TableView& table, int section) override;
    bool answersHeightForHeader() const override { return true; }
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    void accessoryButtonTapped(ui::TableView& table, ui::IndexPath path) override {
        didSelectRow(table, path);
    }
    bool answersAccessoryButtonTapped() const override { return true; }
    ui::TableViewCellEditingStyle editingStyleForRow(ui::TableView& table, ui::IndexPath path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            ui::IndexPath path) override;
    bool answersCommitEditingStyle() const override { return true; }
    void willBeginEditingRow(ui::TableView& table, ui::IndexPath path) override;
    void didEndEditingRow(ui::TableView& table, ui::IndexPath path) override;

private:
    SettingsData& settings() const;
    NWPurchasesManager* catalogue() const;
    const char* selectedIdKey() const;
    void chooseItem(const std::shared_ptr<SoundItem>& item);
    void reloadTable();
    ui::InterfaceOrientation ownerOrientation();
    void slideSelectModeView(double x);
    void decorateBonusRow(ui::TableViewCell& cell, const SoundItem* item);
    static int bonusState(const SoundItemBonus& bonus);
    // Whether a tap on the row chooses it; a failed bonus row is downloaded again instead.
    bool bonusRowChosen(const SoundItem& item);
    void showPlayButtonPlaying(bool playing);
    void presentPopover(std::shared_ptr<ui::ViewController> content, ui::Size size, const ui::Rect& from);
    void dismissPopover();
    void observe();

    SettingsData* m_settings = nullptr;
    NWPurchasesManager* m_catalogue = nullptr;
    MusicTracksOwner* m_parentController = nullptr;
    int m_soundType = 1;
    SoundListSections m_sections;
    int m_currentPlayingSectionIndex = 0;
    int m_currentPlayingSoundIndex = 0;
    int m_purchasedPackages = 0;
    int m_sysVolumeChangeIgnoreCount = 0;
    std::shared_ptr<ui::PopoverController> m_popoverController;
    std::shared_ptr<ui::PopoverController> m_closingPopover;
    std::vector<foundation::Observation> m_observations;

    std::shared_ptr<ui::TableView> m_tracksTableView;
    std::shared_ptr<ui::ImageView> m_tableShadowImageView;
    std::shared_ptr<ui::View> m_tracksView;
    std::shared_ptr<ui::Slider> m_volumeSlider;
    std::shared_ptr<ui::Button> m_addiPodTrackButton;
    std::shared_ptr<ui::Button> m_prevTrackButton;
    std::shared_ptr<ui::Button> m_playTrackButton;
    std::shared_ptr<ui::Button> m_nextTrackButton;
    std::shared_ptr<ui::Button> m_packagesButton;
    std::shared_ptr<ui::Label> m_packagesLabel;
    std::shared_ptr<ui::View> m_selectModeView;
    std::shared_ptr<ui::Label> m_selectedModeLabel;
    std::shared_ptr<ui::View> m_durationView;
    std::shared_ptr<ui::TextField> m_durationTextField;
    std::shared_ptr<ui::ImageView> m_durationShadowImageView;
    std::shared_ptr<ui::Button> m_durationButton;
    std::shared_ptr<ui::View> m_contentView;
    std::shared_ptr<ui::View> m_entireMusicView;
    std::shared_ptr<ui::View> m_iPodTracksBannerView;
};

} // namespace orvelle
