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
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, night.r, night.g, night.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, dusk.r, dusk.g, dusk.b);
    cairo_set_source(cairo, gradient);
    cairo_paint(cairo);
    cairo_pattern_destroy(gradient);

    unsigned seed = 1985;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xffff) / 65535.0;
    };
    for (int i = 0; i < 90; ++i) {
        double x = next() * width, y = next() * height * 0.6, size = 0.5 + next() * 1.3;
        setColor(cairo, {1, 1, 1}, 0.3 + next() * 0.6);
        cairo_arc(cairo, x, y, size, 0, 2 * M_PI);
        cairo_fill(cairo);
    }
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
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.36, 0.48, 0.72);
    cairo_pattern_add_color_stop_rgb(gradient, 1, facebookBlue.r, facebookBlue.g, facebookBlue.b);
    roundedRectangle(cairo, 1, 1, width - 2, height - 2, height / 6);
    cairo_set_source(cairo, gradient);
    cairo_fill_preserve(cairo);
    cairo_pattern_destroy(gradient);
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

} // namespace

int main(int argc, char** argv) {
    constexpr std::string_view program = "orvelle-social-images";
    std::filesystem::path folder;
    if (int status = picture_file::outputFolder(argc, argv, program, folder))
        return status;
    auto write = [&](const char* name, const char* type, double width, double height,
                     const picture_file::Painter& paint) {
        return picture_file::write(folder, name, type, width, height, paint, {1, 2}, program);
    };
    bool written = write("register_back_portrait", "jpg", 768, 1024, background) &&
                   write("register_back_landscape", "jpg", 1024, 768, background) &&
                   write("fb_button_ipad", "png", 380, 80, button) &&
                   write("fb_logo_ipad", "png", 30, 30, logo) && write("fb_button", "png", 280, 60, button) &&
                   write("fb_logo", "png", 24, 24, logo);
    return written ? 0 : 1;
}
