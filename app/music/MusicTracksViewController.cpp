/*
 * Fills a sectioned sound table and lets a tap choose and preview a sound for one of two modes.
 * Rows come from m_sections, a snapshot that rebuildSounds takes from the sound manager, so a
 * change in the sounds needs rebuildSounds first and reloadTable after it. The snapshot is not
 * filtered by mode: m_soundType decides which settings key holds the chosen id, and so which row
 * gets the checkmark. The choice is kept only as that id and is looked up again when needed.
 * Notifications are observed between viewWillAppear and viewWillDisappear, and appearing again
 * refreshes the list.
 */
#include "app/music/MusicTracksViewController.h"

#include "app/launch/AppDelegateCommon.h"
#include "app/music/MusicTracksOwner.h"
#include "app/seams/NWPurchasesManager.h"
#include "app/utils/SpyView.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundManager.h"
#include "platform/media/OutputVolume.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace orvelle {

namespace {

// Settings keys for the chosen sound's id, one for each mode. Changing a key would leave choices
// already stored under the old one unread.
constexpr const char* kSelectedMusicId = "SelectedMusicId";
constexpr const char* kSelectedAlarmId = "SelectedAlarmId";
constexpr const char* kCellIdentifier = "SoundListItemCell";
constexpr const char* kLogCategory = MusicTracksViewController::logCategory;
// The mode buttons are known only by these tags, both when viewWithTag looks them up and when one
// arrives as the sender, so the view must carry the same numbers.
constexpr int kLullButtonTag = 11;
constexpr int kAlarmButtonTag = 12;
constexpr double kHeaderHeight = 56;
// cellForRow and decorateBonusRow lay out against this height with fixed numbers: the separator
// sits at y 55 and is 1 high, and the bonus icon spans 10 to 46, leaving 10 above and below. A new
// height needs those changed too.
constexpr double kRowHeight = 56;
// A bonus row in this state shows the reload icon, and a tap on it asks for the download again
// instead of choosing the track.
constexpr int kBonusFailedState = 5;

// Shared with the chosen rows' selection background.
const ui::Color kTitleBlue = ui::Color::rgba(0.29, 0.49, 0.67, 1);

} // namespace

// Outlets may stay null, which is why later code tests them before use. The handlers capture this
// and drop the sender where the method has no use for it; shiftPlayingTrack gets the sender's tag
// as its direction, so the tags of those buttons carry meaning.
MusicTracksViewController::MusicTracksViewController() : NWViewController("MusicTracksViewController") {
    bindOutlet("tracksTableView", m_tracksTableView);
    bindOutlet("tableShadowImageView", m_tableShadowImageView);
    bindOutlet("tracksView", m_tracksView);
    bindOutlet("volumeSlider", m_volumeSlider);
    bindOutlet("addiPodTrackButton", m_addiPodTrackButton);
    bindOutlet("prevTrackButton", m_prevTrackButton);
    bindOutlet("playTrackButton", m_playTrackButton);
    bindOutlet("nextTrackButton", m_nextTrackButton);
    bindOutlet("packagesButton", m_packagesButton);
    bindOutlet("packagesLabel", m_packagesLabel);
    bindOutlet("selectModeView", m_selectModeView);
    bindOutlet("selectedModeLabel", m_selectedModeLabel);
    bindOutlet("durationView", m_durationView);
    bindOutlet("durationTextField", m_durationTextField);
    bindOutlet("durationShadowImageView", m_durationShadowImageView);
    bindOutlet("durationButton", m_durationButton);
    bindOutlet("contentView", m_contentView);
    bindOutlet("entireMusicView", m_entireMusicView);
    bindOutlet("iPodTracksBannerView", m_iPodTracksBannerView);
    bindAction("onModeChangeButton:", [this](ui::Control& sender) { onModeChangeButton(sender); });
    bindAction("volumeChanged", [this](ui::Control&) { volumeChanged(); });
    bindAction("startPlayingTrack:", [this](ui::Control&) { startPlayingTrack(); });
    bindAction("shiftPlayingTrack:", [this](ui::Control& sender) { shiftPlayingTrack(sender.tag()); });
    bindAction("changeDurationButtonPressed", [this](ui::Control&) { changeDurationButtonPressed(); });
    bindAction("addiPodTrack:", [this](ui::Control& sender) { addiPodTrack(sender); });
    bindAction("packagesButtonPressed", [this](ui::Control&) { packagesButtonPressed(); });
}

// The table is held by shared pointer and may outlive the controller, while its data source and
// delegate point back here, so both are cleared before the controller goes.
MusicTracksViewController::~MusicTracksViewController() {
    dismissPopover();
    if (m_tracksTableView) {
        m_tracksTableView->setDataSource(nullptr);
        m_tracksTableView->setDelegate(nullptr);
    }
}

SettingsData& MusicTracksViewController::settings() const {
    return m_settings ? *m_settings : DataSource::data();
}

// Looked up afresh on each call, so a delegate that appears later is picked up. The result can be
// null, and callers test for that.
NWPurchasesManager* MusicTracksViewController::catalogue() const {
    if (m_catalogue)
        return m_catalogue;
    const AppDelegateCommon* delegate = AppDelegateCommon::delegate();
    return delegate ? delegate->services().purchases.get() : nullptr;
}

// Every type other than alarm falls to the lull key here, whereas selectedSoundItemOfType returns
// null for a type it does not know.
const char* MusicTracksViewController::selectedIdKey() const {
    return m_soundType == kSoundTypeAlarm ? kSelectedAlarmId : kSelectedMusicId;
}

void MusicTracksViewController::viewDidLoad() {
    NWViewController::viewDidLoad();
    const Localization& localization = Localization::Instance();
    setTitle(localization.localizationForKey("_Loc_MUSIC"));
    ViewLocalization::localizeView(view());
    // Starting from zero makes the next resolveMusicPurchases treat all installed packs as new:
    // with 2 installed, 2 > 0 leads to a check of their files.
    m_purchasedPackages = 0;
    if (m_tracksTableView) {
        m_tracksTableView->setBackgroundView(nullptr);
        m_tracksTableView->setBackgroundColor(ui::Color::white(1));
        m_tracksTableView->setRowHeight(kRowHeight);
        m_tracksTableView->setDeleteButtonTitle(localization.localizationForKey("Delete"));
        m_tracksTableView->setDataSource(this);
        m_tracksTableView->setDelegate(this);
    }
    if (m_volumeSlider) {
        m_volumeSlider->setThumbImage(ui::Image::named("btn_sound.png"));
        m_volumeSlider->setThumbImage(ui::Image::named("btn_sound_pressed.png"), ui::StateHighlighted);
        // The cap of 10 keeps the end of the bar from being stretched along with its length.
        if (auto full = ui::Image::named("sound_bar_full.png"))
            m_volumeSlider->setMinimumTrackImage(full->stretchable(10, 0));
        if (auto empty = ui::Image::named("sound_bar.png"))
            m_volumeSlider->setMaximumTrackImage(empty->stretchable(10, 0));
    }
    // Comes after the table and slider setup because it reloads the one and sets the value of the
    // other.
    setMode(kSoundTypeLull);
    // setMode leaves the mode buttons alone, so the one matching the initial mode is marked here.
    if (auto* lull = dynamic_cast<ui::Control*>(view().viewWithTag(kLullButtonTag)))
        lull->setSelected(true);
    if (auto frame = ui::Image::named("tabl.png")) {
        auto capped = frame->withCapInsets({10, 10, 10, 10});
        for (ui::ImageView* shadow : {m_tableShadowImageView.get(), m_durationShadowImageView.get()})
            if (shadow)
                shadow->setImage(capped);
    }
    relocateSubviewsforOrientation(ownerOrientation());
}

// The owner's orientation wins when there is an owner, since the list is laid out inside that
// screen.
ui::InterfaceOrientation MusicTracksViewController::ownerOrientation() {
    return m_parentController ? m_parentController->interfaceOrientation() : interfaceOrientation();
}

// Places the panel without animation and gives the rest of the view what remains. With a panel 200
// wide in bounds 1024 wide, landscape puts the panel at x 0 and the list at x 200 with width 824;
// portrait puts the panel at x -200 and the list at full width. A panel slid in during portrait is
// therefore put away by any call.
void MusicTracksViewController::relocateSubviewsforOrientation(ui::InterfaceOrientation orientation) {
    if (m_selectModeView) {
        ui::Rect frame = m_selectModeView->frame();
        frame.origin.x = ui::isLandscape(orientation) ? 0 : -frame.size.width;
        m_selectModeView->setFrame(frame);
        // In landscape the panel is a column of its own: the rest stands beside it, below
        // what the owner keeps above the list (its pack strip).
        if (m_entireMusicView) {
            ui::Rect beside = view().bounds();
            // With a pack strip the list keeps its present top, limited to the available height so
            // that the subtraction below cannot go negative: top 194 in a height of 600 leaves
            // 406.
            const double top = m_parentController && m_parentController->inappContent()
                                   ? std::min(m_entireMusicView->frame().minY(), beside.height())
                                   : 0;
            beside.origin.y = top;
            beside.size.height -= top;
            if (ui::isLandscape(orientation)) {
                beside.origin.x = frame.size.width;
                beside.size.width -= frame.size.width;
            }
            m_entireMusicView->setFrame(beside);
        }
    }
    updateDurationFieldFrame(orientation);
    view().setNeedsLayout();
}

// Needs m_selectModeView to be set; toggleSelectModeView and hideMenuView both check it before
// calling.
void MusicTracksViewController::slideSelectModeView(double x) {
    ui::Rect frame = m_selectModeView->frame();
    frame.origin.x = x;
    // The panel pointer and the frame are captured by value, so the animation block depends on
    // neither this controller nor the local variables.
    ui::View::animate(0.5, [panel = m_selectModeView, frame] { panel->setFrame(frame); });
}

void MusicTracksViewController::toggleSelectModeView() {
    if (!m_selectModeView)
        return;
    const double width = m_selectModeView->frame().size.width;
    // A negative x means the panel is out, or on its way out, so it slides in to 0; otherwise it
    // goes left by its full width.
    slideSelectModeView(m_selectModeView->frame().origin.x < 0 ? 0 : -width);
}

void MusicTracksViewController::hideMenuView() {
    if (!m_selectModeView)
        return;
    const double width = m_selectModeView->frame().size.width;
    // Starts an animation only if some of the panel still shows: at width 200, x 0 slides out
    // while x -200 is left alone. In landscape the panel is a fixed column and stays.
    if (m_selectModeView->frame().origin.x > -width && !ui::isLandscape(ownerOrientation()))
        slideSelectModeView(-width);
}

// Layout and list are both refreshed because the observers were dropped in viewWillDisappear, so
// changes made while the screen was away went unnoticed.
void MusicTracksViewController::viewWillAppear(bool animated) {
    NWViewController::viewWillAppear(animated);
    relocateSubviewsforOrientation(ownerOrientation());
    rebuildSounds();
    reloadTable();
    observe();
    updateEditButton();
    // May rebuild the list a second time, but only when more packs are installed than were last
    // counted.
    resolveMusicPurchases();
}

void MusicTracksViewController::observe() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Dropping the earlier observations first keeps a repeated call from registering each handler
    // twice.
    m_observations.clear();
    // Adapts a handler without arguments to the observer's signature. The handler is moved into
    // the wrapper because the wrapper outlives this call.
    auto on = [&](const char* name, std::function<void()> handler) {
        m_observations.push_back(center.addObserver(
            name, nullptr, [handler = std::move(handler)](const foundation::Notification&) { handler(); }));
    };
    on(media::OutputVolume::didChangeNotification, [this] { systemVolumeChanged(); });
    on("SoundManager_Stop", [this] { restoreVolumeControl(); });
    on(kSoundManagerChangedNotification, [this] {
        rebuildSounds();
        reloadTable();
    });
    on("kInappItemAvailableNotification", [this] { resolveMusicPurchases(); });
    on("kBonusItemAvailableNotification", [this] { bonusAvailable(); });
    on(SpyView::hitDetectedNotification, [this] { hideMenuView(); });
}

void MusicTracksViewController::viewWillDisappear(bool animated) {
    NWViewController::viewWillDisappear(animated);
    // Playback stops while the observers are still registered, so a stop notification posted
    // during the call can still reach restoreVolumeControl.
    stopSound();
    m_observations.clear();
}

// Lays out for the orientation passed in, as the rotation has not happened yet and
// ownerOrientation may still give the old one. The popover goes first because the layout it was
// placed against is about to change.
void MusicTracksViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                                 double duration) {
    NWViewController::willRotateToInterfaceOrientation(orientation, duration);
    dismissPopover();
    relocateSubviewsforOrientation(orientation);
}

// Resolves the stored id through the sound manager on each call, so the result is null when
// nothing is stored that matches a sound. Callers compare it with list items by pointer, which
// relies on the manager handing out the same objects in allSounds and findSoundById.
std::shared_ptr<SoundItem> MusicTracksViewController::selectedSoundItemOfType(int soundType) const {
    const char* key = soundType == kSoundTypeAlarm  ? kSelectedAlarmId
                      : soundType == kSoundTypeLull ? kSelectedMusicId
                                                    : nullptr;
    if (!key)
        return nullptr;
    return SoundManager::Instance().findSoundById(settings().stringForKey(key));
}

// Replaces the snapshot without telling the table, so a caller must reload it before it asks for
// rows by the old counts. Without a catalogue packName stays an empty function.
void MusicTracksViewController::rebuildSounds() {
    const SoundManager& manager = SoundManager::Instance();
    SoundListSections::PackName packName;
    if (const NWPurchasesManager* packs = catalogue())
        packName = [packs](std::string_view productId) { return packs->productName(productId); };
    m_sections = SoundListSections(manager.allSounds(), Localization::Instance(), packName);
}

void MusicTracksViewController::reloadTable() {
    if (m_tracksTableView)
        m_tracksTableView->reloadData();
}

// The type is set first because the lookup of the chosen sound below depends on it. If no sound is
// chosen, the slider keeps its last value.
void MusicTracksViewController::setMode(int soundType) {
    m_soundType = soundType;
    rebuildSounds();
    // Marks one output-volume change as not the user's, so that switching modes is not taken for a
    // volume choice. It is assigned, not added, so quick repeated switches still leave it at 1.
    m_sysVolumeChangeIgnoreCount = 1;
    if (std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType); chosen && m_volumeSlider)
        m_volumeSlider->setValue(chosen->volume());
    updateDurationField();
    stopSound();
    reloadTable();
    // Row {0, 0} exists only if the first section has rows, hence the test before scrolling.
    if (m_tracksTableView && m_sections.numberOfRows(0) > 0)
        m_tracksTableView->scrollToRow({0, 0}, ui::TableView::ScrollPosition::Bottom, true);
}

// Each branch clears the other button and the last line selects the sender, so one of the pair
// stays lit. A sender with another tag changes no mode but is still selected.
void MusicTracksViewController::onModeChangeButton(ui::Control& sender) {
    const Localization& localization = Localization::Instance();
    auto setLabel = [&](const char* key) {
        if (m_selectedModeLabel)
            m_selectedModeLabel->setText(localization.localizationForKey(key));
    };
    auto deselect = [&](int tag) {
        if (auto* other = dynamic_cast<ui::Control*>(view().viewWithTag(tag)))
            other->setSelected(false);
    };
    if (sender.tag() == kLullButtonTag) {
        setMode(kSoundTypeLull);
        setLabel("_Loc_ChilloutSection");
        KREventsLogger::logger().logEvent(kLogCategory, "CHILLOUT_SELECTED", "", 0);
        deselect(kAlarmButtonTag);
    } else if (sender.tag() == kAlarmButtonTag) {
        setMode(kSoundTypeAlarm);
        setLabel("_Loc_WakeUpSection");
        KREventsLogger::logger().logEvent(kLogCategory, "WAKEUP_SELECTED", "", 0);
        deselect(kLullButtonTag);
    }
    // Runs after setMode, since whether the duration field shows depends on the new mode.
    updateDurationFieldFrame(ownerOrientation());
    updateEditButton();
    sender.setSelected(true);
}

// Compares the number of installed packs in both banks with the highest count seen so far. With 2
// seen and 3 installed the files are checked and the list rebuilt; with 3 and 3, or a lower
// number, nothing happens.
void MusicTracksViewController::resolveMusicPurchases() {
    NWPurchasesManager* packs = catalogue();
    if (!packs)
        return;
    int installed = 0;
    for (const auto& bank : {packs->regularInappItems(), packs->binauralInappItems()})
        installed += static_cast<int>(std::count_if(bank.begin(), bank.end(), [](const SoundPack& pack) {
            return pack.state == SoundPack::installedState;
        }));
    if (installed <= m_purchasedPackages)
        return;
    m_purchasedPackages = installed;
    // Must precede rebuildSounds, or tracks found by this check would not be in the new snapshot.
    SoundManager::Instance().checkInappMusicFiles();
    rebuildSounds();
    reloadTable();
}

// A reload is enough, because bonusState reads the package state anew each time a cell is filled.
void MusicTracksViewController::bonusAvailable() {
    reloadTable();
}

// Carries the mode's volume over to the new sound: if the old choice was at 0.3 and the new one at
// 0.8, the new one is set to 0.3 and previewed at that. This has to happen before the id is
// stored, since afterwards the lookup would return the new sound itself. With no earlier choice
// the item keeps its own volume. The item must not be null.
void MusicTracksViewController::chooseItem(const std::shared_ptr<SoundItem>& item) {
    if (std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType))
        item->setVolume(chosen->volume());
    settings().setObject(selectedIdKey(), foundation::Value(item->soundId()));
    playSound(item, item->volume());
    // The duration text depends on which sound is chosen, so it is refreshed once the new id is
    // stored.
    updateDurationField();
}

int MusicTracksViewController::numberOfSections(ui::TableView&) {
    return m_sections.numberOfSections();
}

int MusicTracksViewController::numberOfRows(ui::TableView&, int section) {
    return m_sections.numberOfRows(section);
}

double MusicTracksViewController::heightForHeader(ui::TableView&, int) {
    return kHeaderHeight;
}

std::shared_ptr<ui::View> MusicTracksViewController::viewForHeader(ui::TableView& table, int section) {
    const double width = table.bounds().size.width;
    auto header = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kHeaderHeight}});
    header->setBackgroundColor(ui::Color::rgba(0.87, 0.90, 0.95, 1));
    // The label starts 25 in and is 25 narrower, so it ends at the table's right edge: 25 + 743 in
    // a table 768 wide.
    auto label = std::make_shared<ui::Label>(ui::Rect{{25, 0}, {width - 25, kHeaderHeight}});
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font("Helvetica-Bold", 16));
    label->setTextColor(kTitleBlue);
    // The range is tested before the cast, which would turn a negative section into a huge index.
    // Out of range, the header is left without a title.
    if (section >= 0 && section < m_sections.numberOfSections())
        label->setText(m_sections.sections()[static_cast<std::size_t>(section)].title);
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> MusicTracksViewController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath path) {
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    // Only the look shared by all rows is set here, once per cell. Whatever depends on the item is
    // set below on every call, since a reused cell still carries its previous row's content.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->textLabel().setTextColor(ui::Color::rgba(0.35, 0.45, 0.55, 1));
        cell->textLabel().setFont(ui::Font("Helvetica-Bold", 16));
        cell->setBackgroundColor(ui::Color::white(1));
        auto selected = std::make_shared<ui::View>(table.bounds());
        selected->setBackgroundColor(kTitleBlue);
        cell->setSelectedBackgroundView(selected);
        auto line = std::make_shared<ui::View>(ui::Rect{{0, 55}, {table.bounds().size.width, 1}});
        line->setBackgroundColor(ui::Color::rgba(0.82, 0.86, 0.89, 1));
        line->setAutoresizingMask(ui::FlexibleWidth);
        cell->addSubview(line);
    }
    std::shared_ptr<SoundItem> item = m_sections.itemAt(path);
    cell->textLabel().setText("       " + (item ? item->displayName() : std::string()));
    decorateBonusRow(*cell, item.get());
    // The null test matters: with no item in the row and no chosen sound, two null pointers would
    // compare equal and the empty row would get a checkmark.
    if (item && item == selectedSoundItemOfType(m_soundType)) {
        cell->setAccessoryType(ui::TableViewCellAccessory::Checkmark);
        // The position of the chosen row is recorded as a side effect of filling its cell, so it
        // keeps its earlier value until that row is actually drawn.
        m_currentPlayingSectionIndex = path.section;
        m_currentPlayingSoundIndex = path.row;
    } else {
        cell->setAccessoryType(ui::TableViewCellAccessory::None);
    }
    return cell;
}

void MusicTracksViewController::decorateBonusRow(ui::TableViewCell& cell, const SoundItem* item) {
    // Clears the decorations of the cell's previous row first; otherwise an ordinary sound could
    // show a bonus icon after reuse.
    for (int tag : {bonusIconTag, bonusActivityTag})
        while (ui::View* old = cell.contentView().viewWithTag(tag))
            old->removeFromSuperview();
    // A null item gives null here as well, so empty rows and ordinary sounds both end up plain.
    const auto* bonus = dynamic_cast<const SoundItemBonus*>(item);
    if (!bonus)
        return;
    const int state = bonusState(*bonus);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{{670, 10}, {36, 36}});
    icon->setImage(ui::Image::named(state == kBonusFailedState ? "bonus_reload_icon.png" : "bonus_icon.png"));
    icon->setTag(bonusIconTag);
    cell.contentView().addSubview(icon);
    // States 1 to 3 get a running indicator at x 625, left of the icon, which starts at 670.
    if (state >= 1 && state <= 3) {
        auto activity = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
        ui::Rect frame = activity->frame();
        frame.origin = {625, 18};
        activity->setFrame(frame);
        activity->setTag(bonusActivityTag);
        activity->startAnimating();
        cell.contentView().addSubview(activity);
    }
}

// A bonus without a package counts as state 0, which shows the plain icon and no indicator.
int MusicTracksViewController::bonusState(const SoundItemBonus& bonus) {
    std::optional<BonusPackage> package = bonus.bonusItem();
    return package ? package->state : 0;
}

bool MusicTracksViewController::bonusRowChosen(const SoundItem& item) {
    const auto* bonus = dynamic_cast<const SoundItemBonus*>(&item);
    if (!bonus)
        return true;
    const int state = bonusState(*bonus);
    if (state == kBonusFailedState) {
        // A failed download is tried again, unless there is no network to try it on.
        bool offline = false;
        // With a delegate this call also tells the user about the missing network; without one,
        // only the connection is tested.
        if (AppDelegateCommon* delegate = AppDelegateCommon::delegate())
            offline = delegate->showNoNetworkAlertIfNeed();
        else
            offline = !AppDelegateCommon::connectedToNetwork();
        if (NWPurchasesManager* packs = catalogue(); packs && !offline)
            packs->makeBonusItemAvailable(bonus->bonusItemID());
        // Even when the download has just been started again, the tap does not choose the track;
        // it takes another tap once the track is installed.
        return false;
    }
    // Only an installed bonus track can be chosen; the others are still on their way.
    return state == SoundPack::installedState;
}

void MusicTracksViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    std::shared_ptr<SoundItem> item = m_sections.itemAt(path);
    if (!item)
        return;
    // Logged before bonusRowChosen decides, so taps on bonus rows that cannot be chosen yet are
    // counted too.
    KREventsLogger::logger().logEvent(kLogCategory, "TRACK_SELECTED", item->displayNameNotLocalized(), 0);
    if (bonusRowChosen(*item)) {
        SoundManager& manager = SoundManager::Instance();
        // A tap on the sound already chosen only switches its preview off or on; the stored id and
        // the volume stay as they are.
        if (item == selectedSoundItemOfType(m_soundType)) {
            if (manager.isPlaying())
                stopSound();
            else
                playSound(item, item->volume());
        } else {
            chooseItem(item);
        }
    }
    table.deselectRow(path, true);
    // Moves the checkmark, since cellForRow compares each row with the choice as it now stands,
    // and redraws a bonus row whose download was restarted.
    reloadTable();
}

} // namespace orvelle
