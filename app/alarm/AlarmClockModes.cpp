/*
 * Keeps the chosen alarm mode, its icon, title and description, and the wake time in step with
 * each other. m_selectedModeIndex is a position in allModes(), while the settings store the mode's
 * number; shownMode() turns the first into the second. A change of mode goes through
 * updateAlarmMode(), which stores it and calls updateLayoutWithNoAlarmIfNeeded(). That works out
 * whether anything rings and sets m_isNoAlarmMode, which updateWakeTime() relies on.
 */
#include "app/alarm/AlarmClockViewController.h"
#include "app/alarm/SetAlarmViewController.h"
#include "app/alarm/skins/Arrow.h"
#include "app/alarm/skins/ArrowClockViewController.h"
#include "app/alarm/skins/DigitalClockViewController.h"
#include "app/launch/AppDelegateCommon.h"
#include "app/utils/NWUtils.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <fmt/format.h>

// The alarm screen's mode selector with its description, and the wake time with its picker.
namespace orvelle {
namespace {

// These are mode numbers as stored under "AlarmMode", not positions in the list of modes.
constexpr std::int64_t noAlarmMode = 2;
constexpr std::int64_t customMode = 3;

} // namespace

// Reads from the "en" folder whatever language is in use. Without that folder the key itself is
// returned.
std::string AlarmClockViewController::englishText(const std::string& key) {
    const foundation::Bundle& bundle = foundation::Bundle::main();
    auto folder = bundle.pathForResource("en", "lproj");
    if (!folder)
        return key;
    return foundation::Bundle(*folder).localizedString(key);
}

// The result is never empty, and shownMode() needs that: it indexes the list without a check of
// its own.
std::vector<std::int64_t> AlarmClockViewController::allModes() const {
    if (auto* delegate = AppDelegateCommon::delegate(); delegate && !delegate->allModes().empty())
        return delegate->allModes();
    return {0, 1, 2, 3}; // the modes every build offers
}

std::int64_t AlarmClockViewController::shownMode() const {
    auto modes = allModes();
    // The clamp covers a list that is now shorter than when the index was set: index 3 in a list
    // of 2 gives the last mode.
    return modes[std::size_t(std::clamp(m_selectedModeIndex, 0, int(modes.size()) - 1))];
}

void AlarmClockViewController::selectStoredMode() {
    auto modes = allModes();
    auto found = std::find(modes.begin(), modes.end(), DataSource::data().integerForKey("AlarmMode"));
    // A stored mode that isn't on offer falls back to the first in the list.
    m_selectedModeIndex = found == modes.end() ? 0 : int(found - modes.begin());
}

void AlarmClockViewController::changeAlarmMode(int step) {
    int last = int(allModes().size()) - 1;
    // Going past either end wraps round: with four modes, 3 plus 1 gives 0, and 0 minus 1 gives 3.
    // A larger step past the end also lands on the first or last mode and not further along.
    m_selectedModeIndex += step;
    if (m_selectedModeIndex < 0)
        m_selectedModeIndex = last;
    else if (m_selectedModeIndex > last)
        m_selectedModeIndex = 0;
    updateAlarmMode();
    updateAlarmModeDescription();
    // Changing the mode opens the description if it was closed and leaves an open one alone.
    if (!m_descriptionVisible)
        toggleDescription();
}

void AlarmClockViewController::updateAlarmMode() {
    if (m_alarmModeButton)
        m_alarmModeButton->setEnabled(true);
    if (!m_isFullScreenMode && m_startAlarmView)
        m_startAlarmView->setHidden(false);
    std::int64_t mode = shownMode();
    // Showing a mode also stores it, so the right index must be selected before this method is
    // called.
    DataSource::data().setObject("AlarmMode", mode);
    // The text keys count from 1: mode 2 uses "_Loc_ModeName3".
    if (m_alarmModeButton)
        m_alarmModeButton->setTitle(
            Localization::Instance().localizationForKey(fmt::format("_Loc_ModeName{}", mode + 1)));
    updateLayoutWithNoAlarmIfNeeded();
}

void AlarmClockViewController::updateAlarmModeDescription() {
    std::int64_t mode = shownMode();
    // The custom mode's settings open from the description while that mode is shown.
    if (m_editCustomModeButton)
        m_editCustomModeButton->setHidden(mode != customMode);
    if (!m_descriptionLabel)
        return;
    m_descriptionLabel->setHidden(false);
    m_descriptionLabel->setText(
        Localization::Instance().localizationForKey(fmt::format("_Loc_ModeDescr{}", mode + 1)));
    // The label gets the largest font first, so a size shrunk for an earlier, longer text doesn't
    // carry over into the measuring.
    m_descriptionLabel->setFont(ui::Font::systemFont(descriptionMaxFontSize));
    int size = NWUtils::getAdjustedFontSizeForLabel(*m_descriptionLabel, descriptionMaxFontSize,
                                                    descriptionMinFontSize);
    m_descriptionLabel->setFont(ui::Font::systemFont(size));
    if (m_modeDescriptionView) {
        ui::Rect frame = m_modeDescriptionView->frame();
        // Puts the description back at its top, in case it had been moved.
        frame.origin.y = 0;
        m_modeDescriptionView->setFrame(frame);
    }
}

// Modes 0 and 1 use icons 1 and 2, and the no-alarm mode uses icon 3. The custom mode depends on
// "CustomAwakeMode": 0 means nothing rings and gives icon 3, any other value gives icon 4.
void AlarmClockViewController::updateLayoutWithNoAlarmIfNeeded() {
    std::int64_t mode = shownMode();
    int icon;
    if (mode == noAlarmMode) {
        icon = 3;
        m_isNoAlarmMode = true;
    } else if (mode == customMode) {
        bool rings = DataSource::data().integerForKey("CustomAwakeMode") != 0;
        icon = rings ? 4 : 3;
        m_isNoAlarmMode = !rings;
    } else {
        icon = int(mode) + 1;
        m_isNoAlarmMode = false;
    }
    if (m_alarmModeButton)
        m_alarmModeButton->setBackgroundImage(ui::Image::named(fmt::format("mode_icon_{}.png", icon)));
    // The face: no alarm hand, or "-- : --" for the alarm, while nothing rings.
    ClockViewController* face = currentClockFace();
    // The hand is shown or hidden both ways here. The digital label is written here just for the
    // no-alarm case; otherwise updateWakeTime() below asks the face to refresh its wake time.
    if (auto* analogue = dynamic_cast<ArrowClockViewController*>(face)) {
        if (analogue->alarmArrow())
            analogue->alarmArrow()->setHidden(m_isNoAlarmMode);
    } else if (auto* digital = dynamic_cast<DigitalClockViewController*>(face); digital && m_isNoAlarmMode) {
        if (digital->alarmLabel())
            digital->alarmLabel()->setText("-- : --");
    }
    if (m_setAlarmTimeButton)
        m_setAlarmTimeButton->setEnabled(!m_isNoAlarmMode);
    // The flag has been set by now, so updateWakeTime() doesn't return early.
    if (!m_isNoAlarmMode)
        updateWakeTime();
    else if (m_wakeTimeLabel)
        m_wakeTimeLabel->setText("-- : --");
}

void AlarmClockViewController::toggleDescription() {
    // The flag flips even when there is no panel to fade.
    m_descriptionVisible = !m_descriptionVisible;
    if (!m_modeDescriptionFullView)
        return;
    // The animation holds its own reference to the panel and doesn't need this screen.
    auto panel = m_modeDescriptionFullView;
    double alpha = m_descriptionVisible ? 1 : 0;
    ui::View::animate(descriptionFadeDuration, [panel, alpha] { panel->setAlpha(alpha); });
}

// Takes minutes since midnight. With the 24-hour clock 425 gives "7:05". Otherwise 5 gives "12:05
// am", 725 gives "12:05 pm" and 810 gives "1:30 pm": the first hour is shown as 12, noon stays 12,
// and later hours lose 12.
std::string AlarmClockViewController::wakeTimeText(std::int64_t minutes, bool clock24h) {
    std::int64_t hour = minutes / 60;
    std::int64_t minute = minutes % 60;
    if (clock24h)
        return fmt::format("{}:{:02}", hour, minute);
    if (minutes < 60)
        hour = 12;
    else if (hour > 12)
        hour -= 12;
    return fmt::format("{}:{:02} {}", hour, minute, minutes < 720 ? "am" : "pm");
}

void AlarmClockViewController::updateWakeTime() {
    // While nothing rings the wake time shows as "-- : --" (updateLayoutWithNoAlarmIfNeeded).
    if (m_isNoAlarmMode)
        return;
    const SettingsData& settings = DataSource::data();
    if (m_wakeTimeLabel)
        m_wakeTimeLabel->setText(
            wakeTimeText(settings.integerForKey("WakeUpTime"), settings.boolForKey("Clocks24hMode")));
    // The face is told even when the screen has no wake time label.
    if (ClockViewController* face = currentClockFace())
        face->updateWakeTimeValue();
}

void AlarmClockViewController::setAlarmButtonPressed() {
    auto picker = std::make_shared<SetAlarmViewController>();
    picker->setAlarmClockViewController(this);
    // As with the skin chooser, the old popover is cut off from this screen before it is replaced.
    if (m_popoverController)
        m_popoverController->setDelegate(nullptr);
    m_popoverController = std::make_shared<ui::PopoverController>(picker);
    m_popoverController->setPopoverContentSize(wakeTimePopoverSize);
    m_popoverController->setDelegate(this);
    ui::Rect slide = m_startAlarmView ? m_startAlarmView->frame() : ui::Rect{};
    // The anchor starts at the left edge and is wide enough for its middle to fall 65 points right
    // of the slider's left edge: with the slider at x 100 it is 330 wide and its middle is at 165.
    // Without a slider it is 130 wide at y 7.
    ui::Rect anchor{0, slide.y() + 7, 2 * slide.x() + 130, 10};
    m_popoverController->presentFromRect(anchor, view(), ui::PopoverArrowDown, true);
}

} // namespace orvelle
