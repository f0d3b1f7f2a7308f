/*
 * Holds one status bar frame for the whole process and posts a notification when a different frame
 * is set.
 */
#include "platform/ui/StatusBar.h"

#include "platform/foundation/NotificationCenter.h"

namespace ui {

StatusBar& StatusBar::shared() {
    static StatusBar bar;
    return bar;
}

void StatusBar::setFrame(const Rect& frame) {
    if (frame == m_frame)
        return;
    m_frame = frame;
    foundation::NotificationCenter::defaultCenter().post(didChangeFrameNotification, this);
}

} // namespace ui
