#pragma once

#include "app/alarm/AlarmClockViewController.h"
#include "app/engine/StandardEngineServices.h"
#include "app/tabs/TabBarViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/HeadlessDriver.h"
#include "tests/app/launch/LaunchFixture.h"

namespace alarm_test {

// The application launched on a headless window over recording stand-ins, showing its main
// alarm screen.
class AlarmScreenFixture : public launch_test::LaunchFixture {
protected:
    ui::HeadlessDriver driver{window};
    std::unique_ptr<orvelle::AppDelegate_iPad> delegate;

    void SetUp() override {
        // The program's own engine, on a machine without sensors.
        environment.set("ORVELLE_ACCELEROMETER", "none");
        environment.set("ORVELLE_MICROPHONE", "none");
        services.makeEngine = [] {
            return std::make_unique<orvelle::EventRecorderObjective>(orvelle::standardEngineServices());
        };
        delegate = launch();
        driver.runFor(0.1);
        driver.finishAnimations();
    }
    void TearDown() override {
        if (screen().alarmStarted())
            screen().stopPressed();
        while (auto* alert = ui::AlertView::visibleAlert())
            alert->dismiss(0, false);
        // A stopped night's alarm thread ends at its next tick on the clock.
        auto* engine = delegate->eventRecorder();
        foundation::RunLoop::main().runUntil([engine] { return !engine->alarmThreadRunning(); }, 10);
        delegate.reset();
    }

    orvelle::AlarmClockViewController& screen() {
        return dynamic_cast<orvelle::AlarmClockViewController&>(
            *delegate->mainController()->alarmClockViewController());
    }
    orvelle::StandInFacebook& facebook() {
        return static_cast<orvelle::StandInFacebook&>(*services.facebook);
    }
    std::size_t count(const std::string& call) const {
        return std::size_t(std::count(calls().begin(), calls().end(), call));
    }
    // Drags the slide knob to the right by distance points and lets the track settle.
    void slide(double distance) {
        ui::View& knob = *screen().startAlarmButton();
        ui::Rect frame = knob.convertRectToView(knob.bounds(), nullptr);
        ui::Point from{frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
        driver.drag(from, {from.x + distance, from.y});
        driver.runFor(1.0); // the track's own motion
        driver.finishAnimations();
    }
};

} // namespace alarm_test
