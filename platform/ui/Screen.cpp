#include "platform/ui/Screen.h"

#include <cassert>

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::setScale(double scale) {
    assert((scale == 1 || scale == 2) && "Screen::setScale: the scale is 1 or 2");
    m_scale = scale;
}

} // namespace ui
