#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Button;
class ImageView;
} // namespace ui

namespace orvelle {

class EventRecorderObjective;
class LevelSoundGate;

// The placement test: the user lays the device where it will lie at night, starts the test
// and moves. The engine then runs its accelerometer alone and reports the motion activity
// twice a second; five indicators (views tagged 100 to 104) light up with its strength and
// one of three level sounds plays, at most once a second for the same level.
//
// The activity arrives on the engine's motion thread, inside the engine's lock: the screen
// works out the indicators and the level there and hands the image updates and the sound to
// the main loop without waiting for it. Everything else is main thread only.
class CalibrateViewController : public ui::ViewController {
public:
    static constexpr int indicatorCount = 5;
    static constexpr int firstIndicatorTag = 100;
    static constexpr int firstLabelTag = 201;
    static constexpr int labelCount = 3;
    // The engine's event bit of the motion activity and its accelerometer input.
    static constexpr std::int32_t motionActivityMask = 4;
    static constexpr std::int32_t accelerometerMask = 32;

    // Plays level sound 0, 1 or 2 (on the main thread).
    using LevelPlayer = std::function<void(int level)>;

    // gate: the once-a-second rule, shared by every placement screen of the program.
    explicit CalibrateViewController(LevelSoundGate* gate = nullptr);
    ~CalibrateViewController() override;

    // The states (0 off, 1 half, 2 full) of the five indicators for activity v.
    static std::array<int, indicatorCount> indicatorStates(double activity);
    // The level sound (0 to 2) for activity v.
    static int soundLevel(double activity);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void toggleCalibrate();
    // Shows the button for the current state and starts or stops the engine's test.
    void processCalibrate();
    // Indicator i shows "placement_<state i + 1>.png"; states beyond the five are ignored.
    void updateIndicatorsWithStates(const std::vector<int>& states);

    // The engine tested (nullptr: the application delegate's).
    void setEngine(EventRecorderObjective* engine) { m_engine = engine; }
    // What plays the level sounds (empty: the sound manager).
    void setLevelPlayer(LevelPlayer player) { m_playLevel = std::move(player); }

    bool calibrationStarted() const { return m_calibrationStarted; }
    ui::Button* startButton() const { return m_startButton.get(); }
    const std::vector<ui::ImageView*>& indicators() const { return m_indicators; }

private:
    // The "EventRecorder" observer, on the posting thread.
    void event(const foundation::Notification& notification);
    EventRecorderObjective* engine() const;
    void playLevel(int level);

    bool m_calibrationStarted = false;
    std::shared_ptr<ui::Button> m_startButton;
    std::vector<ui::ImageView*> m_indicators; // views of the interface, in tag order
    EventRecorderObjective* m_engine = nullptr;
    LevelPlayer m_playLevel;
    LevelSoundGate& m_gate;
    // Read by the observer; written on the main thread before the engine's test starts.
    std::atomic<double> m_noMotionThreshold{0.08};
    // Set before observing; the observer's posts reach the screen only while it lives.
    std::weak_ptr<CalibrateViewController> m_self;
    // Last, so that it goes first: removing it waits for a callback in progress.
    foundation::Observation m_events;
};

} // namespace orvelle
