// The sound list's preview and volume controls and its lull duration.
#include "app/music/MusicTracksViewController.h"

#include "app/music/MusicTracksOwner.h"
#include "app/music/SetDurationViewController.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/settings/SettingsData.h"
#include "core/sound/SoundManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <fmt/format.h>

namespace orvelle {

// The normal image shows what a tap will do, so it is the pause picture while a sound plays. The
// pressed image is the opposite one.
void MusicTracksViewController::showPlayButtonPlaying(bool playing) {
    if (!m_playTrackButton)
        return;
    auto play = ui::Image::named("btn_play.png");
    auto pause = ui::Image::named("btn_pause.png");
    m_playTrackButton->setImage(playing ? pause : play, ui::StateNormal);
    m_playTrackButton->setImage(playing ? play : pause, ui::StateHighlighted);
}

// Stopping through here keeps the play button in step; stopping the sound manager directly would
// leave the pause picture showing.
void MusicTracksViewController::stopSound() {
    SoundManager::Instance().stop();
    showPlayButtonPlaying(false);
}

void MusicTracksViewController::playSound(const std::shared_ptr<SoundItem>& item, double startVolume) {
    KREventsLogger::logger().logEvent(logCategory, "STARTED_TRACK_PLAYING", "", 0);
    SoundManager::Instance().play(item, startVolume);
    showPlayButtonPlaying(true);
}

void MusicTracksViewController::volumeChanged() {
    std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType);
    if (!chosen || !m_volumeSlider)
        return;
    // The volume is stored in the item first, because playback below starts with the item's value.
    // Moving the slider while nothing plays therefore starts the chosen sound as a preview at the
    // new volume.
    chosen->setVolume(m_volumeSlider->value());
    SoundManager& manager = SoundManager::Instance();
    if (!manager.isPlaying())
        playSound(chosen, chosen->volume());
    manager.updateSettings();
}

void MusicTracksViewController::systemVolumeChanged() {
    // Changes that the program itself caused are swallowed here. After a stop the count is 1, so
    // the next change only brings it to 0 and the one after that is treated as the user's.
    if (m_sysVolumeChangeIgnoreCount > 0) {
        --m_sysVolumeChangeIgnoreCount;
        return;
    }
    std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType);
    if (!chosen)
        return;
    SoundManager& manager = SoundManager::Instance();
    chosen->setVolume(manager.playVolume());
    if (m_volumeSlider)
        m_volumeSlider->setValue(chosen->volume());
    const ui::Application* application = ui::Application::shared();
    // By now the new volume is stored and shown, and only the preview is left out. It does not
    // start while a sound plays or the application is inactive; a missing application object does
    // not hold it back.
    if (manager.isPlaying() || (application && !application->isActive()))
        return;
    playSound(chosen, chosen->volume());
}

void MusicTracksViewController::restoreVolumeControl() {
    // The sound manager posts this on every stop, after which it may set the output volume.
    m_sysVolumeChangeIgnoreCount = 1;
}

// Works as a toggle. The stored position is first brought back within the list, which may have
// changed since, and is kept even when the call only stops the sound. If the position yields no
// item, nothing is played.
void MusicTracksViewController::startPlayingTrack() {
    ui::IndexPath at = m_sections.inRange(currentPlayingPath());
    m_currentPlayingSectionIndex = at.section;
    m_currentPlayingSoundIndex = at.row;
    if (SoundManager::Instance().isPlaying()) {
        stopSound();
        return;
    }
    if (std::shared_ptr<SoundItem> item = m_sections.itemAt(at))
        playSound(item, item->volume());
}

void MusicTracksViewController::shiftPlayingTrack(int direction) {
    // The new position is stored before the item is checked, so it is kept even if no item is
    // found there.
    ui::IndexPath at = m_sections.shifted(currentPlayingPath(), direction);
    m_currentPlayingSectionIndex = at.section;
    m_currentPlayingSoundIndex = at.row;
    std::shared_ptr<SoundItem> item = m_sections.itemAt(at);
    if (!item)
        return;
    chooseItem(item);
    // The table is reloaded before it scrolls, so the row that comes into view already shows the
    // new choice.
    reloadTable();
    if (m_tracksTableView)
        m_tracksTableView->scrollToRow(at, ui::TableView::ScrollPosition::Bottom, true);
}

void MusicTracksViewController::updateDurationField() {
    std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType);
    // For a silent item the text is left as it was, since the field is about to be hidden. The
    // frame is updated either way, because the choice decides whether the field shows at all.
    if (m_durationTextField && !(chosen && chosen->isSilence()))
        m_durationTextField->setText(fmt::format("{} {}", settings().integerForKey("MusicDuration"),
                                                 Localization::Instance().localizationForKey("_Loc_min")));
    updateDurationFieldFrame(ownerOrientation());
}

void MusicTracksViewController::updateDurationFieldFrame(ui::InterfaceOrientation) {
    if (!m_durationView || !m_tracksView || !m_tracksView->superview())
        return;
    std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType);
    // Alarms and silence have no duration to set. The strip is then hidden and the track list
    // starts at 0 with its container's full height; otherwise the list starts below the strip and
    // loses that much height. With a container 600 high and a strip of 50, the list gets 550.
    const bool hidden = m_soundType == kSoundTypeAlarm || (chosen && chosen->isSilence());
    m_durationView->setHidden(hidden);
    const double top = hidden ? 0 : durationViewHeight;
    ui::Rect frame = m_tracksView->frame();
    frame.origin.y = top;
    frame.size.height = m_tracksView->superview()->bounds().size.height - top;
    m_tracksView->setFrame(frame);
}

void MusicTracksViewController::changeDurationButtonPressed() {
    if (!m_durationButton || !m_contentView)
        return;
    auto picker = std::make_shared<SetDurationViewController>();
    picker->setSettings(settings());
    picker->setMusicTracksViewController(this);
    // The arrow points at the middle of the button's lower edge (the view that holds the
    // content stands beside the chooser panel in landscape).
    const ui::Rect button = m_durationButton->frame();
    const ui::Rect content = m_contentView->frame();
    const ui::Point music = m_entireMusicView ? m_entireMusicView->frame().origin : ui::Point{};
    // The rectangle starts at (0, 0) and is twice as wide as the distance to the button's middle,
    // which puts its own middle there. With offsets 300, 20 and 10 and a button 100 wide, the
    // middle lies at 380 and the width is 760.
    const double width = 2 * (music.x + content.origin.x + button.origin.x + button.size.width / 2);
    // The pack strip adds to the height only when the owner shows one, as it moves the music view
    // down.
    const double stripHeight =
        m_parentController && m_parentController->inappContent() ? inappContentHeight : 0;
    const double height = stripHeight + music.y + content.origin.y + button.origin.y + button.size.height;
    presentPopover(picker, {durationPopoverWidth, durationPopoverHeight}, {{0, 0}, {width, height}});
}

void MusicTracksViewController::presentPopover(std::shared_ptr<ui::ViewController> content, ui::Size size,
                                               const ui::Rect& from) {
    // Any open popover is closed first, so m_popoverController refers to one at most.
    dismissPopover();
    m_popoverController = std::make_shared<ui::PopoverController>(std::move(content));
    m_popoverController->setPopoverContentSize(size);
    m_popoverController->setDelegate(this);
    m_popoverController->presentFromRect(from, view(), ui::PopoverArrowUp, true);
}

void MusicTracksViewController::dismissPopover() {
    if (!m_popoverController)
        return;
    // The delegate is cleared before the dismissal, so closing from code does not also run
    // popoverControllerDidDismissPopover().
    m_popoverController->setDelegate(nullptr);
    m_popoverController->dismiss(true);
    // Kept until the next one closes: the dismissal may come from its own content's action.
    m_closingPopover = std::move(m_popoverController);
}

void MusicTracksViewController::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
    // Only the current popover counts; a late message from an earlier one must not drop its
    // successor. Moving the pointer to m_closingPopover keeps the popover alive while its own call
    // is still running, and releases the one closed before it.
    if (&popover == m_popoverController.get()) {
        m_popoverController->setDelegate(nullptr);
        m_closingPopover = std::move(m_popoverController);
    }
}

} // namespace orvelle
