#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace ui {
class ImageView;
}

namespace social {

class KRComposeScreen;

// The layouts the compose screens' tablet and phone forms share.
namespace compose_forms {

// The tablet form, on a view of width W: the title (20, 10, W - 40, 40) in bold 20; the panel
// and the text view on (20, 60, W - 40, 180); the thumbnail, its picture's size, at (0, 240);
// the name (200, 300, W - 128, 36) in bold 18; the description below it, 320 wide, in the
// system font of 18; the publish button 220 wide, centred, at y 480, in bold 16. Answers the
// thumbnail's view, added to the screen's view.
std::shared_ptr<ui::ImageView> layOutTabletForm(KRComposeScreen& screen, std::string_view thumbnailName);

// The pictures of a phone form: its panel with the caps that keep their size, and the publish
// button's background (none: a title only) with its cap.
struct PhoneLook {
    std::string_view panel;
    double panelLeftCap = 0;
    double panelTopCap = 0;
    std::optional<std::string_view> publishBackground;
    double publishCap = 0;
};

// The phone form's fonts, pictures and the places of what does not move: the name
// (118, 200, W - 128, 36) in bold 15, the description below it, and the publish button.
void layOutPhoneForm(KRComposeScreen& screen, const PhoneLook& look);
// What the phone form places when it is about to appear: the title, the panel and the text
// view.
void placePhoneForm(KRComposeScreen& screen);

// The description as high as its text.
void fitDescription(KRComposeScreen& screen);

} // namespace compose_forms
} // namespace social
