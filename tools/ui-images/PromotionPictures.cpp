// Draws the pictures of the promotional screens the bundle ships (the more-apps page's set
// until the advert service sends one) into "screens/ipad": for each screen its icon
// ("<id>_icon.png", 114 points square), its upright picture ("<id>_portrait.png", 600 × 800)
// and its picture on its side ("<id>_landscape.png", 800 × 600). The screens are about the
// program itself: the night watched ("orvelle_night"), the sounds ("orvelle_sounds") and the
// chart of a night ("orvelle_chart"). Written at scale 1, as the service's own; no text.
//
//   orvelle-promotion-images OUTPUT_FOLDER

#include "tools/ui-images/PictureFile.h"

#include <cmath>
#include <string_view>

namespace {

using picture_file::paintVerticalGradient;
using picture_file::Rgb;
using picture_file::roundedRectangle;
using picture_file::setColor;

constexpr Rgb night{0.10, 0.13, 0.25};
constexpr Rgb dusk{0.29, 0.49, 0.67};
constexpr Rgb moon{0.97, 0.95, 0.85};
constexpr Rgb wave{0.55, 0.78, 0.86};
constexpr Rgb sun{0.98, 0.74, 0.36};

// A crescent moon of radius r at (x, y): a disc with a smaller one cut out of it.
void crescent(cairo_t* cairo, double x, double y, double r) {
    cairo_push_group(cairo);
    setColor(cairo, moon);
    cairo_arc(cairo, x, y, r, 0, 2 * M_PI);
    cairo_fill(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_DEST_OUT);
    cairo_arc(cairo, x + r * 0.45, y - r * 0.3, r * 0.88, 0, 2 * M_PI);
    cairo_fill(cairo);
    cairo_pop_group_to_source(cairo);
    cairo_paint(cairo);
}

void stars(cairo_t* cairo, double width, double height) {
    setColor(cairo, moon, 0.8);
    for (int star = 0; star < 24; ++star) {
        double x = std::fmod(star * 97.3, width);
        double y = std::fmod(star * 53.9, height * 0.45);
        cairo_arc(cairo, x, y, 1 + star % 3 * 0.6, 0, 2 * M_PI);
        cairo_fill(cairo);
    }
}

// A sleeper's night: the sky, the moon, and a line of the night's movements below.
void nightScene(cairo_t* cairo, double width, double height) {
    paintVerticalGradient(cairo, height, night, dusk);
    stars(cairo, width, height);
    double unit = std::min(width, height);
    crescent(cairo, width * 0.72, height * 0.22, unit * 0.09);
    setColor(cairo, wave, 0.9);
    cairo_set_line_width(cairo, unit * 0.012);
    cairo_move_to(cairo, width * 0.08, height * 0.75);
    for (int step = 1; step <= 40; ++step) {
        double x = width * (0.08 + 0.84 * step / 40.0);
        double y = height * (0.75 - 0.12 * std::fabs(std::sin(step * 0.7)) * (step % 5 == 0 ? 1.6 : 0.5));
        cairo_line_to(cairo, x, y);
    }
    cairo_stroke(cairo);
}

// Sounds: waves rising under a morning sun.
void soundsScene(cairo_t* cairo, double width, double height) {
    paintVerticalGradient(cairo, height, {0.99, 0.88, 0.70}, {0.55, 0.72, 0.86});
    double unit = std::min(width, height);
    setColor(cairo, sun);
    cairo_arc(cairo, width * 0.5, height * 0.42, unit * 0.14, 0, 2 * M_PI);
    cairo_fill(cairo);
    for (int line = 0; line < 4; ++line) {
        setColor(cairo, dusk, 0.35 + line * 0.15);
        double base = height * (0.6 + line * 0.09);
        cairo_move_to(cairo, 0, base);
        for (double x = 0; x <= width; x += width / 32)
            cairo_line_to(cairo, x, base + std::sin(x / width * 6 * M_PI + line) * unit * 0.025);
        cairo_line_to(cairo, width, height);
        cairo_line_to(cairo, 0, height);
        cairo_close_path(cairo);
        cairo_fill(cairo);
    }
}

// The chart: a night's phases as bars on a card.
void chartScene(cairo_t* cairo, double width, double height) {
    paintVerticalGradient(cairo, height, {0.93, 0.95, 0.97}, {0.80, 0.86, 0.92});
    double margin = std::min(width, height) * 0.1;
    setColor(cairo, {1, 1, 1});
    roundedRectangle(cairo, margin, margin, width - 2 * margin, height - 2 * margin, margin * 0.3);
    cairo_fill(cairo);
    double left = margin * 1.6, bottom = height - margin * 1.6, span = width - 3.2 * margin;
    for (int bar = 0; bar < 16; ++bar) {
        double depth = 0.25 + 0.65 * std::fabs(std::sin(bar * 0.45));
        setColor(cairo, bar % 4 == 3 ? sun : dusk, 0.85);
        double x = left + span * bar / 16.0;
        double top = bottom - (bottom - margin * 1.6) * depth;
        cairo_rectangle(cairo, x + 2, top, span / 16.0 - 4, bottom - top);
        cairo_fill(cairo);
    }
}

} // namespace

int main(int argc, char** argv) {
    constexpr std::string_view program = "orvelle-promotion-images";
    std::filesystem::path folder;
    if (int status = picture_file::outputFolder(argc, argv, program, folder))
        return status;
    struct Screen {
        const char* id;
        picture_file::Painter paint;
    };
    const Screen screens[] = {
        {"orvelle_night", nightScene}, {"orvelle_sounds", soundsScene}, {"orvelle_chart", chartScene}};
    for (const Screen& screen : screens) {
        auto write = [&](const char* kind, double width, double height) {
            return picture_file::write(folder, std::string("screens/ipad/") + screen.id + "_" + kind, "png",
                                       width, height, screen.paint, {1}, program);
        };
        if (!write("icon", 114, 114) || !write("portrait", 600, 800) || !write("landscape", 800, 600))
            return 1;
    }
    return 0;
}
