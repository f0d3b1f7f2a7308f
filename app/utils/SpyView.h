#pragma once

#include "app/utils/TransparentView.h"

namespace orvelle {

// A pass-through view placed behind an open drop-down menu: touches go through as through a
// TransparentView, and a touch that would have found a SpyView posts "SpyViewHitDetected",
// so that the screen closes its menu.
class SpyView : public TransparentView {
public:
    static constexpr const char* hitDetectedNotification = "SpyViewHitDetected";

    using TransparentView::TransparentView;
    ui::View* hitTest(ui::Point point) override;
};

} // namespace orvelle
