// Draws the help page's pictures into the bundle: its backgrounds for both orientations
// ("help_bg.jpg" upright, "help_bg_land.jpg" on its side, the size of the settings tab's
// content), and the page's pictures: the device on the bed ("help_placement.png"), the
// sounds ("help_sounds.png") and a night on the chart ("help_chart.png"). Every picture is
// written at scale 1 and 2. The pictures hold no text, so that every language shares them.
//
//   orvelle-help-images OUTPUT_FOLDER

#include "tools/ui-images/PictureFile.h"

#include <cmath>
#include <string_view>

namespace {

using picture_file::Rgb;
using picture_file::roundedRectangle;
using picture_file::setColor;

constexpr Rgb blue{0.29, 0.49, 0.67};
constexpr Rgb slate{0.35, 0.45, 0.55};
constexpr Rgb pale{0.93, 0.95, 0.97};

// A calm night sky fading into the page's pale blue, with a crescent moon and a few stars.
void background(cairo_t* cairo, double width, double height) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.80, 0.86, 0.92);
    cairo_pattern_add_color_stop_rgb(gradient, 0.35, pale.r, pale.g, pale.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.97, 0.98, 0.99);
    cairo_set_source(cairo, gradient);
    cairo_paint(cairo);
    cairo_pattern_destroy(gradient);

    double moonX = width - 70, moonY = 64;
    setColor(cairo, {1, 1, 1}, 0.85);
    cairo_arc(cairo, moonX, moonY, 26, 0, 2 * M_PI);
    cairo_fill(cairo);
    setColor(cairo, {0.80, 0.86, 0.92});
    cairo_arc(cairo, moonX + 11, moonY - 7, 23, 0, 2 * M_PI);
    cairo_fill(cairo);

    picture_file::scatterStars(cairo, 2027, 40, width, height, 0.3, {1, 1, 1}, {0.6, 1.2}, {0.4, 0.5});
}

// A bed seen from the side of its foot: the mattress, the pillow, and the device lying face
// down beside the pillow, with the waves of a sleeper's movement reaching it.
void placement(cairo_t* cairo, double width, double height) {
    setColor(cairo, pale);
    roundedRectangle(cairo, 0, 0, width, height, 12);
    cairo_fill(cairo);
    // The bed's frame and mattress.
    setColor(cairo, {0.55, 0.42, 0.32});
    roundedRectangle(cairo, 16, 110, width - 32, 34, 6);
    cairo_fill(cairo);
    setColor(cairo, {1, 1, 1});
    roundedRectangle(cairo, 22, 86, width - 44, 34, 8);
    cairo_fill(cairo);
    setColor(cairo, slate, 0.35);
    cairo_set_line_width(cairo, 1.5);
    roundedRectangle(cairo, 22, 86, width - 44, 34, 8);
    cairo_stroke(cairo);
    // The pillow.
    setColor(cairo, {0.86, 0.90, 0.95});
    roundedRectangle(cairo, 32, 62, 92, 28, 13);
    cairo_fill(cairo);
    // The device, face down beside the pillow.
    setColor(cairo, {0.20, 0.22, 0.26});
    roundedRectangle(cairo, 138, 78, 64, 9, 3);
    cairo_fill(cairo);
    // Movement waves from where the sleeper lies.
    setColor(cairo, blue);
    cairo_set_line_width(cairo, 3);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cairo, 238, 70, 14 + 12 * i, M_PI * 1.05, M_PI * 1.45);
        cairo_stroke(cairo);
    }
    // A check mark: this is the place.
    setColor(cairo, {0.30, 0.62, 0.36});
    cairo_set_line_width(cairo, 5);
    cairo_move_to(cairo, width - 70, 40);
    cairo_line_to(cairo, width - 58, 52);
    cairo_line_to(cairo, width - 36, 24);
    cairo_stroke(cairo);
    (void)height;
}

// A speaker whose waves grow, over a bar that rises the way the alarm's volume does.
void sounds(cairo_t* cairo, double width, double height) {
    setColor(cairo, pale);
    roundedRectangle(cairo, 0, 0, width, height, 12);
    cairo_fill(cairo);
    double cy = height / 2 - 10;
    setColor(cairo, slate);
    cairo_rectangle(cairo, 34, cy - 14, 20, 28);
    cairo_fill(cairo);
    cairo_move_to(cairo, 54, cy - 14);
    cairo_line_to(cairo, 80, cy - 34);
    cairo_line_to(cairo, 80, cy + 34);
    cairo_line_to(cairo, 54, cy + 14);
    cairo_close_path(cairo);
    cairo_fill(cairo);
    setColor(cairo, blue);
    cairo_set_line_width(cairo, 4);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cairo, 84, cy, 18 + 16 * i, -M_PI / 4, M_PI / 4);
        cairo_stroke(cairo);
    }
    // The rising volume: bars from quiet to full.
    double left = 170, bottom = height - 24;
    for (int i = 0; i < 8; ++i) {
        double barHeight = 12 + i * 11;
        setColor(cairo, blue, 0.35 + i * 0.09);
        roundedRectangle(cairo, left + i * 16, bottom - barHeight, 11, barHeight, 3);
        cairo_fill(cairo);
    }
}

// A night on the chart: bands for awake, light and deep sleep, the sleeper's path through
// them, loud noises marked along the top and the moment of waking at the end.
void chart(cairo_t* cairo, double width, double height) {
    setColor(cairo, {1, 1, 1});
    roundedRectangle(cairo, 0, 0, width, height, 12);
    cairo_fill(cairo);
    const double top = 34, bandHeight = (height - top - 20) / 3, left = 16, right = width - 16;
    const Rgb bands[] = {{0.99, 0.93, 0.80}, {0.86, 0.92, 0.97}, {0.72, 0.82, 0.92}};
    for (int i = 0; i < 3; ++i) {
        setColor(cairo, bands[i]);
        cairo_rectangle(cairo, left, top + i * bandHeight, right - left, bandHeight);
        cairo_fill(cairo);
    }
    // The sleeper's path: awake, down into deep sleep and back up, in cycles.
    const double depth[] = {0.1, 0.6, 1.4, 2.6, 2.7, 1.8, 1.2, 2.3, 2.6, 1.4,
                            1.0, 2.0, 2.2, 1.1, 0.9, 1.6, 1.3, 0.8, 0.5, 0.2};
    const int count = sizeof depth / sizeof depth[0];
    setColor(cairo, blue);
    cairo_set_line_width(cairo, 3);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < count; ++i) {
        double x = left + (right - left) * i / (count - 1);
        double y = top + depth[i] * bandHeight + 4;
        if (i == 0)
            cairo_move_to(cairo, x, y);
        else
            cairo_line_to(cairo, x, y);
    }
    cairo_stroke(cairo);
    // Loud noises, marked where they happened.
    setColor(cairo, {0.85, 0.33, 0.27});
    for (double at : {0.22, 0.47, 0.51, 0.78}) {
        cairo_arc(cairo, left + (right - left) * at, 18, 6, 0, 2 * M_PI);
        cairo_fill(cairo);
    }
    // The wake-up at the end of the night.
    setColor(cairo, {0.30, 0.62, 0.36});
    cairo_set_line_width(cairo, 2);
    cairo_move_to(cairo, right - 2, top - 6);
    cairo_line_to(cairo, right - 2, height - 20);
    cairo_stroke(cairo);
}

bool writeAll(const picture_file::Writer& write) {
    // The settings tab's content area: 520 × 870 points upright, 776 × 615 on its side.
    return write("help_bg", "jpg", 520, 870, background) &&
           write("help_bg_land", "jpg", 776, 615, background) &&
           write("help_placement", "png", 320, 160, placement) &&
           write("help_sounds", "png", 320, 140, sounds) && write("help_chart", "png", 480, 200, chart);
}

} // namespace

int main(int argc, char** argv) {
    return picture_file::generate(argc, argv, "orvelle-help-images", writeAll);
}
