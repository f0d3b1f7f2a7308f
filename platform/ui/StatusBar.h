#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The system's status bar as the program sees it: its frame in screen points, on whichever
// side of the screen it stands. The desktop has none, so the frame is empty unless a host
// sets one. A change of the frame is posted on the default notification centre as
// didChangeFrameNotification. Main thread only.
class StatusBar {
public:
    static constexpr const char* didChangeFrameNotification =
        "UIApplicationDidChangeStatusBarFrameNotification";

    static StatusBar& shared();

    Rect frame() const { return m_frame; }
    void setFrame(const Rect& frame);

private:
    Rect m_frame;
};

} // namespace ui
