#pragma once

#include "app/music/SoundListSections.h"
#include "app/tabs/NWViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <vector>

namespace ui {
class Button;
class Label;
class Slider;
class TableView;
class TextField;
class View;
} // namespace ui

namespace orvelle {

class MusicTracksOwner;
class SettingsData;

// The sound chooser of the music tab: the sound list in sections by source, the chosen sound
// of the current mode (lull list 1, alarm list 2) with the checkmark, stored by id
// ("SelectedMusicId", "SelectedAlarmId"); a tap chooses a row and previews it, the volume
// slider and the play, previous and next buttons act on the chosen sound. Main thread only.
class MusicTracksViewController : public NWViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    MusicTracksViewController();
    ~MusicTracksViewController() override;

    // The settings the choice is stored in (DataSource::data() unless set).
    void setSettings(SettingsData& settings) { m_settings = &settings; }

    // The screen that holds the list (not owned); cleared by the owner when it goes.
    void setParentController(MusicTracksOwner* owner) { m_parentController = owner; }
    MusicTracksOwner* parentController() const { return m_parentController; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;

    int soundType() const { return m_soundType; }
    // The chosen sound of lull (1) or alarm (2) mode; null for another type or no match.
    std::shared_ptr<SoundItem> selectedSoundItemOfType(int soundType) const;
    void rebuildSounds();
    void setMode(int soundType);
    void onModeChangeButton(ui::Control& sender);
    void bonusAvailable();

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
    // Redraws the duration text ("MusicDuration" minutes) unless silence is the chosen sound.
    void updateDurationField();

    const SoundListSections& sections() const { return m_sections; }
    ui::IndexPath currentPlayingPath() const {
        return {m_currentPlayingSectionIndex, m_currentPlayingSoundIndex};
    }

    // Outlets.
    ui::TableView* tracksTableView() const { return m_tracksTableView.get(); }
    ui::Slider* volumeSlider() const { return m_volumeSlider.get(); }
    ui::Button* playTrackButton() const { return m_playTrackButton.get(); }
    ui::View* selectModeView() const { return m_selectModeView.get(); }
    ui::Label* selectedModeLabel() const { return m_selectedModeLabel.get(); }
    ui::TextField* durationTextField() const { return m_durationTextField.get(); }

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

private:
    SettingsData& settings() const;
    const char* selectedIdKey() const;
    void chooseItem(const std::shared_ptr<SoundItem>& item);
    void reloadTable();
    ui::InterfaceOrientation ownerOrientation();
    void slideSelectModeView(double x);

    SettingsData* m_settings = nullptr;
    MusicTracksOwner* m_parentController = nullptr;
    int m_soundType = 1;
    SoundListSections m_sections;
    int m_currentPlayingSectionIndex = 0;
    int m_currentPlayingSoundIndex = 0;
    std::vector<foundation::Observation> m_observations;

    std::shared_ptr<ui::TableView> m_tracksTableView;
    std::shared_ptr<ui::View> m_tracksView;
    std::shared_ptr<ui::Slider> m_volumeSlider;
    std::shared_ptr<ui::Button> m_prevTrackButton;
    std::shared_ptr<ui::Button> m_playTrackButton;
    std::shared_ptr<ui::Button> m_nextTrackButton;
    std::shared_ptr<ui::View> m_selectModeView;
    std::shared_ptr<ui::Label> m_selectedModeLabel;
    std::shared_ptr<ui::TextField> m_durationTextField;
};

} // namespace orvelle
