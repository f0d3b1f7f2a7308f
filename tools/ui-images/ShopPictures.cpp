// Draws the shop's pictures into the bundle, in the list screens' calm look: the download button, the track
// list's preview badge and row separator, the backgrounds of the pack details (beside the details in
// landscape, above them upright), the tab selection mark, the music tab's note and the new flag. Each picture
// is written at scale 1 ("name.png") and scale 2 ("name@2x.png").
//
//   orvelle-shop-images OUTPUT_FOLDER

#include "tools/ui-images/PictureFile.h"

#include <cairo.h>

#include <cmath>
#include <string_view>

namespace {

using picture_file::Rgb;
using picture_file::roundedRectangle;
using picture_file::setColor;

// The list screens' colours.
constexpr Rgb text{0.35, 0.45, 0.55};
constexpr Rgb selected{0.29, 0.49, 0.67};
constexpr Rgb line{0.82, 0.86, 0.89};
constexpr Rgb paper{0.93, 0.94, 0.96};

// The download button, stretched with 10-point caps: the selection blue.
void buyButton(cairo_t* cairo, double width, double height) {
    roundedRectangle(cairo, 0.5, 0.5, width - 1, height - 1, 8);
    picture_file::setVerticalGradient(cairo, height, {0.40, 0.60, 0.78}, selected);
    cairo_fill_preserve(cairo);
    setColor(cairo, {0.20, 0.36, 0.52});
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// The preview badge of a playing track.
void previewBadge(cairo_t* cairo, double width, double height) {
    roundedRectangle(cairo, 0.5, 0.5, width - 1, height - 1, height / 2 - 1);
    setColor(cairo, selected, 0.18);
    cairo_fill_preserve(cairo);
    setColor(cairo, selected);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

void separator(cairo_t* cairo, double width, double height) {
    setColor(cairo, line);
    cairo_rectangle(cairo, 0, 0, width, height);
    cairo_fill(cairo);
}

// A soft panel with a lighter band where the pack's texts stand: at the left in landscape,
// at the top upright.
void detailsBackground(cairo_t* cairo, double width, double height, bool left) {
    setColor(cairo, paper);
    cairo_paint(cairo);
    cairo_pattern_t* band = left ? cairo_pattern_create_linear(0, 0, width * 0.4, 0)
                                 : cairo_pattern_create_linear(0, 0, 0, height * 0.37);
    cairo_pattern_add_color_stop_rgba(band, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(band, 1, 1, 1, 1, 0.2);
    cairo_set_source(cairo, band);
    cairo_pattern_destroy(band);
    if (left)
        cairo_rectangle(cairo, 0, 0, width * 0.39, height);
    else
        cairo_rectangle(cairo, 0, 0, width, height * 0.36);
    cairo_fill(cairo);
    setColor(cairo, line);
    cairo_set_line_width(cairo, 1);
    if (left) {
        cairo_move_to(cairo, width * 0.39 + 0.5, 12);
        cairo_line_to(cairo, width * 0.39 + 0.5, height - 12);
    } else {
        cairo_move_to(cairo, 12, height * 0.36 + 0.5);
        cairo_line_to(cairo, width - 12, height * 0.36 + 0.5);
    }
    cairo_stroke(cairo);
}

// The selected tab's frame, stretched with 12-point caps.
void tabSelection(cairo_t* cairo, double width, double height) {
    roundedRectangle(cairo, 1.5, 1.5, width - 3, height - 3, 10);
    setColor(cairo, selected, 0.10);
    cairo_fill_preserve(cairo);
    setColor(cairo, selected);
    cairo_set_line_width(cairo, 3);
    cairo_stroke(cairo);
}

// Two eighth notes on a disc, for the fixed music tab.
void musicNote(cairo_t* cairo, double width, double height) {
    cairo_arc(cairo, width / 2, height / 2, width / 2 - 1, 0, 2 * M_PI);
    setColor(cairo, paper);
    cairo_fill(cairo);
    setColor(cairo, text);
    cairo_arc(cairo, width * 0.36, height * 0.68, width * 0.09, 0, 2 * M_PI);
    cairo_arc(cairo, width * 0.66, height * 0.60, width * 0.09, 0, 2 * M_PI);
    cairo_fill(cairo);
    cairo_set_line_width(cairo, width * 0.04);
    cairo_move_to(cairo, width * 0.44, height * 0.68);
    cairo_line_to(cairo, width * 0.44, height * 0.26);
    cairo_line_to(cairo, width * 0.74, height * 0.18);
    cairo_line_to(cairo, width * 0.74, height * 0.60);
    cairo_stroke(cairo);
}

// The new flag: a ribbon the tab's label writes on.
void newFlag(cairo_t* cairo, double width, double height) {
    cairo_move_to(cairo, 0, 0);
    cairo_line_to(cairo, width, 0);
    cairo_line_to(cairo, width - 6, height / 2);
    cairo_line_to(cairo, width, height);
    cairo_line_to(cairo, 0, height);
    cairo_close_path(cairo);
    setColor(cairo, {0.86, 0.35, 0.30});
    cairo_fill(cairo);
}

bool writeAll(const picture_file::Writer& writer) {
    auto write = [&](const char* name, double width, double height, const picture_file::Painter& paint) {
        return writer(name, "png", width, height, paint);
    };
    return write("btn_set_buy", 21, 21, buyButton) && write("preview", 82, 34, previewBadge) &&
           write("line", 8, 1, separator) &&
           write("music_left", 1024, 434,
                 [](cairo_t* c, double w, double h) { detailsBackground(c, w, h, true); }) &&
           write("music_top", 768, 690,
                 [](cairo_t* c, double w, double h) { detailsBackground(c, w, h, false); }) &&
           write("music_tab_selected", 25, 25, tabSelection) && write("music_tab_icon", 80, 80, musicNote) &&
           write("music_new", 56, 22, newFlag);
}

} // namespace

int main(int argc, char** argv) {
    return picture_file::generate(argc, argv, "orvelle-shop-images", writeAll);
}
