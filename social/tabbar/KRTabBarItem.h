#pragma once

#include "platform/ui/Button.h"

namespace social {

// A button that stands for one tab of the custom tab bar: selected while its tab is shown.
// A screen carries its own item (krTabBarItem); the tab bar controller styles it and
// listens to its touches.
class KRTabBarItem : public ui::Button {
public:
    using ui::Button::Button;
};

} // namespace social
