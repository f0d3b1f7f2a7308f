/*
 * Creates the one shared screen on first use and accepts a scale of 1 or 2.
 */
#include "platform/ui/Screen.h"

#include "platform/foundation/Check.h"

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::setScale(double scale) {
    ORVELLE_CHECK(scale == 1 || scale == 2, "Set the screen's scale to 1 or 2.");
    m_scale = scale;
}

} // namespace ui
