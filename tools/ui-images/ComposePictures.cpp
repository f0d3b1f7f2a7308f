// Draws the compose screens' plain pictures into the bundle: the tablet form's background
// ("modal_background.png" 540 × 620), the message panels ("support_comment_panel.png",
// "twitter_message_panel.png", stretched between their rounded corners), the tablet forms'
// thumbnails ("twitter_thumb.png", "fb_thumb.png"), the publish buttons' backgrounds
// ("food_button_normal.png", "options_button.png", stretched between their ends) and the
// phone forms' backgrounds ("twitter_background_iphone.jpg", "facebook_publish_background.jpg",
// "iphone_images/fb_background.png", 320 × 480). Every picture is written at scale 1 and 2
// and holds no text.
//
//   orvelle-compose-images OUTPUT_FOLDER

#include "tools/ui-images/PictureFile.h"

#include <string_view>

namespace {

using picture_file::Rgb;
using picture_file::roundedRectangle;
using picture_file::setColor;

constexpr Rgb paper{0.93, 0.94, 0.96};
constexpr Rgb mist{0.80, 0.84, 0.90};
constexpr Rgb twitterBlue{0.33, 0.67, 0.93};
constexpr Rgb facebookBlue{0.23, 0.35, 0.60};

picture_file::Painter backdrop(Rgb top, Rgb bottom) {
    return [top, bottom](cairo_t* cairo, double, double height) {
        picture_file::paintVerticalGradient(cairo, height, top, bottom);
    };
}

// A white field with rounded corners and a thin grey edge.
void panel(cairo_t* cairo, double width, double height) {
    roundedRectangle(cairo, 1, 1, width - 2, height - 2, 10);
    setColor(cairo, {1, 1, 1});
    cairo_fill_preserve(cairo);
    setColor(cairo, mist);
    cairo_set_line_width(cairo, 2);
    cairo_stroke(cairo);
}

picture_file::Painter thumb(Rgb color) {
    return [color](cairo_t* cairo, double width, double height) {
        roundedRectangle(cairo, 20, 20, width - 40, height - 40, 16);
        setColor(cairo, color);
        cairo_fill(cairo);
    };
}

picture_file::Painter button(Rgb top, Rgb bottom) {
    return [top, bottom](cairo_t* cairo, double width, double height) {
        roundedRectangle(cairo, 1, 1, width - 2, height - 2, 8);
        picture_file::setVerticalGradient(cairo, height, top, bottom);
        cairo_fill(cairo);
    };
}

bool writeAll(const picture_file::Writer& write) {
    return write("modal_background", "png", 540, 620, backdrop(paper, mist)) &&
           write("support_comment_panel", "png", 60, 60, panel) &&
           write("twitter_message_panel", "png", 60, 60, panel) &&
           write("twitter_thumb", "png", 180, 180, thumb(twitterBlue)) &&
           write("fb_thumb", "png", 180, 180, thumb(facebookBlue)) &&
           write("food_button_normal", "png", 40, 44, button({0.20, 0.62, 0.78}, {0.02, 0.36, 0.47})) &&
           write("options_button", "png", 40, 44, button({0.40, 0.52, 0.75}, facebookBlue)) &&
           write("twitter_background_iphone", "jpg", 320, 480, backdrop({0.62, 0.82, 0.95}, paper)) &&
           write("facebook_publish_background", "jpg", 320, 480, backdrop({0.55, 0.63, 0.80}, paper)) &&
           write("iphone_images/fb_background", "png", 320, 480, backdrop(facebookBlue, paper));
}

} // namespace

int main(int argc, char** argv) {
    return picture_file::generate(argc, argv, "orvelle-compose-images", writeAll);
}
