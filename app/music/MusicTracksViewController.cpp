#include "app/music/MusicTracksViewController.h"

#include "app/music/MusicTracksOwner.h"
#include "app/utils/SpyView.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundManager.h"
#include "platform/media/OutputVolume.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <fmt/format.h>

namespace orvelle {

namespace {

constexpr const char* kSelectedMusicId = "SelectedMusicId";
constexpr const char* kSelectedAlarmId = "SelectedAlarmId";
constexpr const char* kCellIdentifier = "SoundListItemCell";
constexpr const char* kLogCategory = "MusicViewController";
constexpr int kLullButtonTag = 11;
constexpr int kAlarmButtonTag = 12;
constexpr double kHeaderHeight = 56;

// Shared with the chosen rows' selection background.
const ui::Color kTitleBlue = ui::Color::rgba(0.29, 0.49, 0.67, 1);

} // namespace

MusicTracksViewController::MusicTracksViewController() : NWViewController("MusicTracksViewController") {
    bindOutlet("tracksTableView", m_tracksTableView);
    bindOutlet("tracksView", m_tracksView);
    bindOutlet("volumeSlider", m_volumeSlider);
    bindOutlet("prevTrackButton", m_prevTrackButton);
    bindOutlet("playTrackButton", m_playTrackButton);
    bindOutlet("nextTrackButton", m_nextTrackButton);
    bindOutlet("selectModeView", m_selectModeView);
    bindOutlet("selectedModeLabel", m_selectedModeLabel);
    bindOutlet("durationTextField", m_durationTextField);
    bindAction("onModeChangeButton:", [this](ui::Control& sender) { onModeChangeButton(sender); });
    bindAction("volumeChanged", [this](ui::Control&) { volumeChanged(); });
    bindAction("startPlayingTrack:", [this](ui::Control&) { startPlayingTrack(); });
    bindAction("shiftPlayingTrack:", [this](ui::Control& sender) { shiftPlayingTrack(sender.tag()); });
}

MusicTracksViewController::~MusicTracksViewController() {
    if (m_tracksTableView) {
        m_tracksTableView->setDataSource(nullptr);
        m_tracksTableView->setDelegate(nullptr);
    }
}

SettingsData& MusicTracksViewController::settings() const {
    return m_settings ? *m_settings : DataSource::data();
}

const char* MusicTracksViewController::selectedIdKey() const {
    return m_soundType == kSoundTypeAlarm ? kSelectedAlarmId : kSelectedMusicId;
}

void MusicTracksViewController::viewDidLoad() {
    NWViewController::viewDidLoad();
    const Localization& localization = Localization::Instance();
    setTitle(localization.localizationForKey("_Loc_MUSIC"));
    ViewLocalization::localizeView(view());
    if (m_tracksTableView) {
        m_tracksTableView->setBackgroundView(nullptr);
        m_tracksTableView->setBackgroundColor(ui::Color::white(1));
        m_tracksTableView->setDataSource(this);
        m_tracksTableView->setDelegate(this);
    }
    setMode(kSoundTypeLull);
    if (auto* lull = dynamic_cast<ui::Control*>(view().viewWithTag(kLullButtonTag)))
        lull->setSelected(true);
    relocateSubviewsforOrientation(ownerOrientation());
}

ui::InterfaceOrientation MusicTracksViewController::ownerOrientation() {
    return m_parentController ? m_parentController->interfaceOrientation() : interfaceOrientation();
}

void MusicTracksViewController::relocateSubviewsforOrientation(ui::InterfaceOrientation orientation) {
    if (m_selectModeView) {
        ui::Rect frame = m_selectModeView->frame();
        frame.origin.x = ui::isLandscape(orientation) ? 0 : -frame.size.width;
        m_selectModeView->setFrame(frame);
    }
    view().setNeedsLayout();
}

void MusicTracksViewController::slideSelectModeView(double x) {
    ui::Rect frame = m_selectModeView->frame();
    frame.origin.x = x;
    ui::View::animate(0.5, [panel = m_selectModeView, frame] { panel->setFrame(frame); });
}

void MusicTracksViewController::toggleSelectModeView() {
    if (!m_selectModeView)
        return;
    const double width = m_selectModeView->frame().size.width;
    slideSelectModeView(m_selectModeView->frame().origin.x < 0 ? 0 : -width);
}

void MusicTracksViewController::hideMenuView() {
    if (!m_selectModeView)
        return;
    const double width = m_selectModeView->frame().size.width;
    if (m_selectModeView->frame().origin.x > -width && !ui::isLandscape(ownerOrientation()))
        slideSelectModeView(-width);
}

void MusicTracksViewController::viewWillAppear(bool animated) {
    NWViewController::viewWillAppear(animated);
    relocateSubviewsforOrientation(ownerOrientation());
    rebuildSounds();
    reloadTable();
    auto& center = foundation::NotificationCenter::defaultCenter();
    m_observations.clear();
    m_observations.push_back(center.addObserver(kSoundManagerChangedNotification, nullptr,
                                                [this](const foundation::Notification&) {
                                                    rebuildSounds();
                                                    reloadTable();
                                                }));
    m_observations.push_back(
        center.addObserver("kBonusItemAvailableNotification", nullptr,
                           [this](const foundation::Notification&) { bonusAvailable(); }));
    m_observations.push_back(center.addObserver(SpyView::hitDetectedNotification, nullptr,
                                                [this](const foundation::Notification&) { hideMenuView(); }));
}

void MusicTracksViewController::viewWillDisappear(bool animated) {
    NWViewController::viewWillDisappear(animated);
    stopSound();
    m_observations.clear();
}

void MusicTracksViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                                 double duration) {
    NWViewController::willRotateToInterfaceOrientation(orientation, duration);
    relocateSubviewsforOrientation(orientation);
}

std::shared_ptr<SoundItem> MusicTracksViewController::selectedSoundItemOfType(int soundType) const {
    const char* key = soundType == kSoundTypeAlarm  ? kSelectedAlarmId
                      : soundType == kSoundTypeLull ? kSelectedMusicId
                                                    : nullptr;
    if (!key)
        return nullptr;
    return SoundManager::Instance().findSoundById(settings().stringForKey(key));
}

void MusicTracksViewController::rebuildSounds() {
    const SoundManager& manager = SoundManager::Instance();
    // The pack catalogue carries no catalogue names yet: pack sections take the generic title.
    m_sections = SoundListSections(manager.allSounds(), Localization::Instance(), {});
}

void MusicTracksViewController::reloadTable() {
    if (m_tracksTableView)
        m_tracksTableView->reloadData();
}

void MusicTracksViewController::setMode(int soundType) {
    m_soundType = soundType;
    rebuildSounds();
    if (std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType); chosen && m_volumeSlider)
        m_volumeSlider->setValue(chosen->volume());
    updateDurationField();
    stopSound();
    reloadTable();
    if (m_tracksTableView && m_sections.numberOfRows(0) > 0)
        m_tracksTableView->scrollToRow({0, 0}, ui::TableView::ScrollPosition::Bottom, true);
}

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
    sender.setSelected(true);
}

void MusicTracksViewController::bonusAvailable() {
    reloadTable();
}

void MusicTracksViewController::stopSound() {
    SoundManager::Instance().stop();
}

void MusicTracksViewController::playSound(const std::shared_ptr<SoundItem>& item, double startVolume) {
    KREventsLogger::logger().logEvent(kLogCategory, "STARTED_TRACK_PLAYING", "", 0);
    SoundManager::Instance().play(item, startVolume);
}

void MusicTracksViewController::chooseItem(const std::shared_ptr<SoundItem>& item) {
    if (std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType))
        item->setVolume(chosen->volume());
    settings().setObject(selectedIdKey(), foundation::Value(item->soundId()));
    playSound(item, item->volume());
    updateDurationField();
}

void MusicTracksViewController::volumeChanged() {
    std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType);
    if (!chosen || !m_volumeSlider)
        return;
    chosen->setVolume(m_volumeSlider->value());
    SoundManager& manager = SoundManager::Instance();
    if (!manager.isPlaying())
        playSound(chosen, chosen->volume());
    manager.updateSettings();
}

void MusicTracksViewController::updateDurationField() {
    std::shared_ptr<SoundItem> chosen = selectedSoundItemOfType(m_soundType);
    if (!m_durationTextField || (chosen && chosen->isSilence()))
        return;
    m_durationTextField->setText(fmt::format("{} {}", settings().integerForKey("MusicDuration"),
                                             Localization::Instance().localizationForKey("_Loc_min")));
}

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
    ui::IndexPath at = m_sections.shifted(currentPlayingPath(), direction);
    m_currentPlayingSectionIndex = at.section;
    m_currentPlayingSoundIndex = at.row;
    std::shared_ptr<SoundItem> item = m_sections.itemAt(at);
    if (!item)
        return;
    chooseItem(item);
    reloadTable();
    if (m_tracksTableView)
        m_tracksTableView->scrollToRow(at, ui::TableView::ScrollPosition::Bottom, true);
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
    auto label = std::make_shared<ui::Label>(ui::Rect{{25, 0}, {width - 25, kHeaderHeight}});
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font("Helvetica-Bold", 16));
    label->setTextColor(kTitleBlue);
    if (section >= 0 && section < m_sections.numberOfSections())
        label->setText(m_sections.sections()[static_cast<std::size_t>(section)].title);
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> MusicTracksViewController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath path) {
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->textLabel().setTextColor(ui::Color::rgba(0.35, 0.45, 0.55, 1));
        cell->textLabel().setFont(ui::Font("Helvetica-Bold", 16));
        cell->setBackgroundColor(ui::Color::white(1));
        auto selected = std::make_shared<ui::View>(table.bounds());
        selected->setBackgroundColor(kTitleBlue);
        cell->setSelectedBackgroundView(selected);
    }
    std::shared_ptr<SoundItem> item = m_sections.itemAt(path);
    cell->textLabel().setText("       " + (item ? item->displayName() : std::string()));
    if (item && item == selectedSoundItemOfType(m_soundType)) {
        cell->setAccessoryType(ui::TableViewCellAccessory::Checkmark);
        m_currentPlayingSectionIndex = path.section;
        m_currentPlayingSoundIndex = path.row;
    } else {
        cell->setAccessoryType(ui::TableViewCellAccessory::None);
    }
    return cell;
}

void MusicTracksViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    std::shared_ptr<SoundItem> item = m_sections.itemAt(path);
    if (!item)
        return;
    KREventsLogger::logger().logEvent(kLogCategory, "TRACK_SELECTED", item->displayNameNotLocalized(), 0);
    bool playable = true;
    if (const auto* bonus = dynamic_cast<const SoundItemBonus*>(item.get())) {
        // Only an installed bonus track can be chosen; the others are still on their way.
        std::optional<BonusPackage> package = bonus->bonusItem();
        playable = package && package->state == SoundPack::installedState;
    }
    if (playable) {
        SoundManager& manager = SoundManager::Instance();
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
    reloadTable();
}

} // namespace orvelle
