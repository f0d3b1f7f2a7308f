/*
 * Converts a touch's window locations into the coordinates of a given view, and picks from an
 * event the touches delivered to one view.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

View* Touch::view() const {
    // The touch holds its view weakly, so this gives null once the view is gone.
    return m_view.lock().get();
}

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(m_location, nullptr) : m_location;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(m_previousLocation, nullptr) : m_previousLocation;
}

TouchSet Event::touchesForView(const View* view) const {
    TouchSet touches;
    std::copy_if(m_allTouches.begin(), m_allTouches.end(), std::back_inserter(touches),
                 [view](Touch* touch) { return touch->view() == view; });
    return touches;
}

} // namespace ui
