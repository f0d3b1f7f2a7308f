// Draws the statistics tab's pictures into the bundle: the mode switch of the chart in its
// three states ("btn_phases.png", "btn_noises.png", "btn_phases_only.png"), the chart's
// background for both orientations ("graph_bg.png" upright, 779 points high;
// "graph_bg_land.png" on its side, 613), the tab's background ("grey_bg.jpg",
// "grey_bg_land.jpg"), and the month list's selected row ("table_selected.jpg") and row line
// ("sell_line.jpg"). Every picture is written at scale 1 and 2 and holds no text.
//
//   orvelle-statistics-images OUTPUT_FOLDER

#include "tools/ui-images/PictureFile.h"

#include <string_view>

namespace {

using picture_file::paintVerticalGradient;
using picture_file::Rgb;
using picture_file::roundedRectangle;
using picture_file::setColor;

constexpr Rgb sand{0.77, 0.62, 0.46};
constexpr Rgb paper{0.97, 0.95, 0.92};
constexpr Rgb ink{0.24, 0.18, 0.16};
constexpr Rgb navy{0.12, 0.14, 0.19};

// The two-part switch with part 0 or 1 lit, or (-1) the left part alone, dimmed, without the divider.
void modeSwitch(cairo_t* cairo, double width, double height, int lit) {
    setColor(cairo, {0.88, 0.85, 0.80});
    roundedRectangle(cairo, 1, 1, width - 2, height - 2, 8);
    cairo_fill(cairo);
    setColor(cairo, ink, 0.35);
    cairo_set_line_width(cairo, 1);
    roundedRectangle(cairo, 1.5, 1.5, width - 3, height - 3, 8);
    cairo_stroke(cairo);
    double half = width / 2;
    double x = lit == 1 ? half : 0;
    setColor(cairo, lit < 0 ? Rgb{0.55, 0.45, 0.36} : sand);
    roundedRectangle(cairo, x + 3, 3, half - 6, height - 6, 6);
    cairo_fill(cairo);
    if (lit >= 0) {
        setColor(cairo, ink, 0.25);
        cairo_move_to(cairo, half + 0.5, 6);
        cairo_line_to(cairo, half + 0.5, height - 6);
        cairo_stroke(cairo);
    }
}

// A paper panel with a soft grid of hours and phases behind the graph.
void chartBackground(cairo_t* cairo, double width, double height) {
    paintVerticalGradient(cairo, height, {0.99, 0.98, 0.96}, paper);
    setColor(cairo, ink, 0.18);
    cairo_set_line_width(cairo, 1);
    roundedRectangle(cairo, 0.5, 0.5, width - 1, height - 1, 10);
    cairo_stroke(cairo);
    // The graph's area and the figures' row beneath it.
    setColor(cairo, {1, 1, 1});
    cairo_rectangle(cairo, 10, 59, 748, 383);
    cairo_fill(cairo);
    setColor(cairo, ink, 0.08);
    for (double y = 59 + 311.0 / 3; y < 59 + 311; y += 311.0 / 3) {
        cairo_move_to(cairo, 46, y + 0.5);
        cairo_line_to(cairo, 758, y + 0.5);
    }
    cairo_stroke(cairo);
    setColor(cairo, ink, 0.12);
    cairo_move_to(cairo, 14, 445.5);
    cairo_line_to(cairo, width - 14, 445.5);
    cairo_stroke(cairo);
}

// Dark slate behind the month list, lighter towards the chart.
void greyBackground(cairo_t* cairo, double width, double height) {
    paintVerticalGradient(cairo, height, {0.86, 0.87, 0.89}, {0.78, 0.80, 0.83});
    setColor(cairo, navy, 0.05);
    for (double x = 0; x < width; x += 4) {
        cairo_move_to(cairo, x + 0.5, 0);
        cairo_line_to(cairo, x + 0.5, height);
    }
    cairo_stroke(cairo);
}

void tableSelected(cairo_t* cairo, double /*width*/, double height) {
    paintVerticalGradient(cairo, height, {0.26, 0.31, 0.40}, {0.19, 0.23, 0.30});
}

void rowLine(cairo_t* cairo, double width, double /*height*/) {
    setColor(cairo, {0.06, 0.07, 0.10});
    cairo_rectangle(cairo, 0, 0, width, 1);
    cairo_fill(cairo);
    setColor(cairo, {0.21, 0.24, 0.31});
    cairo_rectangle(cairo, 0, 1, width, 1);
    cairo_fill(cairo);
}

bool writeAll(const picture_file::Writer& write) {
    auto lit = [](int part) {
        return
            [part](cairo_t* cairo, double width, double height) { modeSwitch(cairo, width, height, part); };
    };
    // The detail area is 758 points wide; the tab 1024 × 640 on its side, 768 × 896 upright.
    return write("btn_phases", "png", 240, 40, lit(0)) && write("btn_noises", "png", 240, 40, lit(1)) &&
           write("btn_phases_only", "png", 240, 40, lit(-1)) &&
           write("graph_bg", "png", 758, 779, chartBackground) &&
           write("graph_bg_land", "png", 758, 613, chartBackground) &&
           write("grey_bg", "jpg", 768, 896, greyBackground) &&
           write("grey_bg_land", "jpg", 1024, 640, greyBackground) &&
           write("table_selected", "jpg", 256, 58, tableSelected) &&
           write("sell_line", "jpg", 256, 2, rowLine);
}

} // namespace

int main(int argc, char** argv) {
    return picture_file::generate(argc, argv, "orvelle-statistics-images", writeAll);
}
