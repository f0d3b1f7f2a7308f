#pragma once

#include "core/sound/TrackPreviewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/InterfaceOwner.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
} // namespace ui

namespace orvelle {
class SoundManager;
}

namespace packs {

class InappItem;
class NWPurchasesManager;

// The lower half of the music shop while a pack tab is selected: the pack's picture, texts,
// state and download button (the tags of InappItemDataShown in packgageDetailsView), its
// tracks with previews (a tap on a row, or play, previous and next; the sound manager reports
// back as the track preview delegate), and a panel for the bundle of all music. Loaded from
// "MusicPackageDetailsView_iPad" (landscape) or "MusicPackageDetailsView_iPad_portrait".
// Main thread only.
class MusicPackageDetailsView_iPad : public ui::View,
                                     public ui::InterfaceOwner,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public orvelle::TrackPreviewDelegate {
public:
    static constexpr const char* trackCellIdentifier = "SelectedSoundItemCell";
    static constexpr int trackActivityTag = 33;
    static constexpr int trackBadgeTag = 55;
    static constexpr int trackSeparatorTag = 77;

    MusicPackageDetailsView_iPad();
    ~MusicPackageDetailsView_iPad() override;
    static void registerInterfaceClass();
    // The first view of the landscape or portrait file, or nullptr when the bundle has none.
    static std::shared_ptr<MusicPackageDetailsView_iPad>
    createViewForOrientation(ui::InterfaceOrientation orientation);

    // Where the view reaches the catalogue and the previews; by default the program's
    // catalogue and the running delegate's sound manager. Set before prepare.
    void setCatalogue(NWPurchasesManager& catalogue) { m_catalogue = &catalogue; }
    void setSoundManager(orvelle::SoundManager* sounds) { m_soundManager = sounds; }

    // After creation: nothing plays, the first track is selected, the all-music panel filled.
    void prepare();
    // Shows pack and follows its changes; nothing for the pack already shown.
    void setInappItem(std::shared_ptr<InappItem> pack);
    const std::shared_ptr<InappItem>& inappItem() const { return m_inappItem; }
    const std::shared_ptr<InappItem>& buyAllDataItem() const { return m_buyAllDataItem; }
    void updateDisplayData();
    void updateFullDisplayData();
    // The all-music panel's own filling; answers whether the item downloads.
    bool updateDisplayDataForInappItem(InappItem& item, ui::View& panel);
    // The panel button's title; the button widens to fit a long one.
    void setBuyButtonText(const std::string& text);

    void rearrangeForOrientation(ui::InterfaceOrientation orientation);
    // The layout that makes room for a banner (never used: the shop has none).
    void rearrangeForFreeVersionWithBanner();
    bool shouldRearrangeForAdsBanner() const { return m_shouldRearrangeForAdsBanner; }
    void setShouldRearrangeForAdsBanner(bool rearrange) { m_shouldRearrangeForAdsBanner = rearrange; }

    // Actions.
    void buyInappItem();
    void buyAll();
    void startPlayingTrack();
    // direction: 1 next, -1 previous (the buttons' tags), wrapping round the tracks.
    void shiftPlayingTrack(int direction);
    void playSelectedItem();
    void stopSound();
    // Stops the preview as the view goes away: also one of its own still loading, which
    // would otherwise start to play after it.
    void stopPlaying();

    void showBusyView();
    void hideBusyView();
    void showAllBusyView();
    void hideAllBusyView();

    int playingTrackIndex() const { return m_playingTrackIndex; }
    int selectedTrackIndex() const { return m_selectedTrackIndex; }
    std::optional<int> selectedTrackRow() const { return m_selectedTrackRow; }
    int trackCount() const;

    // The table.
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    // What the sound manager reports.
    void selectPlayingTrackRow(int trackIndex) override;
    void deselectPlayingTrackRow(int trackIndex) override;
    void startAnimatingDownloadingTrackRow(int trackIndex) override;
    void stopAnimatingDownloadingTrackRow(int trackIndex) override;

    // Outlets.
    ui::View* busyView() const { return m_busyView.get(); }
    ui::TableView* packageContentTableView() const { return m_packageContentTableView.get(); }
    ui::Button* playTrackButton() const { return m_playTrackButton.get(); }
    ui::View* tracksListView() const { return m_tracksListView.get(); }
    ui::View* packgageDetailsView() const { return m_packgageDetailsView.get(); }
    ui::ImageView* imgPackageBg() const { return m_imgPackageBg.get(); }
    ui::Label* lblPackgageName() const { return m_lblPackgageName.get(); }
    ui::Label* lblPackageInfo() const { return m_lblPackageInfo.get(); }
    ui::Label* lblPackageDetails() const { return m_lblPackageDetails.get(); }
    ui::Label* lblStatus() const { return m_lblStatus.get(); }
    ui::Label* lblPackagePercents() const { return m_lblPackagePercents.get(); }
    ui::Button* btnBuyPackage() const { return m_btnBuyPackage.get(); }
    ui::View* buyAllButtonView() const { return m_buyAllButtonView.get(); }
    ui::View* buyAllActivityIndicator() const { return m_buyAllActivityIndicator.get(); }

    bool setOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override {
        return m_outlets.setOutlet(name, view);
    }
    Action action(std::string_view name) const override { return m_outlets.action(name); }

private:
    NWPurchasesManager& catalogue() const;
    orvelle::SoundManager* soundManager() const;
    // The track's entry value ("name", "title"), or empty.
    std::string trackValue(int index, const char* key) const;
    ui::TableViewCell* trackCell(int row) const;
    void startPreview(int index);
    // Forgets a preview the sound manager no longer plays or loads.
    void syncPlayingTrack();
    void setPlayButtonImage(const char* name);

    NWPurchasesManager* m_catalogue = nullptr;
    orvelle::SoundManager* m_soundManager = nullptr;
    std::shared_ptr<InappItem> m_inappItem;
    std::shared_ptr<InappItem> m_buyAllDataItem;
    int m_playingTrackIndex = -1;
    int m_selectedTrackIndex = 0;
    std::optional<int> m_selectedTrackRow;
    bool m_shouldRearrangeForAdsBanner = false;
    foundation::Observation m_itemChanged;
    foundation::Observation m_allMusicChanged;

    std::shared_ptr<ui::View> m_busyView;
    std::shared_ptr<ui::TableView> m_packageContentTableView;
    std::shared_ptr<ui::ImageView> m_imgViewTableShadow;
    std::shared_ptr<ui::Button> m_prevTrackButton;
    std::shared_ptr<ui::Button> m_playTrackButton;
    std::shared_ptr<ui::Button> m_nextTrackButton;
    std::shared_ptr<ui::View> m_tracksListView;
    std::shared_ptr<ui::View> m_packgageDetailsView;
    std::shared_ptr<ui::ImageView> m_imgPackageBg;
    std::shared_ptr<ui::Label> m_lblPackgageName;
    std::shared_ptr<ui::Label> m_lblPackageInfo;
    std::shared_ptr<ui::Label> m_lblStatus;
    std::shared_ptr<ui::Label> m_lblPackageDetails;
    std::shared_ptr<ui::Label> m_lblPackagePercents;
    std::shared_ptr<ui::Button> m_btnBuyPackage;
    std::shared_ptr<ui::Button> m_btnBuyAll;
    std::shared_ptr<ui::View> m_buyAllButtonView;
    std::shared_ptr<ui::View> m_buyAllActivityIndicator;
    ui::OutletTable m_outlets;
};

} // namespace packs
