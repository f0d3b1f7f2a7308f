// The sound list's editing, its songs from the music library and the pack list.
#include "app/music/MusicTracksViewController.h"

#include "app/music/MusicTracksOwner.h"
#include "app/tabs/NavigationBarLook.h"
#include "app/utils/NWUtils.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/sound/SoundItemIpod.h"
#include "core/sound/SoundManager.h"
#include "platform/media/picker/MediaPickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace orvelle {

// Only songs from the music library can be deleted. Other sounds get no delete control, and
// neither does a path that yields no item, since the cast of null is null.
ui::TableViewCellEditingStyle MusicTracksViewController::editingStyleForRow(ui::TableView&,
                                                                            ui::IndexPath path) {
    return dynamic_cast<const SoundItemIpod*>(m_sections.itemAt(path).get())
               ? ui::TableViewCellEditingStyle::Delete
               : ui::TableViewCellEditingStyle::None;
}

void MusicTracksViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                   ui::IndexPath path) {
    // The item is fetched and held before anything changes, because the path no longer points at
    // it once the sections are rebuilt.
    std::shared_ptr<SoundItem> item = m_sections.itemAt(path);
    if (style != ui::TableViewCellEditingStyle::Delete || !dynamic_cast<const SoundItemIpod*>(item.get()))
        return;
    // The stored choice stays as it is: a deleted song leaves its mode without a checkmark.
    SoundManager& manager = SoundManager::Instance();
    std::vector<std::shared_ptr<SoundItem>> sounds = manager.allSounds();
    // The comparison is by pointer, so exactly this object is removed and not another entry that
    // happens to have the same song id.
    std::erase(sounds, item);
    manager.setAllSounds(sounds);
    rebuildSounds();
    // Whatever is playing is stopped, whether or not it is the deleted song.
    stopSound();
    reloadTable();
    updateEditButton();
}

void MusicTracksViewController::willBeginEditingRow(ui::TableView& table, ui::IndexPath) {
    // Editing that starts on one row puts the whole table into editing mode.
    table.setEditing(true, true);
}

void MusicTracksViewController::didEndEditingRow(ui::TableView&, ui::IndexPath) {
    updateEditButton();
}

// The button is made anew on each call, with its title and action taken from the table's current
// mode: "Done" ends editing and "Edit" starts it. Call this after any change to the songs or to
// the editing mode, or the bar shows a stale button.
void MusicTracksViewController::updateEditButton() {
    if (!m_parentController)
        return;
    const bool editing = m_tracksTableView && m_tracksTableView->isEditing();
    const std::optional<int> songs = m_sections.musicLibrarySection();
    if (songs && m_sections.numberOfRows(*songs) > 0) {
        const Localization& localization = Localization::Instance();
        auto button = NWUtils::createStrechableButtonWithText(
            localization.localizationForKey(editing ? "Done" : "Edit"));
        if (editing)
            button->addAction(
                ui::TouchUpInside, [this](ui::Control&) { doneEditingTable(); }, "doneEditingTable");
        else
            button->addAction(
                ui::TouchUpInside, [this](ui::Control&) { editTable(); }, "editTable");
        m_parentController->setEditButton(button);
    } else {
        // With no songs left there is nothing to edit and no "Done" button to leave the mode with,
        // so editing is ended here.
        if (editing)
            m_tracksTableView->setEditing(false, true);
        m_parentController->setEditButton(nullptr);
    }
    // The button is set before this call, because the owner builds its bar item from the stored
    // button.
    m_parentController->updateRightButtonItem();
}

void MusicTracksViewController::editTable() {
    if (m_tracksTableView)
        m_tracksTableView->setEditing(true, true);
    // The mode is switched first, since updateEditButton() reads it from the table to choose the
    // title.
    updateEditButton();
}

void MusicTracksViewController::doneEditingTable() {
    if (m_tracksTableView)
        m_tracksTableView->setEditing(false, true);
    updateEditButton();
}

// The button is hidden but stays with the owner. The next updateEditButton() replaces it, so the
// hiding lasts only until then.
void MusicTracksViewController::hideEditButton() {
    if (m_parentController)
        if (std::shared_ptr<ui::Button> button = m_parentController->editButton())
            button->setHidden(true);
}

// Nothing is hidden here directly; the owner is asked to lay out its right bar items again and
// decides what they show.
void MusicTracksViewController::hideBonusesButtonIfNeeded() {
    if (m_parentController)
        m_parentController->updateRightButtonItem();
}

void MusicTracksViewController::addiPodTrack(ui::Control& sender) {
    KREventsLogger::logger().logEvent(logCategory, "ADD_IPOD_TRACK_CLICKED", "", 0);
    stopSound();
    auto picker = std::make_shared<media::MediaPickerController>(SoundManager::Instance().musicLibrary());
    picker->setDelegate(this);
    const Localization& localization = Localization::Instance();
    // The result is dropped on purpose: the call makes the picker load its view before its two
    // buttons are given their titles.
    picker->view();
    picker->doneButton()->setTitle(localization.localizationForKey("Done"));
    picker->cancelButton()->setTitle(localization.localizationForKey("Cancel"));
    ui::Rect from = sender.frame();
    // The sender's frame is relative to its container, while the popover is placed in this
    // controller's view. A button at (10, 20) inside a music view that starts at (320, 0) gives
    // the origin (330, 20).
    if (m_entireMusicView) {
        from.origin.x += m_entireMusicView->frame().origin.x;
        from.origin.y += m_entireMusicView->frame().origin.y;
    }
    presentPopover(picker, {media::MediaPickerController::width, media::MediaPickerController::height}, from);
}

// Both the id and the name must match, so a song with a known id but a different title counts as
// new. Without a music library section there are no songs to compare with.
bool MusicTracksViewController::iPodTrackAlreadyExistsWithIPodId(std::uint64_t ipodId,
                                                                 const std::string& name) const {
    const std::optional<int> songs = m_sections.musicLibrarySection();
    if (!songs)
        return false;
    const auto& rows = m_sections.sections()[static_cast<std::size_t>(*songs)].rows;
    return std::any_of(rows.begin(), rows.end(), [&](const std::shared_ptr<SoundItem>& row) {
        const auto* song = dynamic_cast<const SoundItemIpod*>(row.get());
        return song && song->ipodId() == ipodId && song->ipodName() == name;
    });
}

void MusicTracksViewController::mediaPickerDidPickMediaItems(media::MediaPickerController& picker,
                                                             const std::vector<media::MediaItem>& items) {
    SoundManager& manager = SoundManager::Instance();
    // Songs are added one at a time with a rebuild after each, so the duplicate check for the next
    // pick runs against a list that is already up to date.
    for (const media::MediaItem& picked : items) {
        if (iPodTrackAlreadyExistsWithIPodId(picked.persistentId, picked.title))
            continue;
        auto song = SoundItemIpod::SoundItemWithIPodId(picked.persistentId, picked.title);
        song->setSoundType(m_soundType);
        std::vector<std::shared_ptr<SoundItem>> sounds = manager.allSounds();
        sounds.push_back(song);
        manager.setAllSounds(sounds);
        // Read before the rebuild, which may create the section. When two songs are picked for a
        // list that has none, the first finds no section and reloads the table, and the second
        // finds one and is inserted as row 1 of section 0.
        const bool hadSongs = m_sections.musicLibrarySection().has_value();
        rebuildSounds();
        if (hadSongs && m_tracksTableView) {
            // The new song is the music library's last row.
            m_tracksTableView->insertRows({{0, m_sections.numberOfRows(0) - 1}},
                                          ui::TableView::RowAnimation::Fade);
        } else {
            // A section that has just come into being cannot be shown by inserting a row, so the
            // whole table is reloaded and then scrolled to its top row.
            reloadTable();
            if (m_tracksTableView)
                m_tracksTableView->scrollToRow({0, 0}, ui::TableView::ScrollPosition::Bottom, true);
        }
    }
    // The delegate is cleared before the popover closes, so the picker cannot call back while it
    // is going away. Cancelling does the same.
    picker.setDelegate(nullptr);
    updateEditButton();
    dismissPopover();
}

void MusicTracksViewController::mediaPickerDidCancel(media::MediaPickerController& picker) {
    picker.setDelegate(nullptr);
    dismissPopover();
}

void MusicTracksViewController::packagesButtonPressed() {
    std::shared_ptr<ui::ViewController> packs =
        ui::ControllerRegistry::makeController("PurchasesViewController");
    // The pack screen is made by its registered name; when nothing is registered under it, the
    // button does nothing.
    if (!packs)
        return;
    // The wrapping navigation controller supplies the bar, which is given the black style and the
    // picture for the present orientation.
    auto navigation = std::make_shared<ui::NavigationController>(packs);
    ui::NavigationBar& bar = navigation->navigationBar();
    bar.setBarStyle(ui::NavigationBar::Style::Black);
    bar.setBackgroundImage(
        ui::Image::named(navigationBarPictureName(ui::isLandscape(interfaceOrientation()))));
    navigation->setModalPresentationStyle(ui::ViewController::PresentationStyle::FormSheet);
    presentViewController(navigation, true);
}

} // namespace orvelle
