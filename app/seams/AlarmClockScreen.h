#pragma once

namespace orvelle {

// What the tab container asks of the alarm tab's first screen: the full-screen clock and the
// clock face's restart when the tab shows again. Main thread only.
class AlarmClockScreen {
public:
    virtual ~AlarmClockScreen() = default;
    virtual void backToNormalMode() = 0;
    virtual void enterFullScreenClockMode() = 0;
    // The clock face's viewWillAppear: it restarts its clock timer.
    virtual void clockFaceViewWillAppear(bool animated) = 0;
};

} // namespace orvelle
