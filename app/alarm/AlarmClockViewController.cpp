/*
 * Runs a night on the alarm screen from the completed slide to the stop button. viewDidLoad() sets
 * up the slide control, whose drag end calls startAlarm(); that registers for "DoAlarm", starts
 * the engine's recording and shows the stop button. A ring arrives through m_ring and leads to
 * alarm(), after which snoozePressed() silences it and stopPressed() ends the night, posts the
 * result and checks the statistics. m_alarmStarted tells processAlarmState() whether adverts must
 * hold back, so it is set before that call. Notifications are observed for three spans: the
 * screen's life, its time on display, and the night.
 */
#include "app/alarm/AlarmClockViewController.h"

#include "app/alarm/SetAlarmViewController.h"
#include "app/alarm/skins/ClockViewController.h"
#include "app/alarm/skins/CustomClockViewController.h"
#include "app/launch/AppDelegate_iPad.h"
#include "app/tabs/TabBarViewController.h"
#include "app/utils/NWUtils.h"
#include "app/weather/WeatherManager.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "core/settings/DataSource.h"
#include "core/sound/SoundManager.h"
#include "engine/EventRecorderObjective.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <fmt/format.h>

// The screen's night control and life cycle; the modes, wake time and full screen are in
// AlarmClockModes.cpp and AlarmClockFullScreen.cpp.
namespace orvelle {
namespace {

AppDelegateCommon* appDelegate() {
    return AppDelegateCommon::delegate();
}

// Null without a delegate or an engine. The night can still be started and stopped then, only
// without recording or statistics.
EventRecorderObjective* engine() {
    auto* delegate = appDelegate();
    return delegate ? delegate->eventRecorder() : nullptr;
}

TabBarViewController* tabContainer() {
    auto* delegate = appDelegate();
    return delegate ? delegate->mainController() : nullptr;
}

NorvaneFacebook* facebook() {
    auto* delegate = appDelegate();
    return delegate ? delegate->services().facebook.get() : nullptr;
}

KRAdvertService* advertService() {
    auto* delegate = appDelegate();
    return delegate ? delegate->services().advertService.get() : nullptr;
}

// Both ends of the night are read from this one clock, so their difference is the time slept.
double now() {
    return foundation::Clock::shared().now();
}

std::string timeText() {
    return NWUtils::timeFormattedStringFromDate(foundation::Date{now()});
}

} // namespace

// Outlets are tied to members by name and may stay null when a layout lacks them, so the code
// below tests each before use. The actions capture the bare screen pointer and simply forward to
// its methods.
AlarmClockViewController::AlarmClockViewController() : ui::ViewController(pageName) {
    bindOutlet("startAlarmView", m_startAlarmView);
    bindOutlet("startAlarmScrollView", m_startAlarmScrollView);
    bindOutlet("startAlarmButton", m_startAlarmButton);
    bindOutlet("snoozeButton", m_snoozeButton);
    bindOutlet("stopButton", m_stopButton);
    bindOutlet("setAlarmTimeButton", m_setAlarmTimeButton);
    bindOutlet("wakeTimeLabel", m_wakeTimeLabel);
    bindOutlet("modeView", m_modeView);
    bindOutlet("modeDescriptionView", m_modeDescriptionView);
    bindOutlet("modeDescriptionFullView", m_modeDescriptionFullView);
    bindOutlet("alarmModeButton", m_alarmModeButton);
    bindOutlet("descriptionLabel", m_descriptionLabel);
    bindOutlet("editCustomModeButton", m_editCustomModeButton);
    bindOutlet("switchClocksButton", m_switchClocksButton);
    bindOutlet("selectedSkinImageView", m_selectedSkinImageView);
    bindOutlet("fadingView", m_fadingView);
    bindOutlet("fadingIndicatorImageView", m_fadingIndicatorImageView);
    bindOutlet("weatherView", m_weatherView);
    bindOutlet("temperatureLabel", m_temperatureLabel);
    bindOutlet("pressureLabel", m_pressureLabel);
    bindOutlet("humidityLabel", m_humidityLabel);
    bindOutlet("windLabel", m_windLabel);
    bindOutlet("weatherTextLabel", m_weatherTextLabel);
    bindOutlet("cityLabel", m_cityLabel);
    bindOutlet("weatherImageView", m_weatherImageView);
    bindOutlet("offerwallView", m_offerwallView);
    bindOutlet("bangeView", m_bangeView);
    bindOutlet("bangeLabel", m_bangeLabel);
    bindAction("snoozePressed", [this](ui::Control&) { snoozePressed(); });
    bindAction("stopPressed", [this](ui::Control&) { stopPressed(); });
    bindAction("setAlarmButtonPressed", [this](ui::Control&) { setAlarmButtonPressed(); });
    // The sender's tag is the step, so one action can serve several buttons that move the mode by
    // different amounts.
    bindAction("changeAlarmMode:", [this](ui::Control& sender) { changeAlarmMode(sender.tag()); });
    bindAction("toggleDescription", [this](ui::Control&) { toggleDescription(); });
    bindAction("changeClockSkinButtonPressed", [this](ui::Control&) { changeClockSkinButtonPressed(); });
    bindAction("showWeatherDetails", [this](ui::Control&) { showWeatherDetails(); });
    bindAction("showNews", [this](ui::Control&) { showNews(); });
    bindAction("showCustomModeSettings:", [this](ui::Control&) { showCustomModeSettings(); });
}

// The scroll view and the popover are shared objects that may outlive the screen, and they hold it
// as a delegate; clearing that link keeps them from calling a destroyed object.
AlarmClockViewController::~AlarmClockViewController() {
    if (m_startAlarmScrollView)
        m_startAlarmScrollView->setDelegate(nullptr);
    if (m_popoverController)
        m_popoverController->setDelegate(nullptr);
}

void AlarmClockViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ViewLocalization::localizeView(view(), true);

    // The slide control: the knob rests at the track's left end with the content offset at
    // W − B; dragging the content to offset 0 brings it to the right end. The track does not
    // bounce, so a drag to or past the right end ends at exactly 0.
    if (m_startAlarmScrollView) {
        // With a track 300 wide and a knob of 60, the content is 2 × 300 − 60 = 540 wide, so the
        // largest offset is 540 − 300 = 240. The knob sits at x = 240 in the content: at offset
        // 240 it appears at 0, at offset 0 it appears at 240, its right edge touching the track's
        // end.
        double trackWidth = m_startAlarmScrollView->frame().width();
        double trackHeight = m_startAlarmScrollView->frame().height();
        double knobWidth = m_startAlarmButton ? m_startAlarmButton->frame().width() : 0;
        m_startAlarmScrollView->setContentSize({2 * trackWidth - knobWidth, trackHeight});
        m_startAlarmScrollView->setBounces(false);
        m_startAlarmScrollView->setDelegate(this);
        m_startAlarmScrollView->setExclusiveTouch(true);
        if (m_startAlarmButton) {
            ui::Rect knob = m_startAlarmButton->frame();
            knob.origin.x = trackWidth - knobWidth;
            m_startAlarmButton->setFrame(knob);
        }
        resetSlide(false);
    }
    if (m_stopButton)
        m_stopButton->setHidden(true);
    // Not animated, so the button is already invisible and untouchable when the screen first
    // shows.
    hideSnoozeButton(false);
    if (m_modeDescriptionFullView)
        m_modeDescriptionFullView->setAlpha(0);
    if (m_fadingIndicatorImageView)
        m_fadingIndicatorImageView->setHidden(true);
    m_descriptionVisible = false;
    selectStoredMode();
    updateAlarmMode();
    updateAlarmModeDescription();
    toggleDescription();
    reloadClockSkin();
    m_isFullScreenMode = false;
    m_alarmStarted = false;
    // The dimming level chosen by the user, kept apart from the overlay's actual alpha so that a
    // ring can clear the overlay and snooze can bring the level back.
    m_fadingViewAlpha = 0;
    if (m_fadingView) {
        m_fadingView->setAlpha(0);
        // The overlay must not take touches, or it would block the controls beneath it.
        m_fadingView->setUserInteractionEnabled(false);
    }
    // The advert service's news: the badge follows its popups as long as the screen lives.
    auto& center = foundation::NotificationCenter::defaultCenter();
    m_pushObservation = center.addObserver("KRAdvertServiceReceivedPushToPresentNotification", nullptr,
                                           [this](const foundation::Notification&) { pushReceived(); });
    m_popupObservation =
        center.addObserver("KRASPopupSimpleViewWillShowNotification", nullptr,
                           [this](const foundation::Notification&) { krAdvertPopupWillShow(); });
}

void AlarmClockViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Brings the badge up to date on each appearance, besides the updates that the notifications
    // trigger.
    manageBadges();
}

void AlarmClockViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    KREventsLogger::logger().logPageview(pageName);
    resetSlide(false);
    // The face is a controller inside this screen, so its appearance calls are passed on by hand;
    // viewWillDisappear() passes on the matching one.
    if (ClockViewController* face = currentClockFace()) {
        face->setOrientation(interfaceOrientation());
        face->viewWillAppear(false);
    }
    // The stored mode and wake time may have changed while another screen was shown, so they are
    // read again on each appearance.
    selectStoredMode();
    updateWakeTime();
    updateAlarmMode();
    updateAlarmModeDescription();
    if (!m_isFullScreenMode)
        placeWeatherAndNews(interfaceOrientation(), false);
    if (m_weatherView)
        m_weatherView->setHidden(true);
    // The weather is followed only while the screen is shown.
    auto& center = foundation::NotificationCenter::defaultCenter();
    m_activationObservation =
        center.addObserver("UIApplicationDidBecomeActiveNotification", nullptr,
                           [this](const foundation::Notification&) { resolveWeather(); });
    m_weatherObservation = center.addObserver(WeatherManager::weatherHasBeenLoadedNotification, nullptr,
                                              [this](const foundation::Notification&) { showWeather(); });
    // Called once directly, because weather loaded before the observer was added sends it no
    // notification.
    showWeather();
}

void AlarmClockViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Pairs with the registrations in viewDidAppear(); the push and popup observations stay, since
    // the badge is followed even while the screen is hidden.
    m_weatherObservation.remove();
    m_activationObservation.remove();
    // Only the face on screen ticks.
    if (ClockViewController* face = currentClockFace())
        face->viewWillDisappear(animated);
}

void AlarmClockViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                                double duration) {
    if (m_clockViewController)
        m_clockViewController->willRotateToInterfaceOrientation(orientation, duration);
    if (m_customClockViewController)
        m_customClockViewController->willRotateToInterfaceOrientation(orientation, duration);
}

void AlarmClockViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) {
    if (auto* tabs = tabContainer())
        tabs->didRotateFromInterfaceOrientation(previous);
    if (m_clockViewController)
        m_clockViewController->didRotateFromInterfaceOrientation(previous);
    // An open popover was placed for the previous layout, so it is closed instead of being left at
    // an outdated position.
    if (m_popoverController && m_popoverController->isPopoverVisible())
        m_popoverController->dismiss(true);
    // In full screen the two blocks are left where they are; viewDidAppear() applies the same
    // condition.
    if (!m_isFullScreenMode)
        placeWeatherAndNews(interfaceOrientation(), true);
}

// The offset at which the knob is at the left end, W − B. It must agree with the content size and
// knob position set in viewDidLoad(); for a track of 300 and a knob of 60 it is 240. Without a
// knob the width counts as 0.
ui::Point AlarmClockViewController::restingSlideOffset() const {
    if (!m_startAlarmScrollView)
        return {};
    double knobWidth = m_startAlarmButton ? m_startAlarmButton->frame().width() : 0;
    return {m_startAlarmScrollView->frame().width() - knobWidth, 0};
}

void AlarmClockViewController::resetSlide(bool animated) {
    if (m_startAlarmScrollView)
        m_startAlarmScrollView->setContentOffset(restingSlideOffset(), animated);
}

// The exact comparison with 0 works because bouncing is off and the offset stops there. A drag
// released at 80 starts nothing, and the knob slides back to rest. The deceleration flag is
// ignored: only the position at release counts, so a flick that lets go early does not start a
// night.
void AlarmClockViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (scrollView.contentOffset().x == 0)
        startAlarm();
    else
        resetSlide(true);
}

void AlarmClockViewController::logRingEvent(const char* action) {
    // Stored modes count from 0 and the name keys from 1, so mode 0 gives "_Loc_ModeName1". The
    // English text keeps the event labels the same whatever language the user has chosen.
    std::int64_t mode = DataSource::data().integerForKey("AlarmMode");
    KREventsLogger::logger().logEvent(pageName, action, englishText(fmt::format("_Loc_ModeName{}", mode + 1)),
                                      0);
}

void AlarmClockViewController::startAlarm() {
    logRingEvent("ALARM_STARTED_IN_MODE");
    SettingsData& settings = DataSource::data();
    // Stored in the settings because stopPressed() reads it back to work out how long the night
    // lasted.
    settings.setObject("AlarmStartTimeKey", foundation::Date{now()});

    // Stays empty unless the music duration is above 0 and the selected sound is found and is not
    // silence, so the post names a melody only when there is one.
    std::optional<std::string> melody;
    if (settings.integerForKey("MusicDuration") > 0) {
        auto lull = SoundManager::Instance().findSoundById(settings.stringForKey("SelectedMusicId"));
        if (lull && !lull->isSilence())
            melody = lull->displayNameNotLocalized();
    }
    if (auto* session = facebook())
        session->postToTimelineWentToBed(timeText(), melody);
    if (auto* tabs = tabContainer())
        tabs->fullScreenModeAlarmStarted();

    // The ring runs on a later turn of the main loop, from whichever thread "DoAlarm" came;
    // a ring still on its way when the night stops does not happen.
    m_ring = std::make_shared<std::function<void()>>([this] { alarm(); });
    // The observer and the posted task hold m_ring weakly, and m_ring is its only lasting owner.
    // Resetting it, or destroying the screen, therefore cancels a ring already queued, and the
    // bare screen pointer inside it is not used afterwards. The observer is registered before
    // recording starts, so a "DoAlarm" sent as soon as the engine runs is not missed.
    m_doAlarmObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        "DoAlarm", nullptr, [ring = std::weak_ptr(m_ring)](const foundation::Notification&) {
            foundation::RunLoop::main().post([ring] {
                if (auto pending = ring.lock())
                    (*pending)();
            });
        });
    if (auto* recorder = engine())
        recorder->startRecord();
    else
        foundation::log("alarm screen: no engine object; the night is not recorded");

    if (m_stopButton)
        m_stopButton->setHidden(false);
    // Set before processAlarmState(), which reads it to decide whether adverts are held back.
    m_alarmStarted = true;
    processAlarmState();
}

// Reached through m_ring on the main loop. The night goes on after the ring: m_alarmStarted, the
// observer and the recording are left alone, so another "DoAlarm" after a snooze rings again.
void AlarmClockViewController::alarm() {
    logRingEvent("ALARM_RING_STARTED");
    SoundManager::Instance().playAlarmSound();
    showSnoozeButton(true);
    foundation::log("********* ALARM");
}

// Also clears the dimming overlay so the ringing screen is bright. m_fadingViewAlpha is not
// touched, which lets snoozePressed() restore the user's level.
void AlarmClockViewController::showSnoozeButton(bool animated) {
    auto apply = [this] {
        if (m_snoozeButton)
            m_snoozeButton->setAlpha(1);
        if (m_fadingView)
            m_fadingView->setAlpha(0);
    };
    // Switched on outside the animation, so the button answers from the start of the fade and not
    // one second later.
    if (m_snoozeButton)
        m_snoozeButton->setUserInteractionEnabled(true);
    if (animated)
        ui::View::animate(buttonFadeDuration, apply);
    else
        apply();
}

void AlarmClockViewController::hideSnoozeButton(bool animated) {
    auto apply = [this] {
        if (m_snoozeButton)
            m_snoozeButton->setAlpha(0);
    };
    // Switched off at once, so a second tap during the fade-out cannot snooze again.
    if (m_snoozeButton)
        m_snoozeButton->setUserInteractionEnabled(false);
    if (animated)
        ui::View::animate(buttonFadeDuration, apply);
    else
        apply();
}

void AlarmClockViewController::snoozePressed() {
    KREventsLogger::logger().logEvent(pageName, "SNOOZE_BUTTON_CLICKED", "", 0);
    SoundManager& sounds = SoundManager::Instance();
    // The alarm sound is stopped and the record category set before doSnooze(), so the engine is
    // not told to snooze while the ring still plays.
    sounds.stop();
    sounds.setRecordCategory();
    if (auto* recorder = engine())
        recorder->doSnooze();
    hideSnoozeButton(true);
    if (m_fadingView) {
        // The animation gets its own copies of the overlay pointer and the level, so it does not
        // depend on the screen or on later changes to m_fadingViewAlpha.
        auto overlay = m_fadingView;
        double level = m_fadingViewAlpha;
        ui::View::animate(buttonFadeDuration, [overlay, level] { overlay->setAlpha(level); });
    }
}

void AlarmClockViewController::stopPressed() {
    SoundManager& sounds = SoundManager::Instance();
    // Taken before the sound is stopped further down, while the playing item can still be asked
    // for its name. It stays empty when nothing is playing, as when the night is stopped before a
    // ring.
    std::optional<std::string> melody;
    if (sounds.isPlaying())
        melody = sounds.curPlayItem()->displayNameNotLocalized();

    backToNormalMode();
    if (m_stopButton)
        m_stopButton->setHidden(true);
    hideSnoozeButton(true);
    KREventsLogger::logger().logEvent(pageName, "ALARM_STARTED_STOPPED", "", 0);
    if (auto* tabs = tabContainer())
        tabs->fullScreenMode();
    // Both steps are needed: removing the observation ends new notifications, and dropping m_ring
    // cancels a ring already posted to the main loop.
    m_doAlarmObservation.remove();
    m_ring.reset();
    if (auto* recorder = engine())
        recorder->stopRecord();
    m_alarmStarted = false;
    if (m_fadingView) {
        auto overlay = m_fadingView;
        // Only the overlay is cleared; the user's level in m_fadingViewAlpha is not changed here.
        ui::View::animate(buttonFadeDuration, [overlay] { overlay->setAlpha(0); });
    }
    // The iPad delegate has its own way to stop the alarm; with another delegate, or none, the
    // sound manager is stopped directly.
    if (auto* delegate = dynamic_cast<AppDelegate_iPad*>(appDelegate()))
        delegate->stopAlarm();
    else
        sounds.stop();
    foundation::Value started = DataSource::data().objectForKey("AlarmStartTimeKey");
    // Without a stored start the current time stands in, which makes the length about 0. Otherwise
    // a start of 1000 and a stop at 28000 give 27000.
    double sleptFrom = started.date() ? started.date()->absoluteTime : now();
    if (auto* session = facebook())
        session->postToTimelineWakeUp(timeText(), now() - sleptFrom, melody);
    // Comes after stopRecord(), so the check sees the statistics of the finished recording.
    showNoDataAlertIfNecessary();
    processAlarmState();
}

// A night with 3 cycles gives nullptr whatever its length. With 0 cycles, 1200 seconds gives
// "TooShortForDataAnalyzing", while exactly 1800 gives "NoDataMessage", since the limit itself is
// no longer too short. Null statistics give "NoDataMessage" as well.
const char* AlarmClockViewController::noDataMessageKey(const SleepStats* stats) {
    if (stats && stats->cycles != 0)
        return nullptr;
    return stats && stats->lengthSeconds < 1800 ? "TooShortForDataAnalyzing" : "NoDataMessage";
}

void AlarmClockViewController::showNoDataAlertIfNecessary() {
    auto* recorder = engine();
    // A missing engine is treated like missing statistics, so the user still gets the general
    // no-data alert.
    const char* message = noDataMessageKey(recorder ? recorder->getStats() : nullptr);
    if (!message)
        return;
    const Localization& localization = Localization::Instance();
    // Nothing is asked of the user: the alert needs no delegate.
    auto alert = std::make_shared<ui::AlertView>(localization.localizationForKey("NoDataCaption"),
                                                 localization.localizationForKey(message), nullptr, "Ok");
    alert->show();
}

// Called at both ends of the night, after m_alarmStarted has changed: the service ignores present
// events from start to stop, so that no popup covers the clock or the snooze button.
void AlarmClockViewController::processAlarmState() {
    auto* service = advertService();
    if (!service)
        return;
    if (m_alarmStarted)
        service->beginIgnoringPresentEvents();
    else
        service->stopIgnoringPresentEvents();
}

// Nothing to do on closing: m_popoverController keeps the closed popover, which is why
// didRotateFromInterfaceOrientation() asks whether it is visible before dismissing it.
void AlarmClockViewController::popoverControllerDidDismissPopover(ui::PopoverController&) {}

} // namespace orvelle
