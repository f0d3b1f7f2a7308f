#include "platform/ui/TouchCatcher.h"

namespace ui {

void TouchCatcher::touchesBegan(const TouchSet&, const Event&) {
    if (!m_touched)
        return;
    // The handler may take the layer away: it stays alive until the call is over.
    auto keepAlive = shared_from_this();
    auto touched = m_touched;
    touched();
}

} // namespace ui
