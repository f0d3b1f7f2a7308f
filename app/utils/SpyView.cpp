/*
 * Runs a hit test that announces hits on spy views and lets touches on its own empty area pass
 * through.
 */
#include "app/utils/SpyView.h"

#include "platform/foundation/NotificationCenter.h"

namespace orvelle {

ui::View* SpyView::hitTest(ui::Point point) {
    // The base view's test is called directly, since TransparentView's would already have turned a
    // hit on this view into null and nothing would be posted.
    ui::View* found = ui::View::hitTest(point);
    if (dynamic_cast<SpyView*>(found))
        foundation::NotificationCenter::defaultCenter().post(hitDetectedNotification, this);
    return found == this ? nullptr : found;
}

} // namespace orvelle
