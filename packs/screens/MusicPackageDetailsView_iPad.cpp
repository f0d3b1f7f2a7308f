/*
 * Shows a music pack's details, its table of tracks with sound previews, and a panel for buying
 * all music. prepare() wires the table and the all-music item; setInappItem() then supplies the
 * pack. Each item's change notification refills its own part of the view, and the answer of that
 * fill, whether requests are running, drives the busy indicator. Three positions are kept apart:
 * m_selectedTrackIndex serves the play and step buttons, m_playingTrackIndex is the track the view
 * takes to be playing, and m_selectedTrackRow is the row marked in the table. The sound manager
 * reports back through a plain delegate pointer, which the destructor clears.
 */
#include "packs/screens/MusicPackageDetailsView_iPad.h"

#include "app/launch/AppDelegateCommon.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/sound/SoundManager.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/InappItemDataShown.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace packs {

namespace {

using Catalogue = NWPurchasesManager;
using Tag = InappItemDataShown::Tag;
constexpr const char* logCategory = "MusicViewController";

// The list screens' look.
const ui::Color rowTextColor = ui::Color::rgba(0.35, 0.45, 0.55, 1);
const ui::Color rowSelectedColor = ui::Color::rgba(0.29, 0.49, 0.67, 1);
const ui::Color rowLineColor = ui::Color::rgba(0.82, 0.86, 0.89, 1);
// The table's row height and the layout in cellForRow() both rest on this value: the bottom line
// sits at 56 - 1 = 55, and the badge is centred, with 11 above, 34 of height and 11 below. Change
// them together.
constexpr double rowHeight = 56;
// The panel button is widened when its title and margins do not fit.
constexpr double buyButtonTextBound = 500;
// The first margin decides whether the title fits, the second sets the new width, so a widened
// button ends up 4 narrower than the width that was tested for.
constexpr double buyButtonMargins = 54;
constexpr double buyButtonWidenedMargins = 50;

// Does nothing when the panel has no view with that tag, so a layout may leave out parts.
void setTagAlpha(ui::View& view, int tag, double alpha) {
    if (ui::View* shown = view.viewWithTag(tag))
        shown->setAlpha(alpha);
}

// Gives an empty string when the key is missing or its value is not a string, so callers can pass
// the result straight to a label.
std::string entryText(const InappItem& item, const char* key) {
    const std::string* text = item.additionalInfoDictionary()[key].string();
    return text ? *text : std::string();
}

} // namespace

// Ties the names used in the interface files to members and handlers. They are plain strings that
// the compiler cannot check, so odd spellings such as "packgageDetailsView" must stay the same on
// both sides.
MusicPackageDetailsView_iPad::MusicPackageDetailsView_iPad() {
    m_outlets.bindOutlet("busyView", m_busyView);
    m_outlets.bindOutlet("packageContentTableView", m_packageContentTableView);
    m_outlets.bindOutlet("imgViewTableShadow", m_imgViewTableShadow);
    m_outlets.bindOutlet("prevTrackButton", m_prevTrackButton);
    m_outlets.bindOutlet("playTrackButton", m_playTrackButton);
    m_outlets.bindOutlet("nextTrackButton", m_nextTrackButton);
    m_outlets.bindOutlet("tracksListView", m_tracksListView);
    m_outlets.bindOutlet("packgageDetailsView", m_packgageDetailsView);
    m_outlets.bindOutlet("imgPackageBg", m_imgPackageBg);
    m_outlets.bindOutlet("lblPackgageName", m_lblPackgageName);
    m_outlets.bindOutlet("lblPackageInfo", m_lblPackageInfo);
    m_outlets.bindOutlet("lblStatus", m_lblStatus);
    m_outlets.bindOutlet("lblPackageDetails", m_lblPackageDetails);
    m_outlets.bindOutlet("lblPackagePercents", m_lblPackagePercents);
    m_outlets.bindOutlet("btnBuyPackage", m_btnBuyPackage);
    m_outlets.bindOutlet("btnBuyAll", m_btnBuyAll);
    m_outlets.bindOutlet("buyAllButtonView", m_buyAllButtonView);
    m_outlets.bindOutlet("buyAllActivityIndicator", m_buyAllActivityIndicator);
    m_outlets.bindAction("buyInappItem", [this](ui::Control&) { buyInappItem(); });
    m_outlets.bindAction("buyAll", [this](ui::Control&) { buyAll(); });
    m_outlets.bindAction("startPlayingTrack:", [this](ui::Control&) { startPlayingTrack(); });
    // The button's tag is the step itself: 1 for the next track, -1 for the previous one.
    m_outlets.bindAction("shiftPlayingTrack:",
                         [this](ui::Control& sender) { shiftPlayingTrack(sender.tag()); });
}

// prepare() hands the table a plain pointer to this view, so both roles are cleared in case
// something else keeps the table alive longer.
MusicPackageDetailsView_iPad::~MusicPackageDetailsView_iPad() {
    if (m_packageContentTableView) {
        m_packageContentTableView->setDataSource(nullptr);
        m_packageContentTableView->setDelegate(nullptr);
    }
    // The sound manager keeps a plain pointer to its preview delegate.
    if (auto* sounds = soundManager(); sounds && sounds->playingTrackPreviewDelegate() == this)
        sounds->setPlayingTrackPreviewDelegate(nullptr);
}

// Lets the loader create this class from its name, which createViewForOrientation() relies on;
// call it before the first load.
void MusicPackageDetailsView_iPad::registerInterfaceClass() {
    ui::InterfaceLoader::registerClass("MusicPackageDetailsView_iPad",
                                       [] { return std::make_shared<MusicPackageDetailsView_iPad>(); });
}

// Answers null both when loading fails, which is logged, and when the loaded objects hold no view
// of this class. Portrait has its own interface file, but the class looked up in it is the same.
std::shared_ptr<MusicPackageDetailsView_iPad>
MusicPackageDetailsView_iPad::createViewForOrientation(ui::InterfaceOrientation orientation) {
    const char* name = ui::isLandscape(orientation) ? "MusicPackageDetailsView_iPad"
                                                    : "MusicPackageDetailsView_iPad_portrait";
    auto objects = ui::InterfaceLoader::load(name, nullptr);
    if (!objects) {
        foundation::logf("pack details: {}", objects.error().message());
        return nullptr;
    }
    return std::dynamic_pointer_cast<MusicPackageDetailsView_iPad>(
        ui::InterfaceLoader::firstObjectOfClass(*objects, "MusicPackageDetailsView_iPad"));
}

// A catalogue set on the view takes precedence over the shared one.
NWPurchasesManager& MusicPackageDetailsView_iPad::catalogue() const {
    return m_catalogue ? *m_catalogue : NWPurchasesManager::manager();
}

// A sound manager set on the view wins over the application's. The result is null when there is
// neither, so callers test it before use.
orvelle::SoundManager* MusicPackageDetailsView_iPad::soundManager() const {
    if (m_soundManager)
        return m_soundManager;
    auto* delegate = orvelle::AppDelegateCommon::delegate();
    return delegate ? &delegate->soundManager() : nullptr;
}

// Resets the playback positions, connects the table and starts following the all-music item. It
// may run again, since the earlier observer is removed before a new one is added.
void MusicPackageDetailsView_iPad::prepare() {
    m_playingTrackIndex = -1;
    m_selectedTrackIndex = 0;
    // Stretching with caps of 10 keeps the corners of the frame picture undistorted at any table
    // size.
    if (m_imgViewTableShadow)
        if (auto frame = ui::Image::named("tabl.png"))
            m_imgViewTableShadow->setImage(frame->stretchable(10, 10));
    if (m_packageContentTableView) {
        m_packageContentTableView->setRowHeight(rowHeight);
        m_packageContentTableView->setDataSource(this);
        m_packageContentTableView->setDelegate(this);
    }
    m_buyAllDataItem = catalogue().inappItemWithProductId(Catalogue::NWPurchasesManagerProductAllMusic());
    m_allMusicChanged.remove();
    if (m_buyAllDataItem)
        m_allMusicChanged = foundation::NotificationCenter::defaultCenter().addObserver(
            InappItem::kInappItemChangedNotification, m_buyAllDataItem.get(),
            [this](const foundation::Notification&) { updateFullDisplayData(); });
    // Fills the panel at once, because the observer reports only later changes.
    updateFullDisplayData();
}

// Setting the same pack again does nothing, so the table is not reloaded. For another pack the old
// observer goes first, otherwise changes of the previous pack would still refresh this view. With
// a null pack the table becomes empty, as trackCount() is then 0.
void MusicPackageDetailsView_iPad::setInappItem(std::shared_ptr<InappItem> pack) {
    if (pack == m_inappItem)
        return;
    m_itemChanged.remove();
    m_inappItem = std::move(pack);
    if (m_inappItem)
        m_itemChanged = foundation::NotificationCenter::defaultCenter().addObserver(
            InappItem::kInappItemChangedNotification, m_inappItem.get(),
            [this](const foundation::Notification&) { updateDisplayData(); });
    if (m_packageContentTableView)
        m_packageContentTableView->reloadData();
    updateDisplayData();
}

// Fills the details panel through the shared routine and fades the busy view in or out by its
// answer, true while the pack is downloading. Runs on every change notification of the pack, so it
// must stay cheap to repeat.
void MusicPackageDetailsView_iPad::updateDisplayData() {
    if (!m_inappItem || !m_packgageDetailsView)
        return;
    InappItemDataShown::fadeBusyView(
        m_busyView.get(), InappItemDataShown::updateDataItem(*m_inappItem, *m_packgageDetailsView, true));
}

void MusicPackageDetailsView_iPad::updateFullDisplayData() {
    if (!m_buyAllDataItem || !m_buyAllButtonView)
        return;
    if (updateDisplayDataForInappItem(*m_buyAllDataItem, *m_buyAllButtonView))
        showAllBusyView();
    else
        hideAllBusyView();
}

// Fills the all-music panel by tag, much as the shared routine does for a pack, but with its own
// rules for what is visible. Answers whether the item has requests running, from which
// updateFullDisplayData() shows or hides the indicator.
bool MusicPackageDetailsView_iPad::updateDisplayDataForInappItem(InappItem& item, ui::View& panel) {
    const std::string link = entryText(item, Catalogue::NWPurchasesManagerProductInfoImageLinkKey);
    std::shared_ptr<ui::Image> picture = link.empty() ? nullptr : item.getImageForURL(link);
    if (!picture)
        item.asyncDowloadImageFromURL(link);
    if (auto* image = dynamic_cast<ui::ImageView*>(panel.viewWithTag(Tag::imageTag)))
        image->setImage(picture);
    if (auto* name = dynamic_cast<ui::Label*>(panel.viewWithTag(Tag::nameTag)))
        name->setText(entryText(item, Catalogue::NWPurchasesManagerProductInfoNameKey));
    if (auto* description = dynamic_cast<ui::Label*>(panel.viewWithTag(Tag::descriptionTag)))
        description->setText(entryText(item, Catalogue::NWPurchasesManagerProductInfoDescriptionKey));
    // Each view gets its final look once: the bundle changes with every progress report of a
    // member's download, and a setter given what a view shows already repaints nothing.
    if (auto* button = dynamic_cast<ui::Button*>(panel.viewWithTag(Tag::actionButtonTag))) {
        if (button->backgroundImage() != picture)
            button->setBackgroundImage(picture);
        // This looks the button up in m_buyAllButtonView rather than in the panel argument;
        // updateFullDisplayData() passes that same view.
        setBuyButtonText(entryText(item, Catalogue::NWPurchasesManagerProductInfoShortDescriptionKey));
        button->setAlpha(0); // hidden in every state
        button->setEnabled(true);
    }
    setTagAlpha(panel, Tag::shortDescriptionTag, 0);
    setTagAlpha(panel, Tag::stateTag, 1);
    ui::View* stateLabel = panel.viewWithTag(Tag::stateTag);
    // The action label is the complement of the state label: with a state label, just set to 1, it
    // gets 1 - 1 = 0; in a panel without one it gets 1 - 0 = 1.
    setTagAlpha(panel, Tag::actionLabelTag, 1 - (stateLabel ? stateLabel->alpha() : 0));
    const double progress = item.asyncRequestProgress();
    // The percentage shows from 0 up to but not including 1 and only while requests run: 0.5 gives
    // "50%", whereas -1 or 1 hides the label.
    if (item.haveAsyncReqests() && progress >= 0 && progress < 1) {
        if (auto* percents = dynamic_cast<ui::Label*>(panel.viewWithTag(Tag::progressTag)))
            percents->setText(InappItemDataShown::progressText(progress));
        setTagAlpha(panel, Tag::progressTag, 1);
    } else {
        setTagAlpha(panel, Tag::progressTag, 0);
    }
    return item.haveAsyncReqests();
}

// Sets the title and adjusts the frame when the title does not fit. A title 160 wide in a button
// 200 wide needs 160 + 54 = 214, so the width becomes 160 + 50 = 210. The origin stays, so the
// button grows to the right. A second call with the same title gives 210 again.
void MusicPackageDetailsView_iPad::setBuyButtonText(const std::string& text) {
    auto* button = m_buyAllButtonView
                       ? dynamic_cast<ui::Button*>(m_buyAllButtonView->viewWithTag(Tag::actionButtonTag))
                       : nullptr;
    if (!button)
        return;
    ui::Rect frame = button->frame();
    const double width = button->titleLabel().font().sizeOfText(text, buyButtonTextBound).width;
    if (width + buyButtonMargins > frame.width()) {
        frame.size.width = width + buyButtonWidenedMargins;
        button->setFrame(frame);
    }
    button->setTitle(text);
}

// Loads the other orientation's interface as a throwaway model and copies its frames onto the live
// views, so that the pack, the observers and the playback state survive the rotation. If the model
// cannot be loaded, the present layout stays.
void MusicPackageDetailsView_iPad::rearrangeForOrientation(ui::InterfaceOrientation orientation) {
    auto model = createViewForOrientation(orientation);
    if (!model)
        return;
    auto copyFrame = [](ui::View* view, ui::View* from) {
        if (view && from)
            view->setFrame(from->frame());
    };
    copyFrame(m_tracksListView.get(), model->m_tracksListView.get());
    copyFrame(m_packgageDetailsView.get(), model->m_packgageDetailsView.get());
    copyFrame(m_imgPackageBg.get(), model->m_imgPackageBg.get());
    copyFrame(m_lblPackgageName.get(), model->m_lblPackgageName.get());
    copyFrame(m_lblPackageInfo.get(), model->m_lblPackageInfo.get());
    copyFrame(m_lblStatus.get(), model->m_lblStatus.get());
    copyFrame(m_lblPackageDetails.get(), model->m_lblPackageDetails.get());
    copyFrame(m_lblPackagePercents.get(), model->m_lblPackagePercents.get());
    copyFrame(m_btnBuyPackage.get(), model->m_btnBuyPackage.get());
    copyFrame(m_buyAllButtonView.get(), model->m_buyAllButtonView.get());
    copyFrame(m_buyAllActivityIndicator.get(), model->m_buyAllActivityIndicator.get());
    copyFrame(m_busyView.get(), model->m_busyView.get());
    if (m_packgageDetailsView && model->m_packgageDetailsView)
        m_packgageDetailsView->setAutoresizingMask(model->m_packgageDetailsView->autoresizingMask());
    if (m_imgPackageBg) {
        if (!ui::isLandscape(orientation)) {
            m_imgPackageBg->setImage(ui::Image::named("music_top.png"));
        } else {
            // The banner offsets are relative, so they have to follow the copying of the frames,
            // which sets the starting point afresh on each rotation.
            if (m_shouldRearrangeForAdsBanner)
                rearrangeForFreeVersionWithBanner();
            m_imgPackageBg->setImage(ui::Image::named("music_left.png"));
        }
    }
    if (m_tracksListView) {
        ui::Rect list = m_tracksListView->frame();
        // Cuts the track list off at the view's bottom edge: in a view 700 high, a list at 400
        // with height 350 would end at 750 and is cut to 300. This uses the current bounds, so the
        // view must already have its new size, and it comes after the banner shift, which moves
        // the list.
        if (list.maxY() > bounds().height()) {
            list.size.height = std::max(bounds().height() - list.minY(), 0.0);
            m_tracksListView->setFrame(list);
        }
    }
    setNeedsLayout();
    layoutIfNeeded();
    setClipsToBounds(true);
}

// Moves the texts down and the list and the buying panel up by 40. Each call shifts from the
// current frames, so two calls without a fresh layout in between would add up.
void MusicPackageDetailsView_iPad::rearrangeForFreeVersionWithBanner() {
    auto move = [](ui::View* view, double dy, double dh) {
        if (!view)
            return;
        ui::Rect frame = view->frame();
        frame.origin.y += dy;
        frame.size.height = std::max(frame.height() + dh, 0.0);
        view->setFrame(frame);
    };
    move(m_lblPackgageName.get(), 40, 0);
    move(m_lblPackageInfo.get(), 30, 0);
    // Moving down by 30 while losing 30 of height keeps the bottom edge where it was.
    move(m_lblPackageDetails.get(), 30, -30);
    move(m_tracksListView.get(), -40, 0);
    move(m_buyAllButtonView.get(), -40, 0);
}

// With no network the alert is shown and the method ends before logging, so the event counts only
// presses that lead on to buy().
void MusicPackageDetailsView_iPad::buyInappItem() {
    if (!m_inappItem || orvelle::AppDelegateCommon::showNoNetworkAlertIfNeed())
        return;
    orvelle::KREventsLogger::logger().logEvent(logCategory, "BUY_PACKAGE_BUTTON_CLICKED",
                                               m_inappItem->productId(), 0);
    m_inappItem->buy();
}

void MusicPackageDetailsView_iPad::buyAll() {
    if (!m_buyAllDataItem || orvelle::AppDelegateCommon::showNoNetworkAlertIfNeed())
        return;
    orvelle::KREventsLogger::logger().logEvent(logCategory, "BUYALL_BUTTON_CLICKED", "", 0);
    m_buyAllDataItem->buy();
}

// Gives 0 without a pack; the range checks on track indexes build on this.
int MusicPackageDetailsView_iPad::trackCount() const {
    return m_inappItem ? int(m_inappItem->tracks().size()) : 0;
}

// An index out of range or a missing value gives an empty string, so callers need no check of
// their own.
std::string MusicPackageDetailsView_iPad::trackValue(int index, const char* key) const {
    if (!m_inappItem || index < 0 || index >= trackCount())
        return {};
    const foundation::Array tracks = m_inappItem->tracks(); // a copy: kept while it is read
    const std::string* value = tracks[std::size_t(index)][key].string();
    return value ? *value : std::string();
}

// Drops the view's index once the sound manager reports -1, no preview. It only clears and does
// not adopt the manager's index when that differs.
void MusicPackageDetailsView_iPad::syncPlayingTrack() {
    auto* sounds = soundManager();
    if (sounds && sounds->playingTrackPreviewIndex() == -1)
        m_playingTrackIndex = -1;
}

// Does nothing when the sound catalogue has no pack for the product. The delegate is set before
// the start so that reports about this preview reach this view from the beginning.
void MusicPackageDetailsView_iPad::startPreview(int index) {
    auto* sounds = soundManager();
    if (!sounds || !m_inappItem)
        return;
    std::optional<orvelle::SoundPack> pack =
        catalogue().soundCatalog().inappItemWithProductId(m_inappItem->productId());
    if (!pack)
        return;
    sounds->setPlayingTrackPreviewDelegate(this);
    sounds->startPlayingTrackPreview(trackValue(index, Catalogue::NWPurchasesManagerTrackNameKey), index,
                                     *pack);
}

void MusicPackageDetailsView_iPad::startPlayingTrack() {
    if (trackCount() == 0 || m_selectedTrackIndex == -1)
        return;
    // A preview may have ended by itself; without this the stale index would turn the press into a
    // stop instead of a start.
    syncPlayingTrack();
    if (m_playingTrackIndex == -1)
        playSelectedItem();
    else
        stopSound();
}

void MusicPackageDetailsView_iPad::shiftPlayingTrack(int direction) {
    const int count = trackCount();
    if (count == 0 || (direction != 1 && direction != -1))
        return;
    // Wraps at both ends. With 5 tracks, a step of -1 from 0 gives (-1 % 5 + 5) % 5 = 4, and a
    // step of 1 from 4 gives 0. The added count is needed because % keeps the negative sign in
    // C++.
    m_selectedTrackIndex = ((m_selectedTrackIndex + direction) % count + count) % count;
    // Must come before the new start: it resets the playing index and the button picture, which
    // playSelectedItem() then sets again.
    stopSound();
    playSelectedItem();
}

// The range check also covers an index chosen in a longer pack, as setInappItem() leaves it
// unchanged. The event logs the track counted from 1, so index 0 is logged as 1.
void MusicPackageDetailsView_iPad::playSelectedItem() {
    if (!m_inappItem || m_selectedTrackIndex < 0 || m_selectedTrackIndex >= trackCount())
        return;
    orvelle::KREventsLogger::logger().logEvent(logCategory, "STARTED_PREVIEW_PLAYING_FOR_PACKAGE",
                                               m_inappItem->productId(), m_selectedTrackIndex + 1);
    setPlayButtonImage("btn_pause.png");
    m_playingTrackIndex = m_selectedTrackIndex;
    if (m_packageContentTableView)
        m_packageContentTableView->scrollToRow({0, m_selectedTrackIndex},
                                               ui::TableView::ScrollPosition::Middle, true);
    startPreview(m_selectedTrackIndex);
}

// Cancels a preview still being fetched as well as one that is playing. The view's own state is
// reset even without a sound manager.
void MusicPackageDetailsView_iPad::stopSound() {
    if (auto* sounds = soundManager()) {
        sounds->cancelPreviousDownloadingTrackPreview();
        sounds->stopTrackPreviewPlaying();
    }
    m_playingTrackIndex = -1;
    setPlayButtonImage("btn_play.png");
}

// Resets the buttons only when the preview belongs to this view; one started elsewhere is stopped
// without touching the state here.
void MusicPackageDetailsView_iPad::stopPlaying() {
    auto* sounds = soundManager();
    if (!sounds)
        return;
    if (sounds->playingTrackPreviewDelegate() == this)
        stopSound(); // the view shows nothing playing, should it appear again
    else
        sounds->stopTrackPreviewPlaying();
}

void MusicPackageDetailsView_iPad::setPlayButtonImage(const char* name) {
    if (m_playTrackButton)
        m_playTrackButton->setBackgroundImage(ui::Image::named(name));
}

void MusicPackageDetailsView_iPad::showBusyView() {
    InappItemDataShown::showBusyView(m_busyView.get());
}

void MusicPackageDetailsView_iPad::hideBusyView() {
    InappItemDataShown::hideBusyView(m_busyView.get());
}

void MusicPackageDetailsView_iPad::showAllBusyView() {
    if (!m_buyAllActivityIndicator)
        return;
    m_buyAllActivityIndicator->setAlpha(1);
    InappItemDataShown::showBusyView(m_buyAllActivityIndicator.get());
}

void MusicPackageDetailsView_iPad::hideAllBusyView() {
    InappItemDataShown::hideBusyView(m_buyAllActivityIndicator.get());
}

int MusicPackageDetailsView_iPad::numberOfRows(ui::TableView&, int) {
    return trackCount();
}

// Builds the fixed parts once per cell and sets the row's own parts on every call, because a
// reused cell still shows the text, mark and separator of its former row.
std::shared_ptr<ui::TableViewCell> MusicPackageDetailsView_iPad::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath path) {
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(trackCellIdentifier);
    const double width = table.bounds().width();
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, trackCellIdentifier);
        cell->setFrame({0, 0, width, rowHeight});
        cell->textLabel().setTextColor(rowTextColor);
        cell->textLabel().setFont(ui::Font("Helvetica-Bold", 16));
        cell->setBackgroundColor(ui::Color::whiteColor());
        auto selected = std::make_shared<ui::View>();
        selected->setBackgroundColor(rowSelectedColor);
        cell->setSelectedBackgroundView(selected);
        auto line = std::make_shared<ui::View>(ui::Rect(0, rowHeight - 1, width, 1));
        line->setBackgroundColor(rowLineColor);
        line->setAutoresizingMask(ui::FlexibleWidth);
        cell->contentView().addSubview(line);
        auto indicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
        indicator->setTag(trackActivityTag);
        // Together with the flexible left margin this keeps the indicator's left edge 50 from the
        // right side when the table changes width.
        indicator->setFrame({width - 50, 18, indicator->frame().width(), indicator->frame().height()});
        indicator->setAutoresizingMask(ui::FlexibleLeftMargin);
        cell->contentView().addSubview(indicator);
        auto badge = std::make_shared<ui::Button>(ui::Rect(500, 11, 82, 34));
        badge->setTag(trackBadgeTag);
        badge->setBackgroundImage(ui::Image::named("preview.png"));
        badge->setTitle(orvelle::Localization::Instance().localizationForKey("_Loc_Preview"));
        badge->titleLabel().setFont(ui::Font::systemFont(15));
        // The badge is only a picture with a title; taps pass through it to the row.
        badge->setUserInteractionEnabled(false);
        badge->setHidden(true);
        cell->contentView().addSubview(badge);
        auto separator = std::make_shared<ui::ImageView>(ui::Image::named("line.png"));
        separator->setTag(trackSeparatorTag);
        separator->setFrame({10, 43, std::max(width - 20, 0.0), 1});
        separator->setAutoresizingMask(ui::FlexibleWidth);
        cell->contentView().addSubview(separator);
    }
    cell->textLabel().setText("   " + trackValue(path.row, Catalogue::NWPurchasesManagerTrackTitleKey));
    // Read from m_selectedTrackRow, so a row marked while off screen gets its mark when it scrolls
    // in. With no marked row the optional is empty and equals no row.
    const bool marked = m_selectedTrackRow == path.row;
    cell->setAccessoryType(marked ? ui::TableViewCellAccessory::Checkmark : ui::TableViewCellAccessory::None);
    if (ui::View* badge = cell->viewWithTag(trackBadgeTag))
        badge->setHidden(!marked);
    // The last row has nothing below to be separated from: with 5 tracks, row 4 hides its line.
    if (ui::View* separator = cell->viewWithTag(trackSeparatorTag))
        separator->setHidden(path.row == trackCount() - 1);
    return cell;
}

// A tap stops whatever plays; on another row it then starts that track. With row 3 playing, a tap
// on 3 stops it, and a tap on 5 switches to 5.
void MusicPackageDetailsView_iPad::didSelectRow(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || path.row >= trackCount())
        return;
    auto* sounds = soundManager();
    // Has to run before the stop below. Afterwards the manager may report -1 for the preview just
    // stopped, and a second tap would then restart the track instead of ending it.
    syncPlayingTrack();
    if (sounds) {
        sounds->cancelPreviousDownloadingTrackPreview();
        sounds->stopTrackPreviewPlaying();
    }
    if (path.row == m_playingTrackIndex) {
        m_playingTrackIndex = -1; // a second tap stops
        return;
    }
    m_playingTrackIndex = path.row;
    startPreview(path.row);
}

// Can answer null, for a row out of range or one the table has no cell for, so callers test it
// before changing the look.
ui::TableViewCell* MusicPackageDetailsView_iPad::trackCell(int row) const {
    if (!m_packageContentTableView || row < 0 || row >= trackCount())
        return nullptr;
    return m_packageContentTableView->cellForRow({0, row});
}

void MusicPackageDetailsView_iPad::selectPlayingTrackRow(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= trackCount())
        return;
    // The old mark goes first, because deselecting also resets m_selectedTrackRow and would wipe
    // the new value if it ran later.
    if (m_selectedTrackRow)
        deselectPlayingTrackRow(*m_selectedTrackRow);
    m_selectedTrackRow = trackIndex;
    if (auto* cell = trackCell(trackIndex)) {
        if (ui::View* badge = cell->viewWithTag(trackBadgeTag))
            badge->setHidden(false);
        cell->setAccessoryType(ui::TableViewCellAccessory::Checkmark);
    }
    if (m_packageContentTableView)
        m_packageContentTableView->selectRow({0, trackIndex}, true, ui::TableView::ScrollPosition::None);
}

// Undoes the row's mark and its activity indicator, and returns the play button to its play
// picture. The shared state is cleared even when the row has no cell at the moment.
void MusicPackageDetailsView_iPad::deselectPlayingTrackRow(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= trackCount())
        return;
    if (auto* cell = trackCell(trackIndex)) {
        if (auto* indicator = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(trackActivityTag)))
            indicator->stopAnimating();
        if (ui::View* badge = cell->viewWithTag(trackBadgeTag))
            badge->setHidden(true);
        cell->setAccessoryType(ui::TableViewCellAccessory::None);
    }
    if (m_packageContentTableView)
        m_packageContentTableView->deselectRow({0, trackIndex}, true);
    setPlayButtonImage("btn_play.png");
    m_selectedTrackRow.reset();
}

// Has no effect on a row without a cell; the request is not remembered for when the row appears.
void MusicPackageDetailsView_iPad::startAnimatingDownloadingTrackRow(int trackIndex) {
    if (auto* cell = trackCell(trackIndex))
        if (auto* indicator = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(trackActivityTag)))
            indicator->startAnimating();
}

void MusicPackageDetailsView_iPad::stopAnimatingDownloadingTrackRow(int trackIndex) {
    if (auto* cell = trackCell(trackIndex))
        if (auto* indicator = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(trackActivityTag)))
            indicator->stopAnimating();
}

} // namespace packs
