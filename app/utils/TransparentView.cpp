/*
 * Runs the normal hit test and turns a hit on the view itself into none.
 */
#include "app/utils/TransparentView.h"

namespace orvelle {

ui::View* TransparentView::hitTest(ui::Point point) {
    ui::View* found = ui::View::hitTest(point);
    return found == this ? nullptr : found;
}

} // namespace orvelle
