/*
 * Runs the placement test: while it is on, the engine's motion activity lights a row of indicators
 * and, above a threshold, plays a sound of matching level. The start button flips
 * m_calibrationStarted, and processCalibrate() brings both the button and the engine in line with
 * that flag. Activities arrive in event() on the motion thread, which computes there and posts the
 * visible and audible results to the main thread. The posted work holds the screen weakly and
 * checks the flag again, so results that arrive late are dropped.
 */
#include "app/settings/CalibrateViewController.h"

#include "app/launch/AppDelegateCommon.h"
#include "app/settings/LevelSoundGate.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "core/sound/SoundManager.h"
#include "engine/EventRecorderObjective.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvelle {

namespace {

constexpr const char* screenName = "CalibrateViewController";
constexpr double labelFitHeight = 10000;

std::shared_ptr<ui::Image> indicatorImage(int state) {
    // States 0 to 2 map to placement_1.png to placement_3.png.
    return ui::Image::named(fmt::format("placement_{}.png", state + 1));
}

} // namespace

CalibrateViewController::CalibrateViewController(LevelSoundGate* gate)
    : ui::ViewController(screenName), m_gate(gate ? *gate : LevelSoundGate::shared()) {
    bindOutlet("startButton", m_startButton);
    bindAction("toggleCalibrate", [this](ui::Control&) { toggleCalibrate(); });
}

CalibrateViewController::~CalibrateViewController() {
    // The observer's callback captures this, so it has to be gone before the members are
    // destroyed.
    m_events.remove();
}

// Each indicator covers the next 0.3 of activity: number i, from 0, reaches state 1 at about 0.3 *
// i + 0.1 and state 2 a further 0.1 up. An activity of 0.75 gives raw values 7, 4, 1, -1 and -4,
// hence states 2, 2, 1, 0 and 0.
std::array<int, CalibrateViewController::indicatorCount>
CalibrateViewController::indicatorStates(double activity) {
    std::array<int, indicatorCount> states{};
    for (int i = 0; i < indicatorCount; ++i) {
        double raw = std::trunc(activity * 10 - 3 * i);
        // Clamping happens before the conversion to int, so a very large activity cannot overflow
        // it.
        states[std::size_t(i)] = int(std::clamp(raw, 0.0, 2.0));
    }
    return states;
}

// Level 1 starts at about 0.3 and level 2 at about 0.6: 0.5 gives 1.67, cut to 1. Anything higher
// stays at 2.
int CalibrateViewController::soundLevel(double activity) {
    return int(std::clamp(std::trunc(activity * 10 / 3), 0.0, 2.0));
}

EventRecorderObjective* CalibrateViewController::engine() const {
    // An engine set on the screen takes precedence over the delegate's. The result can be null, so
    // callers check it.
    if (m_engine)
        return m_engine;
    AppDelegateCommon* delegate = AppDelegateCommon::delegate();
    return delegate ? delegate->eventRecorder() : nullptr;
}

void CalibrateViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Translation comes before the labels are measured below, because their size depends on the
    // translated text.
    ViewLocalization::localizeView(view());
    // The pointers belong to views of the hierarchy just loaded; clearing drops those of an
    // earlier load.
    m_indicators.clear();
    for (int i = 0; i < indicatorCount; ++i) {
        auto* indicator = dynamic_cast<ui::ImageView*>(view().viewWithTag(firstIndicatorTag + i));
        ORVELLE_CHECK(indicator != nullptr,
                      "Give the placement screen's interface five image views tagged 100 to 104.");
        m_indicators.push_back(indicator);
    }
    for (int i = 0; i < labelCount; ++i) {
        auto* label = dynamic_cast<ui::Label*>(view().viewWithTag(firstLabelTag + i));
        // A missing label is tolerated, unlike a missing indicator, which fails the check above.
        if (!label)
            continue;
        ui::Rect frame = label->frame();
        label->setNumberOfLines(0);
        // The width is held and the height left practically open, so a long translation wraps and
        // the label grows downwards instead of being cut off.
        ui::Size fitted = label->sizeThatFits({frame.width(), labelFitHeight});
        label->setFrame(ui::Rect(frame.x(), frame.y(), fitted.width, fitted.height));
    }
}

void CalibrateViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Taken before the observer is added, since event() copies m_self on the motion thread and may
    // run as soon as it is registered.
    m_self = std::static_pointer_cast<CalibrateViewController>(weak_from_this().lock());
    m_events = foundation::NotificationCenter::defaultCenter().addObserver(
        "EventRecorder", nullptr,
        [this](const foundation::Notification& notification) { event(notification); });
    processCalibrate();
}

void CalibrateViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Waits for an activity being handled on the motion thread, which never waits for us.
    m_events.remove();
    // Clearing the flag also silences results already posted to the main thread, which check it
    // before showing or playing anything.
    m_calibrationStarted = false;
    processCalibrate();
}

void CalibrateViewController::toggleCalibrate() {
    m_calibrationStarted = !m_calibrationStarted;
    // The flag has already flipped, so the event names the new state, with value 1 for started and
    // 0 for stopped.
    KREventsLogger::logger().logEvent(screenName,
                                      m_calibrationStarted ? "CALIBRATION_STARTED" : "CALIBRATION_STOPPED",
                                      "", m_calibrationStarted ? 1 : 0);
    processCalibrate();
}

void CalibrateViewController::processCalibrate() {
    // Asking for the view loads it if necessary, so that the button and indicators are in place
    // before they are used.
    view();
    const Localization& localization = Localization::Instance();
    EventRecorderObjective* tested = engine();
    if (m_calibrationStarted) {
        if (m_startButton) {
            m_startButton->setBackgroundImage(ui::Image::named("btn_set_stop.png"), ui::StateNormal);
            m_startButton->setBackgroundImage(ui::Image::named("btn_set_stop_pressed.png"),
                                              ui::StateHighlighted);
            m_startButton->setTitle(localization.localizationForKey("_Loc_Stop"), ui::StateNormal);
            m_startButton->setTitleColor(ui::Color::black(), ui::StateNormal);
            m_startButton->setTitleShadowColor(ui::Color::lightGray(), ui::StateNormal);
            m_startButton->setImage(ui::Image::named("btn_set_stop_icon.png"), ui::StateNormal);
        }
        // The threshold the engine takes from the settings as its sensors start.
        m_noMotionThreshold.store(DataSource::data().doubleForKey("AccelerometerNoMotionTheshold"));
        // The threshold is stored before the engine starts, so the first activity is already
        // judged by it. Without an engine the button still changes, but no activity is asked for.
        if (tested)
            tested->startCalibrate(accelerometerMask, motionActivityMask);
        return;
    }
    if (m_startButton) {
        m_startButton->setBackgroundImage(ui::Image::named("btn_place_start.png"), ui::StateNormal);
        m_startButton->setBackgroundImage(ui::Image::named("btn_place_start_pressed.png"),
                                          ui::StateHighlighted);
        m_startButton->setTitle(localization.localizationForKey("_Loc_Start"), ui::StateNormal);
        m_startButton->setTitleColor(ui::Color::rgba(0.3, 0, 0, 1), ui::StateNormal);
        m_startButton->setTitleShadowColor(ui::Color::rgba(1, 0.75, 0.38, 1), ui::StateNormal);
        m_startButton->setImage(ui::Image::named("btn_place_start_icon.png"), ui::StateNormal);
    }
    // Also reached when the screen appears with no test on, so a stop may come without a start
    // before it.
    if (tested)
        tested->stopCalibrate();
    updateIndicatorsWithStates(std::vector<int>(indicatorCount, 0));
}

void CalibrateViewController::updateIndicatorsWithStates(const std::vector<int>& states) {
    // The shorter of the two lengths is used, so extra states are ignored and indicators without a
    // state keep their image.
    std::size_t count = std::min(states.size(), m_indicators.size());
    for (std::size_t i = 0; i < count; ++i)
        m_indicators[i]->setImage(indicatorImage(states[i]));
}

void CalibrateViewController::playLevel(int level) {
    // A player set on the screen replaces the sound manager entirely.
    if (m_playLevel)
        m_playLevel(level);
    else
        SoundManager::Instance().playSoundLevel(level);
}

void CalibrateViewController::event(const foundation::Notification& notification) {
    // The motion thread, inside the engine's lock: nothing here waits for the main thread.
    if (notification.userInfo["Mask"].intValue() != motionActivityMask)
        return;
    const foundation::Data* data = notification.userInfo["Data"].data();
    double activity = 0;
    if (!data || data->size() < sizeof activity)
        return;
    // The value is copied out because the bytes need not be aligned for a double.
    std::memcpy(&activity, data->data(), sizeof activity);

    auto states = indicatorStates(activity);
    std::weak_ptr<CalibrateViewController> self = m_self;
    // Posted before the threshold is looked at, so the indicators follow weak movements that make
    // no sound. The states are copied into the task, which runs after this call may have returned.
    foundation::RunLoop::main().post([self, shown = std::vector<int>(states.begin(), states.end())] {
        // A test stopped (or a screen gone) since the activity was measured shows nothing.
        if (auto screen = self.lock(); screen && screen->m_calibrationStarted)
            screen->updateIndicatorsWithStates(shown);
    });

    // An activity exactly at the threshold stays silent.
    if (!(activity > m_noMotionThreshold.load()))
        return;
    int level = soundLevel(activity);
    // The gate is asked only about activities loud enough to play; its refusal drops the sound but
    // not the indicator update posted above.
    if (!m_gate.admit(level, foundation::Clock::shared().monotonic()))
        return;
    foundation::RunLoop::main().post([self, level] {
        if (auto screen = self.lock(); screen && screen->m_calibrationStarted)
            screen->playLevel(level);
    });
}

} // namespace orvelle
