#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"

#include <memory>

namespace social {

// The large "Log in with Facebook" button of the login prompt: a background picture with the
// title and the logo centred on it as one group. Main thread only.
class KRFacebookButton : public ui::Button {
public:
    // What the device is, which picks the pictures and the font size.
    enum class Idiom { Pad, Phone, Unknown };

    // Where the title and the logo go on a picture of that size (zero: none), for a title of
    // textWidth points and a logo of that size.
    struct Layout {
        ui::Rect label;
        ui::Rect logo;
    };
    static Layout layoutFor(ui::Size picture, double textWidth, ui::Size logo);

    // The button for the idiom (the program's screens are a tablet's).
    static std::shared_ptr<KRFacebookButton> button(Idiom idiom = Idiom::Pad);
};

} // namespace social
