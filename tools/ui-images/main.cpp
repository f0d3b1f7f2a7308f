// Draws the pictures of the view layer's controls into the bundle: the on/off switch, the
// menu and back buttons, the table frame and grouped-table rows, the volume slider, the
// navigation and tab bars with the full-screen switch, the chart's share background and a
// photo for the demo gallery, the weather symbols. Each
// picture is written at scale 1 ("name.png") and scale 2 ("name@2x.png").
//
//   orvelle-ui-images OUTPUT_FOLDER

#include "platform/ui/Image.h"
#include "tools/ui-images/PictureFile.h"
#include "tools/ui-images/WeatherPictures.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using picture_file::roundedRectangle;

using picture_file::Painter;

// Sets the gradient as the source and draws nothing; each caller follows with its own fill or
// paint. Most callers lay their path before this call, so it must leave the current path alone.
void verticalGradient(cairo_t* cairo, double height, double top[3], double bottom[3]) {
    picture_file::setVerticalGradient(cairo, height, {top[0], top[1], top[2]},
                                      {bottom[0], bottom[1], bottom[2]});
}

// A pill-shaped piece, shared by the on/off switch and the volume slider. The corner radius is
// half the inner height, so the ends are half circles: 13 for a height of 27, 4.5 for a height of
// 10.
void track(cairo_t* cairo, double width, double height, double top[3], double bottom[3]) {
    // The half-point inset centres the one-point outline on the edge points: it covers exactly the
    // outermost point on each side and isn't cut off by the picture's border.
    roundedRectangle(cairo, 0.5, 0.5, width - 1, height - 1, (height - 1) / 2);
    verticalGradient(cairo, height, top, bottom);
    // A plain fill would discard the path and leave the stroke below with nothing to draw.
    cairo_fill_preserve(cairo);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.35);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// Drawn for the menu buttons, the bars' close button and the pager's link buttons, so a change of
// colour here shows in all of them.
void button(cairo_t* cairo, double width, double height, bool pressed) {
    double top[3] = {0.96, 0.97, 0.98}, bottom[3] = {0.78, 0.82, 0.87};
    double pressedTop[3] = {0.55, 0.65, 0.78}, pressedBottom[3] = {0.35, 0.47, 0.62};
    roundedRectangle(cairo, 0.5, 0.5, width - 1, height - 1, 6);
    // Pressing changes the gradient alone; shape and outline stay the same, so the two pictures
    // can be swapped without a visible shift.
    verticalGradient(cairo, height, pressed ? pressedTop : top, pressed ? pressedBottom : bottom);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 0.40, 0.47, 0.56);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// A bar across the screen: a dark blue gradient with a light line along its top edge.
void bar(cairo_t* cairo, double width, double height) {
    double top[3] = {0.16, 0.27, 0.40}, bottom[3] = {0.07, 0.13, 0.22};
    verticalGradient(cairo, height, top, bottom);
    // No path is needed: paint covers the whole picture with the current source.
    cairo_paint(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.25);
    // The line is a filled rectangle rather than a stroke, so it covers exactly the first point of
    // the height. A stroke along y = 0 would lose its upper half outside the picture.
    cairo_rectangle(cairo, 0, 0, width, 1);
    cairo_fill(cairo);
}

// A row of a grouped table: which corners are round follows its place in the section.
void tableRow(cairo_t* cairo, double width, double height, bool roundTop, bool roundBottom, bool pressed) {
    double radius = 8;
    // A row without round bottom corners puts its lower edge outside the picture: at a height of
    // 44 the edge lies at 44.5 and its outline covers 44 to 45. When rows are stacked, the line
    // between two of them is then the lower row's top edge, not a double line. With round corners
    // the edge lies at 43.5 and is seen.
    double x = 0.5, y = 0.5, w = width - 1, h = height - (roundBottom ? 1 : 0);
    // The outline runs clockwise from the top left. Both halves below must keep that direction and
    // end where the next begins, or the shape would cross itself.
    cairo_new_sub_path(cairo);
    if (roundTop) {
        // Cairo adds the straight top edge by itself, joining the end of this arc to the start of
        // the next one.
        cairo_arc(cairo, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
        cairo_arc(cairo, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    } else {
        cairo_move_to(cairo, x, y);
        cairo_line_to(cairo, x + w, y);
    }
    if (roundBottom) {
        // The right corner comes first, because the path arrives down the right side.
        cairo_arc(cairo, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
        cairo_arc(cairo, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    } else {
        cairo_line_to(cairo, x + w, y + h);
        cairo_line_to(cairo, x, y + h);
    }
    // Closing draws the left side, back to wherever the top half began.
    cairo_close_path(cairo);
    if (pressed)
        cairo_set_source_rgb(cairo, 0.29, 0.49, 0.67);
    else
        cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 0.72, 0.77, 0.82);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// The full-screen switch: a round button with an arrow pointing down (hide the bar) or up.
void fullScreenSwitch(cairo_t* cairo, double width, double height, bool pointsDown) {
    // The radius comes from the width alone, so the picture has to be square. At 44 points it is
    // 20, and the outline reaches 20.75, inside the edge at 22.
    cairo_arc(cairo, width / 2, height / 2, width / 2 - 2, 0, 2 * M_PI);
    cairo_set_source_rgba(cairo, 0.07, 0.13, 0.22, 0.75);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.8);
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);
    // Heights grow downwards, so the larger one is the lower. At 44 points an arrow pointing down
    // has its tip at 29.92 and its ends at 16.72; pointing up, they are at 14.08 and 27.28.
    double tip = pointsDown ? height * 0.68 : height * 0.32;
    double base = pointsDown ? height * 0.38 : height * 0.62;
    cairo_move_to(cairo, width * 0.30, base);
    cairo_line_to(cairo, width * 0.50, tip);
    cairo_line_to(cairo, width * 0.70, base);
    cairo_set_line_width(cairo, 3);
    // Round caps and joins soften the arrow's ends and its tip. They are set after the disc's
    // outline, a closed circle with no ends to shape.
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cairo);
}

// A back button: a rounded shape with a point at its left.
void backButton(cairo_t* cairo, double width, double height, bool pressed) {
    // The first value is how far the slanted left sides reach inwards before the straight top and
    // bottom edges begin.
    double point = 12, radius = 5;
    cairo_move_to(cairo, 0.5, height / 2);
    cairo_line_to(cairo, point, 0.5);
    // The arc also draws the top edge, since cairo runs a line from the current point to where an
    // arc starts. The right side between the two arcs comes about the same way.
    cairo_arc(cairo, width - radius - 0.5, radius + 0.5, radius, -M_PI / 2, 0);
    cairo_arc(cairo, width - radius - 0.5, height - radius - 0.5, radius, 0, M_PI / 2);
    cairo_line_to(cairo, point, height - 0.5);
    cairo_close_path(cairo);
    // The same four colours as in button(), written out again. To keep the two kinds of button
    // alike, change both places.
    double top[3] = {0.96, 0.97, 0.98}, bottom[3] = {0.78, 0.82, 0.87};
    double pressedTop[3] = {0.55, 0.65, 0.78}, pressedBottom[3] = {0.35, 0.47, 0.62};
    verticalGradient(cairo, height, pressed ? pressedTop : top, pressed ? pressedBottom : bottom);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 0.40, 0.47, 0.56);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// A pager arrow: a dark disc with a white chevron pointing left or right.
void pagerArrow(cairo_t* cairo, double width, double height, bool right) {
    // The smaller side sets the size, so the disc fits in a picture of any shape: the radius is 21
    // at 44 points and 31 at 64.
    double radius = std::min(width, height) / 2 - 1;
    cairo_arc(cairo, width / 2, height / 2, radius, 0, 2 * M_PI);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.55);
    cairo_fill(cairo);
    // The start is moved back by half the reach, so the chevron is centred across the disc. At 44
    // points the reach is 7.35, and a right arrow runs from 18.325 to 25.675 around the middle at
    // 22.
    double reach = radius * 0.35, x = width / 2 + (right ? -reach / 2 : reach / 2);
    cairo_move_to(cairo, x, height / 2 - reach);
    cairo_line_to(cairo, x + (right ? reach : -reach), height / 2);
    cairo_line_to(cairo, x, height / 2 + reach);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    // The line thickens with the disc, 3.78 at 44 points and 5.58 at 64. The lower limit of 2
    // matters just for a radius below about 11.
    cairo_set_line_width(cairo, std::max(2.0, radius * 0.18));
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cairo);
}

// A dusk sky filling the picture, for the banners' backgrounds.
void duskSky(cairo_t* cairo, double height) {
    // The colours change along the height alone, so the width isn't needed and one painter serves
    // each banner size.
    double top[3] = {0.10, 0.12, 0.28}, bottom[3] = {0.42, 0.30, 0.45};
    verticalGradient(cairo, height, top, bottom);
    cairo_paint(cairo);
}

// The placement test's indicator: a rounded bar, grey when off, amber when half lit, green
// when lit.
void placementIndicator(cairo_t* cairo, double width, double height, int state) {
    roundedRectangle(cairo, 2.5, 2.5, width - 5, height - 5, 10);
    double colours[3][3] = {{0.86, 0.89, 0.92}, {0.96, 0.70, 0.25}, {0.30, 0.72, 0.40}};
    // The state is used directly as an index with no check, so it must be 0, 1 or 2. The loop in
    // main passes exactly these.
    const double* colour = colours[state];
    // The top is the state's colour made lighter by 0.1, capped at full brightness. Amber (0.96,
    // 0.70, 0.25) becomes (1.0, 0.80, 0.35).
    double top[3] = {std::min(colour[0] + 0.1, 1.0), std::min(colour[1] + 0.1, 1.0),
                     std::min(colour[2] + 0.1, 1.0)};
    double bottom[3] = {colour[0], colour[1], colour[2]};
    verticalGradient(cairo, height, top, bottom);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 0.60, 0.66, 0.73);
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);
}

// The placement test's big button: warm amber to start, light grey to stop.
void placementButton(cairo_t* cairo, double width, double height, bool start, bool pressed) {
    double startTop[3] = {1.00, 0.86, 0.55}, startBottom[3] = {0.95, 0.62, 0.22};
    double stopTop[3] = {0.97, 0.97, 0.97}, stopBottom[3] = {0.78, 0.79, 0.81};
    // Both pointers refer to the arrays above, which live until the function returns, so nothing
    // is copied.
    double* top = start ? startTop : stopTop;
    double* bottom = start ? startBottom : stopBottom;
    roundedRectangle(cairo, 1, 1, width - 2, height - 2, 12);
    // Pressing turns the gradient upside down instead of using further colours. The darker shade
    // moves to the top, which makes the button look pushed in.
    if (pressed)
        verticalGradient(cairo, height, bottom, top);
    else
        verticalGradient(cairo, height, top, bottom);
    cairo_fill_preserve(cairo);
    // The outline is a brown for the start button and a grey for the stop button, each darker than
    // its own fill.
    cairo_set_source_rgb(cairo, start ? 0.62 : 0.50, start ? 0.38 : 0.52, start ? 0.12 : 0.56);
    cairo_set_line_width(cairo, 2);
    cairo_stroke(cairo);
}

// The name and type are borrowed pointers, not copies. Where a name is built at run time, its
// string must stay alive until write() has returned, as the loops in main take care to do.
struct Picture {
    const char* name;
    const char* type;
    double width;
    double height;
    Painter paint;
};

// A mode's icon: a blue disc with a light rim and the mode's sign in white (1 a bell, 2 a
// wave through a light phase, 3 a moon, 4 sliders, others a bolt).
// The advert popup's close button: a dark disc with a white ring and cross, lighter pressed.
void closeButton(cairo_t* cairo, double width, double height, bool pressed) {
    // At 30 points the radius is 13, and the ring, 2.5 wide, reaches 14.25, inside the edge at 15.
    double centre = width / 2, middle = height / 2, radius = std::min(width, height) / 2 - 2;
    cairo_arc(cairo, centre, middle, radius, 0, 2 * M_PI);
    double shade = pressed ? 0.45 : 0.12;
    cairo_set_source_rgba(cairo, shade, shade, shade, 0.9);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_set_line_width(cairo, 2.5);
    cairo_stroke(cairo);
    // Each arm goes this far both across and down, so its real length is about 1.41 times as much.
    // At 30 points that is 5.85 each way and 8.3 along the diagonal, well inside the ring.
    double arm = radius * 0.45;
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cairo, 3);
    cairo_move_to(cairo, centre - arm, middle - arm);
    cairo_line_to(cairo, centre + arm, middle + arm);
    // This second move starts a separate line in the same path, so one stroke draws both halves of
    // the cross.
    cairo_move_to(cairo, centre + arm, middle - arm);
    cairo_line_to(cairo, centre - arm, middle + arm);
    cairo_stroke(cairo);
}

// The disc follows the picture's size, but the signs use fixed offsets from the centre that suit
// the 60 points main asks for. Another size would need the offsets scaled as well.
void modeIcon(cairo_t* cairo, double width, double height, int mode) {
    double top[3] = {0.33, 0.58, 0.88}, bottom[3] = {0.10, 0.27, 0.55};
    double cx = width / 2, cy = height / 2, r = width / 2 - 2;
    cairo_arc(cairo, cx, cy, r, 0, 2 * M_PI);
    verticalGradient(cairo, height, top, bottom);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.6);
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);
    // White, the line width and the round caps are shared by the signs below, which rely on being
    // reached with these settings.
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_set_line_width(cairo, 3);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    switch (mode) {
    case 1: // a bell
        cairo_move_to(cairo, cx - 12, cy + 9);
        // The curve doesn't reach its control points: they lie 18 above the centre, but the top of
        // the bell ends up 11.25 above it.
        cairo_curve_to(cairo, cx - 10, cy - 18, cx + 10, cy - 18, cx + 12, cy + 9);
        cairo_close_path(cairo);
        // The fill empties the path, so the clapper below starts afresh and no line joins it to
        // the bell.
        cairo_fill(cairo);
        cairo_arc(cairo, cx, cy + 12, 3.5, 0, 2 * M_PI);
        cairo_fill(cairo);
        break;
    case 2: // a wave of sleep phases, rising to the wake-up
        cairo_move_to(cairo, cx - 16, cy);
        cairo_curve_to(cairo, cx - 10, cy + 14, cx - 4, cy + 14, cx, cy);
        // The first control point continues the direction in which the curve above ended, so the
        // two pieces meet without a corner. The wave dips to 10.5 below the centre and then rises
        // to 11 above it.
        cairo_curve_to(cairo, cx + 4, cy - 14, cx + 10, cy - 14, cx + 16, cy - 4);
        cairo_stroke(cairo);
        cairo_arc(cairo, cx + 16, cy - 4, 3.5, 0, 2 * M_PI);
        cairo_fill(cairo);
        break;
    case 3: // a crescent moon
        cairo_arc(cairo, cx, cy, 14, 0, 2 * M_PI);
        cairo_fill(cairo);
        // The second disc is painted in the background's own gradient rather than erased, so the
        // icon stays opaque there. It must stay inside the blue disc: its centre is 10 from the
        // middle and its radius 12, so it reaches 22 of the disc's 28.
        cairo_arc(cairo, cx + 8, cy - 6, 12, 0, 2 * M_PI);
        verticalGradient(cairo, height, top, bottom);
        cairo_fill(cairo);
        break;
    case 4: // sliders
        for (int i = 0; i < 3; ++i) {
            // Three upright lines, 10 apart. The middle knob sits 6 above the centre and the outer
            // two 6 below; in a 60-point icon the knobs are at heights 36, 24 and 36.
            double x = cx - 10 + 10 * i, knob = cy + (i == 1 ? -6 : 6);
            cairo_set_source_rgb(cairo, 1, 1, 1);
            cairo_move_to(cairo, x, cy - 14);
            cairo_line_to(cairo, x, cy + 14);
            cairo_stroke(cairo);
            cairo_arc(cairo, x, knob, 4, 0, 2 * M_PI);
            cairo_fill(cairo);
        }
        break;
    // Modes 5 and 8 from the table in main end up here, as would a mode added there without a case
    // of its own.
    default: // a bolt
        cairo_move_to(cairo, cx + 4, cy - 17);
        cairo_line_to(cairo, cx - 9, cy + 3);
        cairo_line_to(cairo, cx, cy + 3);
        cairo_line_to(cairo, cx - 4, cy + 17);
        cairo_line_to(cairo, cx + 9, cy - 3);
        cairo_line_to(cairo, cx, cy - 3);
        cairo_close_path(cairo);
        cairo_fill(cairo);
        break;
    }
}

// The sound list's round buttons: a blue disc, leaving white as the colour of the sign.
void soundListDisc(cairo_t* cairo, double width, double height) {
    // The path is empty again on return, so the play, pause, gift and reload painters can start
    // drawing their signs at once. The picture has to be square, because the radius comes from the
    // width alone.
    cairo_arc(cairo, width / 2, height / 2, width / 2 - 1, 0, 2 * M_PI);
    double top[3] = {0.36, 0.56, 0.78}, bottom[3] = {0.20, 0.38, 0.60};
    verticalGradient(cairo, height, top, bottom);
    cairo_fill(cairo);
    cairo_set_source_rgb(cairo, 1, 1, 1);
}

// The one way out for this program's pictures. It hands the fields to the shared writer together
// with the two scales and the program's name; main takes a false result as a failure and stops.
bool write(const std::filesystem::path& folder, const Picture& picture) {
    return picture_file::write(folder, picture.name, picture.type, picture.width, picture.height,
                               picture.paint, {1, 2}, "orvelle-ui-images");
}

} // namespace

// Builds tables of pictures and writes them one group after another. The first failed write ends
// the program with status 1, and nothing here removes the pictures written before it.
int main(int argc, char** argv) {
    std::filesystem::path folder;
    // Any status other than zero ends the program before a picture is drawn; otherwise the folder
    // is ready for use below.
    if (int status = picture_file::outputFolder(argc, argv, "orvelle-ui-images", folder))
        return status;

    // The track painters below capture these colours by reference, so the arrays must stay in
    // scope until the first writing loop has finished.
    double onTop[3] = {0.30, 0.58, 0.95}, onBottom[3] = {0.12, 0.38, 0.80};
    double offTop[3] = {0.93, 0.93, 0.93}, offBottom[3] = {0.80, 0.80, 0.80};
    double fullTop[3] = {0.35, 0.62, 0.90}, fullBottom[3] = {0.20, 0.45, 0.75};
    double emptyTop[3] = {0.85, 0.87, 0.90}, emptyBottom[3] = {0.95, 0.96, 0.97};
    // Building this array draws nothing: each entry just holds its painter, which is run later
    // through write(). Positions inside the painters are in points, so they don't depend on the
    // scale.
    const Picture pictures[] = {
        // The switch: a round knob over a track that is blue left of it and grey right of it.
        {"bar_pimpachka", "png", 40, 27,
         [](cairo_t* cairo, double width, double height) {
             double top[3] = {1, 1, 1}, bottom[3] = {0.84, 0.84, 0.86};
             // Inset by 1.5 at the sides but by 0.5 above and below: at 40 × 27 the knob is 37
             // wide and 26 high, with ends of radius 13.
             roundedRectangle(cairo, 1.5, 0.5, width - 3, height - 1, (height - 1) / 2);
             verticalGradient(cairo, height, top, bottom);
             cairo_fill_preserve(cairo);
             cairo_set_source_rgba(cairo, 0, 0, 0, 0.45);
             cairo_set_line_width(cairo, 1);
             cairo_stroke(cairo);
         }},
        {"bar_switch_on", "png", 48, 27,
         [&](cairo_t* cairo, double width, double height) { track(cairo, width, height, onTop, onBottom); }},
        {"bar_switch_off", "png", 48, 27,
         [&](cairo_t* cairo, double width, double height) {
             track(cairo, width, height, offTop, offBottom);
         }},
        // Menu buttons, stretched with caps 15 and 5.
        {"btn_menu", "png", 40, 30,
         [](cairo_t* cairo, double width, double height) { button(cairo, width, height, false); }},
        {"btn_menu_pressed", "png", 40, 30,
         [](cairo_t* cairo, double width, double height) { button(cairo, width, height, true); }},
        // The frame behind tables, stretched with 10-point caps.
        {"tabl", "png", 21, 21,
         [](cairo_t* cairo, double width, double height) {
             // With 10-point caps a 21-point picture keeps one point in the middle to stretch. The
             // corners, of radius 8 and inset by 0.5, end at 8.5 and so stay inside the caps
             // undistorted.
             roundedRectangle(cairo, 0.5, 0.5, width - 1, height - 1, 8);
             cairo_set_source_rgb(cairo, 1, 1, 1);
             cairo_fill_preserve(cairo);
             cairo_set_source_rgb(cairo, 0.72, 0.77, 0.82);
             cairo_set_line_width(cairo, 1);
             cairo_stroke(cairo);
         }},
        // The volume slider: a thumb and the full and empty parts of its track.
        {"btn_sound", "png", 30, 30,
         [](cairo_t* cairo, double width, double height) {
             // At 30 points the radius is 14, which leaves half a point between the outline and
             // the picture's edge.
             cairo_arc(cairo, width / 2, height / 2, width / 2 - 1, 0, 2 * M_PI);
             double top[3] = {1, 1, 1}, bottom[3] = {0.80, 0.83, 0.87};
             verticalGradient(cairo, height, top, bottom);
             cairo_fill_preserve(cairo);
             cairo_set_source_rgb(cairo, 0.45, 0.50, 0.58);
             cairo_set_line_width(cairo, 1);
             cairo_stroke(cairo);
         }},
        {"btn_sound_pressed", "png", 30, 30,
         [](cairo_t* cairo, double width, double height) {
             // The same disc as the normal thumb, so it keeps its place under the finger, but in
             // blue and without the outline.
             cairo_arc(cairo, width / 2, height / 2, width / 2 - 1, 0, 2 * M_PI);
             double top[3] = {0.75, 0.82, 0.92}, bottom[3] = {0.55, 0.65, 0.80};
             verticalGradient(cairo, height, top, bottom);
             cairo_fill(cairo);
         }},
        {"sound_bar_full", "png", 24, 10,
         [&](cairo_t* cairo, double width, double height) {
             // At 24 × 10 the rounded ends take 5 points each and leave 14 straight points in the
             // middle.
             track(cairo, width, height, fullTop, fullBottom);
         }},
        {"sound_bar", "png", 24, 10,
         [&](cairo_t* cairo, double width, double height) {
             track(cairo, width, height, emptyTop, emptyBottom);
         }},
        // The sound list's play and pause buttons and its bonus rows' icons: a gift, and
        // a circling arrow for a download to try again.
        {"btn_play", "png", 36, 36,
         [](cairo_t* cairo, double width, double height) {
             soundListDisc(cairo, width, height);
             // The triangle's centre of mass, not its outer box, is placed in the middle: (0.40 +
             // 0.40 + 0.72) / 3 is about 0.507 of the width. Centred by its box it would look
             // shifted to the left.
             cairo_move_to(cairo, width * 0.40, height * 0.28);
             cairo_line_to(cairo, width * 0.72, height / 2);
             cairo_line_to(cairo, width * 0.40, height * 0.72);
             cairo_close_path(cairo);
             cairo_fill(cairo);
         }},
        {"btn_pause", "png", 36, 36,
         [](cairo_t* cairo, double width, double height) {
             soundListDisc(cairo, width, height);
             // The bars mirror each other around the middle. At 36 points they cover 12.24 to 16.2
             // and 19.8 to 23.76, with a gap of 3.6 between them.
             cairo_rectangle(cairo, width * 0.34, height * 0.28, width * 0.11, height * 0.44);
             cairo_rectangle(cairo, width * 0.55, height * 0.28, width * 0.11, height * 0.44);
             cairo_fill(cairo);
         }},
        {"bonus_icon", "png", 36, 36,
         [](cairo_t* cairo, double width, double height) {
             soundListDisc(cairo, width, height);
             cairo_rectangle(cairo, width * 0.28, height * 0.42, width * 0.44, height * 0.32);
             // The lid sits directly on the box, both meeting at 0.42 of the height, and stands
             // out 0.04 of the width on each side.
             cairo_rectangle(cairo, width * 0.24, height * 0.32, width * 0.52, height * 0.10);
             cairo_fill(cairo);
             cairo_set_source_rgb(cairo, 0.29, 0.49, 0.67);
             // The ribbon runs from the top of the lid to the bottom of the box. It needs a fill
             // of its own after the white one, as it has another colour and lies over both parts.
             cairo_rectangle(cairo, width * 0.47, height * 0.32, width * 0.06, height * 0.42);
             cairo_fill(cairo);
         }},
        {"bonus_reload_icon", "png", 36, 36,
         [](cairo_t* cairo, double width, double height) {
             soundListDisc(cairo, width, height);
             cairo_set_line_width(cairo, 3);
             // Angles grow clockwise from the right, so the arc goes from just below the right
             // side almost all the way round to the upper right, at 324 degrees. The gap left open
             // is about 53 degrees.
             cairo_arc(cairo, width / 2, height / 2, width * 0.24, 0.3, 1.8 * M_PI);
             cairo_stroke(cairo);
             // The arrowhead sits where the arc ends, so the angle and the radius here must match
             // the arc's. At 36 points this is about (24.99, 12.92).
             const double tipX = width / 2 + width * 0.24 * std::cos(1.8 * M_PI);
             const double tipY = height / 2 + width * 0.24 * std::sin(1.8 * M_PI);
             // The triangle points down, the way a clockwise turn is heading on the right side of
             // the circle.
             cairo_move_to(cairo, tipX - 5, tipY - 4);
             cairo_line_to(cairo, tipX + 4, tipY - 4);
             cairo_line_to(cairo, tipX, tipY + 5);
             cairo_close_path(cairo);
             cairo_fill(cairo);
         }},
        // The navigation bar, for a landscape and a portrait window and for a phone.
        {"tabbar", "png", 1024, 44, [](cairo_t* cairo, double width, double height) { bar(cairo, width, height); }},
        {"tabbar_v", "png", 768, 44, [](cairo_t* cairo, double width, double height) { bar(cairo, width, height); }},
        {"top_bar", "png", 320, 44, [](cairo_t* cairo, double width, double height) { bar(cairo, width, height); }},
        // The tab bar's background in both orientations, and a selected tab button.
        {"tab_btn_bg_land", "png", 1024, 68,
         [](cairo_t* cairo, double width, double height) { bar(cairo, width, height); }},
        {"tab_btn_bg", "png", 768, 68, [](cairo_t* cairo, double width, double height) { bar(cairo, width, height); }},
        {"tab_btn_selected", "png", 204, 60,
         [](cairo_t* cairo, double width, double height) {
             // The tile keeps clear of the button's edges, 4.5 points at the sides and 2.5 above
             // and below, which makes it 195 × 55 in a picture of 204 × 60.
             roundedRectangle(cairo, 4.5, 2.5, width - 9, height - 5, 8);
             double top[3] = {0.36, 0.56, 0.78}, bottom[3] = {0.20, 0.38, 0.60};
             verticalGradient(cairo, height, top, bottom);
             cairo_fill(cairo);
         }},
        // The full-screen switch: hide the tab bar, show it again.
        {"hide", "png", 44, 44,
         [](cairo_t* cairo, double width, double height) { fullScreenSwitch(cairo, width, height, true); }},
        {"show", "png", 44, 44,
         [](cairo_t* cairo, double width, double height) { fullScreenSwitch(cairo, width, height, false); }},
        // Back buttons of the bars.
        {"tab_btn_back", "png", 60, 30,
         [](cairo_t* cairo, double width, double height) { backButton(cairo, width, height, false); }},
        {"tab_btn_back_pressed", "png", 60, 30,
         [](cairo_t* cairo, double width, double height) { backButton(cairo, width, height, true); }},
        // The pack list's back button has the same shape.
        {"btn_back", "png", 60, 30,
         [](cairo_t* cairo, double width, double height) { backButton(cairo, width, height, false); }},
        {"btn_back_pressed", "png", 60, 30,
         [](cairo_t* cairo, double width, double height) { backButton(cairo, width, height, true); }},
        // Rows of grouped tables: alone, at the top, at the bottom, in the middle.
        {"tabl_1", "png", 300, 44,
         [](cairo_t* cairo, double width, double height) { tableRow(cairo, width, height, true, true, false); }},
        {"tabl_top", "png", 300, 44,
         [](cairo_t* cairo, double width, double height) { tableRow(cairo, width, height, true, false, false); }},
        {"tabl_bottom", "png", 300, 44,
         [](cairo_t* cairo, double width, double height) { tableRow(cairo, width, height, false, true, false); }},
        {"tabl_centre", "png", 300, 44,
         [](cairo_t* cairo, double width, double height) { tableRow(cairo, width, height, false, false, false); }},
        {"tabl_1_pressed", "png", 300, 44,
         [](cairo_t* cairo, double width, double height) { tableRow(cairo, width, height, true, true, true); }},
        {"tabl_top_pressed", "png", 300, 44,
         [](cairo_t* cairo, double width, double height) { tableRow(cairo, width, height, true, false, true); }},
        {"tabl_bottom_pressed", "png", 300, 44,
         [](cairo_t* cairo, double width, double height) { tableRow(cairo, width, height, false, true, true); }},
        {"tabl_centre_pressed", "png", 300, 44,
         [](cairo_t* cairo, double width, double height) { tableRow(cairo, width, height, false, false, true); }},
        // The more-apps pager's arrows and link buttons, for a phone and a tablet.
        {"krads_left", "png", 44, 44, [](cairo_t* cairo, double w, double h) { pagerArrow(cairo, w, h, false); }},
        {"krads_right", "png", 44, 44, [](cairo_t* cairo, double w, double h) { pagerArrow(cairo, w, h, true); }},
        {"krads_left_ipad", "png", 64, 64,
         [](cairo_t* cairo, double w, double h) { pagerArrow(cairo, w, h, false); }},
        {"krads_right_ipad", "png", 64, 64,
         [](cairo_t* cairo, double w, double h) { pagerArrow(cairo, w, h, true); }},
        {"krads_link", "png", 120, 40, [](cairo_t* cairo, double w, double h) { button(cairo, w, h, false); }},
        {"krads_link_ipad", "png", 180, 56, [](cairo_t* cairo, double w, double h) { button(cairo, w, h, false); }},
        // Behind a night's chart in its share image: a night sky fading to the horizon.
        {"graph_background", "jpg", 748, 383,
         [](cairo_t* cairo, double, double height) {
             // The gradient fills the picture and runs along its height, so the painter leaves its
             // width unnamed.
             double top[3] = {0.05, 0.08, 0.18}, bottom[3] = {0.16, 0.25, 0.42};
             verticalGradient(cairo, height, top, bottom);
             cairo_paint(cairo);
         }},
        // Behind the more-apps banners: a dusk sky for each screen shape.
        {"krads_back", "jpg", 320, 480, [](cairo_t* cairo, double, double h) { duskSky(cairo, h); }},
        {"krads_back-568h", "jpg", 320, 568, [](cairo_t* cairo, double, double h) { duskSky(cairo, h); }},
        {"krads_back_portrait", "jpg", 768, 1024, [](cairo_t* cairo, double, double h) { duskSky(cairo, h); }},
        {"krads_back_landscape", "jpg", 1024, 768, [](cairo_t* cairo, double, double h) { duskSky(cairo, h); }},
        // The alarm modes' icons: a lit disc with the mode's sign.
        {"mode_icon_1", "png", 60, 60, [](cairo_t* cairo, double w, double h) { modeIcon(cairo, w, h, 1); }},
        {"mode_icon_2", "png", 60, 60, [](cairo_t* cairo, double w, double h) { modeIcon(cairo, w, h, 2); }},
        {"mode_icon_3", "png", 60, 60, [](cairo_t* cairo, double w, double h) { modeIcon(cairo, w, h, 3); }},
        {"mode_icon_4", "png", 60, 60, [](cairo_t* cairo, double w, double h) { modeIcon(cairo, w, h, 4); }},
        {"mode_icon_5", "png", 60, 60, [](cairo_t* cairo, double w, double h) { modeIcon(cairo, w, h, 5); }},
        {"mode_icon_8", "png", 60, 60, [](cairo_t* cairo, double w, double h) { modeIcon(cairo, w, h, 8); }},
        // The news button's badge: a red disc with a white rim.
        {"badge", "png", 24, 24,
         [](cairo_t* cairo, double width, double height) {
             double top[3] = {0.95, 0.30, 0.25}, bottom[3] = {0.75, 0.10, 0.08};
             // The rim is 2 wide and centred on a radius of 10.5, so it reaches 11.5 of the 12
             // points available.
             cairo_arc(cairo, width / 2, height / 2, width / 2 - 1.5, 0, 2 * M_PI);
             verticalGradient(cairo, height, top, bottom);
             cairo_fill_preserve(cairo);
             cairo_set_source_rgb(cairo, 1, 1, 1);
             cairo_set_line_width(cairo, 2);
             cairo_stroke(cairo);
         }},
        // The close button of the bars.
        {"btn_close", "png", 60, 30,
         [](cairo_t* cairo, double width, double height) { button(cairo, width, height, false); }},
        {"btn_close_pressed", "png", 60, 30,
         [](cairo_t* cairo, double width, double height) { button(cairo, width, height, true); }},
        // Shown while a swipe dims the screen: a sun above, a moon below, arrows between.
        {"fading_indicator", "png", 50, 140,
         [](cairo_t* cairo, double width, double height) {
             cairo_set_source_rgba(cairo, 1, 1, 1, 0.75);
             // The sun covers heights 9 to 27, and the line below starts at 38, which leaves a gap
             // between them.
             cairo_arc(cairo, width / 2, 18, 9, 0, 2 * M_PI);
             cairo_fill(cairo);
             cairo_set_line_width(cairo, 3);
             cairo_move_to(cairo, width / 2, 38);
             cairo_line_to(cairo, width / 2, height - 38);
             cairo_stroke(cairo);
             for (double y : {44.0, height - 44}) {
                 // The sign decides which way an arrow points. At the top, -8 puts the ends at 52,
                 // below the tip at 44, so it points up; at the bottom the ends are at 88, above
                 // the tip at 96, so it points down.
                 double d = y < height / 2 ? -8 : 8;
                 cairo_move_to(cairo, width / 2 - 9, y - d);
                 cairo_line_to(cairo, width / 2, y);
                 cairo_line_to(cairo, width / 2 + 9, y - d);
                 cairo_stroke(cairo);
             }
             cairo_arc(cairo, width / 2, height - 18, 10, 0, 2 * M_PI);
             cairo_fill(cairo);
             // Here the cut is made directly on the picture, without the group that the weather
             // moon uses. That works because the cutting disc, between heights 109 and 127,
             // touches nothing drawn so far except the moon; the line ends at 102.
             cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
             cairo_arc(cairo, width / 2 + 5, height - 22, 9, 0, 2 * M_PI);
             cairo_fill(cairo);
             // The operator is put back so that anything drawn after this point is painted rather
             // than erased.
             cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
         }},
        // A photo for the image views of the gallery: sky, sun and ground.
        {"KRAdvertService.bundle/close_norm", "png", 30, 30,
         [](cairo_t* cairo, double width, double height) { closeButton(cairo, width, height, false); }},
        {"KRAdvertService.bundle/close_click", "png", 30, 30,
         [](cairo_t* cairo, double width, double height) { closeButton(cairo, width, height, true); }},
        {"demo_photo", "jpg", 160, 120,
         [](cairo_t* cairo, double width, double height) {
             double sky[3] = {0.35, 0.60, 0.90}, horizon[3] = {0.85, 0.90, 0.97};
             // The sky's colours run over the upper 70 percent of the height, down to 84 of 120
             // points, which is where the ground begins.
             verticalGradient(cairo, height * 0.7, sky, horizon);
             cairo_paint(cairo);
             cairo_set_source_rgb(cairo, 1.0, 0.85, 0.2);
             cairo_arc(cairo, width * 0.75, height * 0.3, height * 0.12, 0, 2 * M_PI);
             cairo_fill(cairo);
             // The ground is drawn last and covers what the sky's paint left in the lower 30
             // percent.
             cairo_set_source_rgb(cairo, 0.25, 0.55, 0.25);
             cairo_rectangle(cairo, 0, height * 0.7, width, height * 0.3);
             cairo_fill(cairo);
         }},
    };
    for (const auto& picture : pictures)
        if (!write(folder, picture))
            return 1;

    // The options list's row icons: a rounded tile, each in its own hue.
    struct Icon {
        // Just the name and the hue differ between these icons; the shape is the same for each of
        // them.
        const char* name;
        double red, green, blue;
    };
    const Icon icons[] = {
        {"icon_alarmmode", 0.29, 0.49, 0.67},  {"icon_sensivity", 0.36, 0.62, 0.42},
        {"icon_trash", 0.78, 0.30, 0.28},      {"icon_24time", 0.45, 0.40, 0.70},
        {"icon_tsound", 0.85, 0.58, 0.20},     {"icon_weather", 0.25, 0.65, 0.85},
        {"icon_w_settings", 0.35, 0.55, 0.75}, {"icon_autopost", 0.23, 0.35, 0.60},
        {"icon_special", 0.90, 0.45, 0.55},
    };
    for (const Icon& icon : icons) {
        // The painter holds a reference to the table's entry rather than a copy. The entry
        // outlives the picture, which is written and dropped within the same turn of the loop.
        Picture picture{icon.name, "png", 30, 30, [&icon](cairo_t* cairo, double width, double height) {
                            roundedRectangle(cairo, 1, 1, width - 2, height - 2, 6);
                            cairo_set_source_rgb(cairo, icon.red, icon.green, icon.blue);
                            cairo_fill(cairo);
                            cairo_set_source_rgb(cairo, 1, 1, 1);
                            // The sign is a plain white dot, of radius 6 in a 30-point tile.
                            cairo_arc(cairo, width / 2, height / 2, width / 5, 0, 2 * M_PI);
                            cairo_fill(cairo);
                        }};
        if (!write(folder, picture))
            return 1;
    }

    // The alarm mode list's pictures, one per mode (m_1 to m_5, and m_8 for the installable
    // mode 7) and its highlighted form (m_1h ...): a dial whose ring fills with the mode's
    // number.
    for (int mode : {1, 2, 3, 4, 5, 8})
        for (bool highlighted : {false, true}) {
            // The string has to be a variable of its own, because the picture keeps just a pointer
            // into it. Passing a temporary's text instead would leave that pointer dangling before
            // the write. Mode 8 gives "m_8" and "m_8h".
            std::string name = "m_" + std::to_string(mode) + (highlighted ? "h" : "");
            Picture picture{
                name.c_str(), "png", 70, 70, [mode, highlighted](cairo_t* cairo, double width, double) {
                    // The width alone places the dial, so the picture must be square.
                    double centre = width / 2;
                    cairo_set_line_width(cairo, 5);
                    cairo_set_source_rgb(cairo, highlighted ? 1 : 0.82, highlighted ? 1 : 0.86,
                                         highlighted ? 1 : 0.89);
                    cairo_arc(cairo, centre, centre, centre - 6, 0, 2 * M_PI);
                    cairo_stroke(cairo);
                    cairo_set_source_rgb(cairo, highlighted ? 1 : 0.29, highlighted ? 1 : 0.49,
                                         highlighted ? 1 : 0.67);
                    // Each mode adds a fifth of the ring: mode 3 fills 0.6 of it, or 216 degrees.
                    // The limit of 5 keeps mode 8 at one full turn, the same as mode 5.
                    double filled = std::min(mode, 5) / 5.0;
                    // The arc begins at the top, a quarter turn before cairo's zero angle on the
                    // right, and runs clockwise. It has the pale ring's radius and width, so it
                    // covers that part of it exactly.
                    cairo_arc(cairo, centre, centre, centre - 6, -M_PI / 2, -M_PI / 2 + 2 * M_PI * filled);
                    cairo_stroke(cairo);
                }};
            if (!write(folder, picture))
                return 1;
        }

    // The placement test: its indicator in three states (off, half lit, lit) and its start
    // and stop buttons with their icons.
    for (int state = 0; state < 3; ++state) {
        // States count from 0 but file names from 1, so the grey, amber and green indicators
        // become "placement_1", "placement_2" and "placement_3".
        std::string name = "placement_" + std::to_string(state + 1);
        Picture picture{name.c_str(), "png", 84, 60, [state](cairo_t* cairo, double width, double height) {
                            placementIndicator(cairo, width, height, state);
                        }};
        if (!write(folder, picture))
            return 1;
    }
    // These names are literals, so unlike in the loops above no string has to be kept alive for
    // them.
    const Picture placementButtons[] = {
        {"btn_place_start", "png", 220, 64,
         [](cairo_t* cairo, double width, double height) {
             placementButton(cairo, width, height, true, false);
         }},
        {"btn_place_start_pressed", "png", 220, 64,
         [](cairo_t* cairo, double width, double height) {
             placementButton(cairo, width, height, true, true);
         }},
        {"btn_set_stop", "png", 220, 64,
         [](cairo_t* cairo, double width, double height) {
             placementButton(cairo, width, height, false, false);
         }},
        {"btn_set_stop_pressed", "png", 220, 64,
         [](cairo_t* cairo, double width, double height) {
             placementButton(cairo, width, height, false, true);
         }},
        {"btn_place_start_icon", "png", 24, 24,
         [](cairo_t* cairo, double width, double height) {
             // The triangle spans from 0.25 to 0.85 of the width, so it sits a little to the
             // right, which balances its heavier left side.
             cairo_move_to(cairo, width * 0.25, height * 0.15);
             cairo_line_to(cairo, width * 0.85, height * 0.5);
             cairo_line_to(cairo, width * 0.25, height * 0.85);
             cairo_close_path(cairo);
             cairo_set_source_rgb(cairo, 0.3, 0, 0);
             cairo_fill(cairo);
         }},
        {"btn_set_stop_icon", "png", 24, 24,
         [](cairo_t* cairo, double width, double height) {
             // A rounded square centred in the picture: 14.4 points wide at 24, with 4.8 left free
             // on each side.
             roundedRectangle(cairo, width * 0.2, height * 0.2, width * 0.6, height * 0.6, 2);
             cairo_set_source_rgb(cairo, 0, 0, 0);
             cairo_fill(cairo);
         }},
    };
    for (const auto& picture : placementButtons)
        if (!write(folder, picture))
            return 1;

    // The list returned here lives until the loop ends, so the pointer to each name stays valid
    // while its picture is being written. The names already carry their size and night endings.
    for (const auto& weather : ui_images::weatherPictures())
        if (!write(folder, {weather.name.c_str(), "png", weather.width, weather.height, weather.paint}))
            return 1;
    // Reached when every write has succeeded, so a status of zero means the full set was written.
    return 0;
}
