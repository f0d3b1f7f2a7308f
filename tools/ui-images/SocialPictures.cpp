// Draws the start-up login prompt's pictures into the bundle: its backgrounds for both
// orientations ("register_back_portrait.jpg" 768 × 1024, "register_back_landscape.jpg"
// 1024 × 768), the Facebook button's background and logo for tablets ("fb_button_ipad.png",
// "fb_logo_ipad.png") and for smaller screens ("fb_button.png", "fb_logo.png"). Every
// picture is written at scale 1 and 2. The pictures hold no text: the button's title is a
// label over them, in the user's language.
//
//   orvelle-social-images OUTPUT_FOLDER

#include "tools/ui-images/PictureFile.h"

#include <cmath>
#include <string_view>

namespace {

using picture_file::Rgb;
using picture_file::roundedRectangle;
using picture_file::setColor;

constexpr Rgb night{0.10, 0.14, 0.24};
constexpr Rgb dusk{0.23, 0.33, 0.52};
constexpr Rgb facebookBlue{0.23, 0.35, 0.60};

// A night sky over a quiet horizon, a band of light where the panel stands.
void background(cairo_t* cairo, double width, double height) {
    picture_file::paintVerticalGradient(cairo, height, night, dusk);
    picture_file::scatterStars(cairo, 1985, 90, width, height, 0.6, {1, 1, 1}, {0.5, 1.3}, {0.3, 0.6});
    setColor(cairo, {0.06, 0.09, 0.16});
    cairo_move_to(cairo, 0, height);
    for (double x = 0; x <= width; x += 8)
        cairo_line_to(cairo, x, height - 60 - 18 * std::sin(x / width * 5.0));
    cairo_line_to(cairo, width, height);
    cairo_close_path(cairo);
    cairo_fill(cairo);
    setColor(cairo, {1, 1, 1}, 0.06);
    roundedRectangle(cairo, (width - 610) / 2, (height - 220) / 2, 610, 220, 18);
    cairo_fill(cairo);
}

// The button: a rounded blue bar with a lighter top edge.
void button(cairo_t* cairo, double width, double height) {
    roundedRectangle(cairo, 1, 1, width - 2, height - 2, height / 6);
    picture_file::setVerticalGradient(cairo, height, {0.36, 0.48, 0.72}, facebookBlue);
    cairo_fill_preserve(cairo);
    setColor(cairo, {0.12, 0.20, 0.38});
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);
}

// The logo: a white rounded square holding a blue letter-like mark.
void logo(cairo_t* cairo, double width, double height) {
    setColor(cairo, {1, 1, 1});
    roundedRectangle(cairo, 0, 0, width, height, width / 6);
    cairo_fill(cairo);
    setColor(cairo, facebookBlue);
    double stem = width * 0.16;
    cairo_rectangle(cairo, width * 0.50, height * 0.22, stem, height * 0.78);
    cairo_fill(cairo);
    cairo_rectangle(cairo, width * 0.34, height * 0.42, width * 0.46, stem);
    cairo_fill(cairo);
    cairo_arc(cairo, width * 0.72, height * 0.30, width * 0.14, M_PI, 1.5 * M_PI);
    cairo_set_line_width(cairo, stem);
    cairo_stroke(cairo);
}

bool writeAll(const picture_file::Writer& write) {
    return write("register_back_portrait", "jpg", 768, 1024, background) &&
           write("register_back_landscape", "jpg", 1024, 768, background) &&
           write("fb_button_ipad", "png", 380, 80, button) && write("fb_logo_ipad", "png", 30, 30, logo) &&
           write("fb_button", "png", 280, 60, button) && write("fb_logo", "png", 24, 24, logo);
}

} // namespace

int main(int argc, char** argv) {
    return picture_file::generate(argc, argv, "orvelle-social-images", writeAll);
}
