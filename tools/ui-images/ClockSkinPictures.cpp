// Draws the clock skins' pictures into the bundle: for each skin its backgrounds for both
// orientations ("<skin>.jpg" portrait, "<skin>_land.jpg" landscape, with the dial where the
// faces put their hands), its hands ("<skin>_hour.png", "_minute.png", "_alarm.png"), the
// small picture the main screen shows and the large one on the chooser's button, plus the
// photo clock's face switch. Pictures other than the backgrounds are written at scale 1 and 2.
//
//   orvelle-clock-skin-images OUTPUT_FOLDER

#include "platform/ui/Image.h"
#include "tools/ui-images/PictureFile.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using picture_file::Rgb;
using picture_file::roundedRectangle;
using picture_file::setColor;
using picture_file::setVerticalGradient;

using picture_file::Painter;

// Where the faces' interface files put the dial's centre, in both orientations, and its size.
constexpr double dialX = 300;
constexpr double dialY = 440;
// The radius of the face alone. The ring adds 10, and the shadow 12 and a shift of 6 down, so the
// drawing ends at 440 + 6 + 172 + 12 = 630, within the 768 of the landscape height.
constexpr double dialRadius = 172;
// The digital faces' panel.
constexpr double panelX = 30, panelY = 330, panelWidth = 540, panelHeight = 220;

// A scatter of small stars, the same every build.
void stars(cairo_t* cairo, double width, double height, int count, Rgb color) {
    picture_file::scatterStars(cairo, 12345, count, width, height, 0.9, color, {0.4, 1.3}, {0.35, 0.6});
}

// How a skin looks: the screen behind the face, the dial and its marks, the hands.
struct Skin {
    // Also the stem of each file name written for the skin.
    const char* name;
    Rgb backgroundTop, backgroundBottom;
    // For a digital skin these are the top and bottom colours of the panel.
    Rgb dialInner, dialOuter;
    Rgb ring;
    Rgb marks;
    // Not used for digital skins, which get no hand pictures; their rows hold zeros here and in
    // alarm.
    Rgb hands;
    Rgb alarm;
    const char* numeralFont; // nullptr: bars only
    // Adds stars to the background, and a glow to the dial's ring or the panel's edge.
    bool starry;
    // Must stay below 1, because writeHands divides by 1 - tail. At 0 the pivot lies on the
    // picture's bottom edge.
    double tail; // share of a hand's picture below its pivot
    // Chooses the panel instead of the dial and leaves out the hands.
    bool digital;
};

// The rows are filled by position, so a field added to or moved in Skin has to change in each row
// and in photoSkin. The list is static, which keeps references to its elements valid for the whole
// run.
const std::vector<Skin>& skins() {
    static const std::vector<Skin> all = {
        {"skin_classic",
         {0.05, 0.09, 0.18},
         {0.12, 0.20, 0.35},
         {0.99, 0.97, 0.92},
         {0.88, 0.85, 0.78},
         {0.72, 0.74, 0.78},
         {0.12, 0.13, 0.16},
         {0.10, 0.11, 0.14},
         {0.85, 0.20, 0.15},
         "Nimbus Sans",
         false,
         0,
         false},
        {"skin_midnight",
         {0.01, 0.02, 0.07},
         {0.05, 0.09, 0.22},
         {0.05, 0.08, 0.18},
         {0.02, 0.04, 0.10},
         {0.30, 0.75, 0.95},
         {0.55, 0.85, 1.00},
         {0.85, 0.95, 1.00},
         {1.00, 0.55, 0.20},
         nullptr,
         true,
         0.15,
         false},
        {"skin_station",
         {0.20, 0.22, 0.25},
         {0.36, 0.39, 0.43},
         {1.00, 1.00, 1.00},
         {0.93, 0.94, 0.95},
         {0.10, 0.10, 0.10},
         {0.05, 0.05, 0.05},
         {0.05, 0.05, 0.05},
         {0.85, 0.10, 0.10},
         nullptr,
         false,
         0,
         false},
        {"skin_brass",
         {0.22, 0.12, 0.06},
         {0.38, 0.22, 0.11},
         {0.97, 0.91, 0.76},
         {0.85, 0.74, 0.52},
         {0.80, 0.62, 0.28},
         {0.30, 0.20, 0.10},
         {0.25, 0.16, 0.08},
         {0.70, 0.12, 0.10},
         "Nimbus Roman",
         false,
         0.2,
         false},
        {"skin_neon",
         {0.02, 0.02, 0.05},
         {0.07, 0.05, 0.14},
         {0.03, 0.05, 0.08},
         {0.01, 0.02, 0.04},
         {0.35, 0.95, 0.85},
         {0.35, 0.95, 0.85},
         {0, 0, 0},
         {0, 0, 0},
         nullptr,
         true,
         0,
         true},
        {"skin_lcd",
         {0.16, 0.18, 0.17},
         {0.28, 0.31, 0.29},
         {0.70, 0.76, 0.62},
         {0.58, 0.65, 0.50},
         {0.35, 0.38, 0.33},
         {0.16, 0.20, 0.16},
         {0, 0, 0},
         {0, 0, 0},
         nullptr,
         false,
         0,
         true},
    };
    return all;
}

// The photo skin's hands: white with a dark edge, to stand out on any picture.
const Skin photoSkin = {
    "skin_custom",      {0, 0, 0},          {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
    {1.00, 1.00, 1.00}, {1.00, 0.45, 0.25}, nullptr,   false,     0,         false};

// Paints from back to front, each layer covering the middle of the one before. The radius is the
// face's; the ring, the shadow and the marks are fixed distances from it, while the numerals' size
// grows with it.
void dial(cairo_t* cairo, const Skin& skin, double cx, double cy, double radius) {
    // A soft shadow, the ring, then the face.
    cairo_arc(cairo, cx + 3, cy + 6, radius + 12, 0, 2 * M_PI);
    // The shadow is only 2 wider than the ring but shifted by (3, 6), so it shows at the lower
    // right and is hidden at the upper left.
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.35);
    cairo_fill(cairo);
    cairo_pattern_t* ring = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    // The ring is lit from the upper left: 0.2 lighter there, capped at 1, and down to 60 percent
    // at the lower right. A channel of 0.95 runs from 1 to 0.57.
    cairo_pattern_add_color_stop_rgb(ring, 0, std::min(skin.ring.r + 0.2, 1.0),
                                     std::min(skin.ring.g + 0.2, 1.0), std::min(skin.ring.b + 0.2, 1.0));
    cairo_pattern_add_color_stop_rgb(ring, 1, skin.ring.r * 0.6, skin.ring.g * 0.6, skin.ring.b * 0.6);
    cairo_arc(cairo, cx, cy, radius + 10, 0, 2 * M_PI);
    cairo_set_source(cairo, ring);
    cairo_fill(cairo);
    // Gives up only this function's reference; the context holds its own while the pattern is its
    // source.
    cairo_pattern_destroy(ring);
    cairo_pattern_t* face =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, radius * 0.1, cx, cy, radius);
    // The inner circle lies up and to the left of the centre, which puts the highlight on the same
    // side as the ring's.
    cairo_pattern_add_color_stop_rgb(face, 0, skin.dialInner.r, skin.dialInner.g, skin.dialInner.b);
    cairo_pattern_add_color_stop_rgb(face, 1, skin.dialOuter.r, skin.dialOuter.g, skin.dialOuter.b);
    cairo_arc(cairo, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cairo, face);
    cairo_fill(cairo);
    cairo_pattern_destroy(face);

    // Minute marks, heavier at the hours; numerals when the skin has a font.
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
    for (int tick = 0; tick < 60; ++tick) {
        // Six degrees a tick, clockwise from 12. Sine goes to x and minus cosine to y, because y
        // grows downwards: tick 15 is a quarter turn and lands at 3 o'clock.
        double angle = tick * M_PI / 30;
        bool hour = tick % 5 == 0;
        // Marks start 8 inside the edge. For a radius of 172 that is 164, and they run in to 156
        // for a minute, 150 for an hour beside numerals and 138 for an hour without them, where
        // the bar must do the numeral's work.
        double outer = radius - 8, inner = radius - (hour ? (skin.numeralFont ? 22 : 34) : 16);
        cairo_set_line_width(cairo, hour ? (skin.numeralFont ? 4 : 9) : 2);
        setColor(cairo, skin.marks, hour ? 1 : 0.7);
        cairo_move_to(cairo, cx + outer * std::sin(angle), cy - outer * std::cos(angle));
        cairo_line_to(cairo, cx + inner * std::sin(angle), cy - inner * std::cos(angle));
        cairo_stroke(cairo);
    }
    if (skin.numeralFont) {
        cairo_select_font_face(cairo, skin.numeralFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cairo, radius * 0.19);
        setColor(cairo, skin.marks);
        for (int hour = 1; hour <= 12; ++hour) {
            std::string text = std::to_string(hour);
            cairo_text_extents_t extents;
            cairo_text_extents(cairo, text.c_str(), &extents);
            // Numerals sit on a circle 50 inside the edge, clear of the hour marks, which end 22
            // inside it.
            double angle = hour * M_PI / 6, at = radius - 50;
            double x = cx + at * std::sin(angle), y = cy - at * std::cos(angle);
            // Cairo draws text from its baseline origin, so the bearings are taken off to centre
            // the ink itself on the point. Without them "1" and "12" would sit unevenly around the
            // dial.
            cairo_move_to(cairo, x - extents.width / 2 - extents.x_bearing,
                          y - extents.height / 2 - extents.y_bearing);
            cairo_show_text(cairo, text.c_str());
        }
    }
    if (skin.starry) { // a glow along the inside of the ring
        cairo_arc(cairo, cx, cy, radius - 3, 0, 2 * M_PI);
        setColor(cairo, skin.ring, 0.5);
        cairo_set_line_width(cairo, 2);
        cairo_stroke(cairo);
    }
}

// The digital faces' panel behind the time.
void panel(cairo_t* cairo, const Skin& skin) {
    roundedRectangle(cairo, panelX + 4, panelY + 8, panelWidth, panelHeight, 24);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.4);
    cairo_fill(cairo);
    roundedRectangle(cairo, panelX, panelY, panelWidth, panelHeight, 24);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, panelY, 0, panelY + panelHeight);
    cairo_pattern_add_color_stop_rgb(fill, 0, skin.dialInner.r, skin.dialInner.g, skin.dialInner.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, skin.dialOuter.r, skin.dialOuter.g, skin.dialOuter.b);
    cairo_set_source(cairo, fill);
    // Keeps the path, so that the outline below follows the same rounded shape.
    cairo_fill_preserve(cairo);
    cairo_pattern_destroy(fill);
    setColor(cairo, skin.ring, skin.starry ? 0.9 : 0.6);
    cairo_set_line_width(cairo, skin.starry ? 3 : 5);
    cairo_stroke(cairo);
    if (skin.starry) { // the neon tube's glow
        // Four units larger on each side, with the corner radius raised from 24 to 28 to stay
        // parallel to the panel. The stroke of 6 then covers the band from 1 to 7 outside the
        // edge.
        roundedRectangle(cairo, panelX - 4, panelY - 4, panelWidth + 8, panelHeight + 8, 28);
        setColor(cairo, skin.ring, 0.25);
        cairo_set_line_width(cairo, 6);
        cairo_stroke(cairo);
    }
}

// Fills the whole picture, then sets the dial or the panel at its fixed place. The size affects
// only the gradient and the stars, so one function serves both orientations.
void background(cairo_t* cairo, const Skin& skin, double width, double height) {
    setVerticalGradient(cairo, height, skin.backgroundTop, skin.backgroundBottom);
    cairo_paint(cairo);
    // One star for each 2500 square units: 768 × 1024 gives 314, and so does the landscape size.
    if (skin.starry)
        stars(cairo, width, height, int(width * height / 2500), {1, 1, 1});
    // A faint light from above the clock.
    cairo_pattern_t* light = cairo_pattern_create_radial(dialX, dialY, 0, dialX, dialY, 420);
    // Drawn before the clock, so it brightens the backdrop and not the face. It fades to nothing
    // at 420 from the centre, and cairo continues the last stop beyond that.
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.10);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0);
    cairo_set_source(cairo, light);
    cairo_paint(cairo);
    cairo_pattern_destroy(light);
    if (skin.digital)
        panel(cairo, skin);
    else
        dial(cairo, skin, dialX, dialY, dialRadius);
}

// A hand pointing up, its pivot at (width / 2, height × (1 − tail)).
void hand(cairo_t* cairo, Rgb color, double width, double height, double tail, bool alarm, bool outlined) {
    // With a height of 125 and a tail of 0.2 the pivot is 100 down, leaving 25 below it.
    double pivot = height * (1 - tail), half = width / 2;
    cairo_new_path(cairo);
    if (alarm) { // a thin stem with a triangle near its tip
        // The stem starts at 12 percent of the height and the triangle's base is at 16, so the two
        // overlap and leave no gap. Both run the same way round, which keeps the overlap filled
        // under cairo's default winding rule.
        cairo_rectangle(cairo, half - 1.2, height * 0.12, 2.4, pivot - height * 0.12);
        cairo_move_to(cairo, half, 0.5);
        cairo_line_to(cairo, width - 0.5, height * 0.16);
        cairo_line_to(cairo, 0.5, height * 0.16);
        cairo_close_path(cairo);
    } else { // tapering from the hub to a rounded tip
        // The tip is 0.35 of the hand's width: 4.9 for a width of 14.
        cairo_move_to(cairo, half - half * 0.35, 1);
        cairo_line_to(cairo, half + half * 0.35, 1);
        // The inset of half a unit keeps the outline, 1 wide and centred on the path, inside the
        // picture.
        cairo_line_to(cairo, width - 0.5, pivot);
        cairo_line_to(cairo, width - 0.5, height - 0.5);
        cairo_line_to(cairo, 0.5, height - 0.5);
        cairo_line_to(cairo, 0.5, pivot);
        cairo_close_path(cairo);
    }
    setColor(cairo, color);
    if (outlined) {
        cairo_fill_preserve(cairo);
        cairo_set_source_rgba(cairo, 0, 0, 0, 0.6);
        cairo_set_line_width(cairo, 1);
        cairo_stroke(cairo);
    } else {
        cairo_fill(cairo);
    }
    // The hub is at most 4 in radius and never wider than the hand. With no tail its lower half
    // falls off the picture's bottom edge.
    cairo_arc(cairo, half, pivot, std::min(half, 4.0), 0, 2 * M_PI);
    setColor(cairo, alarm ? color : Rgb{0.5, 0.5, 0.5});
    cairo_fill(cairo);
}

// The face as a small picture: the dial (or the panel) at 10:10 with the alarm at 7.
void thumbnail(cairo_t* cairo, const Skin& skin, double width, double height) {
    // Fits the panel's width or the dial's height with 30 to spare on each side: 120 / 600 = 0.2
    // for a digital skin, 90 / 404 = about 0.22 for the others.
    double scale = skin.digital ? width / (panelWidth + 60) : height / (2 * dialRadius + 60);
    double cx = skin.digital ? panelX + panelWidth / 2 : dialX,
           cy = skin.digital ? panelY + panelHeight / 2 : dialY;
    roundedRectangle(cairo, 0, 0, width, height, 8);
    // Set before the save, so the rounded corners still clip the time or the hands drawn after the
    // restore.
    cairo_clip(cairo);
    cairo_save(cairo);
    // Cairo applies the last transform to a point first: the clock's centre moves to the origin,
    // is scaled, then lands in the middle. For the dial, (300, 440) ends at (60, 45) in a picture
    // of 120 by 90.
    cairo_translate(cairo, width / 2, height / 2);
    cairo_scale(cairo, scale, scale);
    cairo_translate(cairo, -cx, -cy);
    background(cairo, skin, 1024, 768);
    // From here on the units are the thumbnail's own, so text and lines keep their thickness
    // whatever the scale was.
    cairo_restore(cairo);
    if (skin.digital) {
        cairo_select_font_face(cairo, "DSEG7 Classic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cairo, height * 0.32);
        cairo_text_extents_t extents;
        cairo_text_extents(cairo, "10:10", &extents);
        setColor(cairo, skin.marks);
        cairo_move_to(cairo, width / 2 - extents.width / 2 - extents.x_bearing,
                      height / 2 - extents.height / 2 - extents.y_bearing);
        cairo_show_text(cairo, "10:10");
        return;
    }
    struct Shown {
        // Degrees clockwise from 12, then a share of the dial's radius, then a width in the
        // thumbnail's units.
        double angle, length, thickness;
        Rgb color;
    };
    double r = dialRadius * scale;
    // 210 is 7 × 30 for the alarm, 305 is 10 × 30 plus 10 minutes at half a degree, and 60 is 10 ×
    // 6. The order puts the minute hand on top and the alarm at the bottom.
    for (const Shown& shown : {Shown{210, 0.62, 1.5, skin.alarm}, Shown{305, 0.55, 4, skin.hands},
                               Shown{60, 0.82, 2.5, skin.hands}}) {
        double angle = shown.angle * M_PI / 180;
        cairo_set_line_width(cairo, shown.thickness);
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
        setColor(cairo, shown.color);
        cairo_move_to(cairo, width / 2, height / 2);
        cairo_line_to(cairo, width / 2 + r * shown.length * std::sin(angle),
                      height / 2 - r * shown.length * std::cos(angle));
        cairo_stroke(cairo);
    }
}

// The photo skin's picture: a landscape photo at dusk with a clock over it.
void photoThumbnail(cairo_t* cairo, double width, double height) {
    roundedRectangle(cairo, 0, 0, width, height, 8);
    cairo_clip(cairo);
    setVerticalGradient(cairo, height, {0.30, 0.35, 0.70}, {0.98, 0.62, 0.40});
    cairo_paint(cairo);
    cairo_set_source_rgb(cairo, 1.0, 0.88, 0.55);
    cairo_arc(cairo, width * 0.7, height * 0.58, height * 0.13, 0, 2 * M_PI);
    cairo_fill(cairo);
    cairo_set_source_rgb(cairo, 0.18, 0.20, 0.32);
    // The ridge is closed along the bottom edge, so the fill covers everything below it. It comes
    // after the sun and hides the sun's lower rim.
    cairo_move_to(cairo, 0, height);
    cairo_line_to(cairo, 0, height * 0.72);
    cairo_line_to(cairo, width * 0.3, height * 0.5);
    cairo_line_to(cairo, width * 0.55, height * 0.75);
    cairo_line_to(cairo, width * 0.8, height * 0.6);
    cairo_line_to(cairo, width, height * 0.7);
    cairo_line_to(cairo, width, height);
    cairo_close_path(cairo);
    cairo_fill(cairo);
    double cx = width / 2, cy = height * 0.42, r = height * 0.3;
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.9);
    cairo_set_line_width(cairo, 2);
    cairo_arc(cairo, cx, cy, r, 0, 2 * M_PI);
    cairo_stroke(cairo);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cairo, cx, cy);
    cairo_line_to(cairo, cx - r * 0.45, cy - r * 0.3);
    // A new subpath from the centre lets a single stroke draw both hands.
    cairo_move_to(cairo, cx, cy);
    cairo_line_to(cairo, cx + r * 0.3, cy - r * 0.7);
    cairo_stroke(cairo);
}

// The photo clock's switch between its analogue and digital face.
void switchButton(cairo_t* cairo, double width, double height) {
    // For a width of 44 the radius is 20, and half the outline brings it to 20.75, still inside
    // the edge at 22.
    cairo_arc(cairo, width / 2, height / 2, width / 2 - 2, 0, 2 * M_PI);
    cairo_set_source_rgba(cairo, 0.07, 0.13, 0.22, 0.75);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.85);
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);
    cairo_set_line_width(cairo, 2.5);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    double cx = width / 2, cy = height / 2, r = width * 0.24;
    // The arcs start half a turn apart and each stops 0.6 radians short of a half turn: 0.2 to
    // about 2.74, then about 3.34 to 5.88. The two gaps leave room for the arrowheads.
    for (double start : {0.2, M_PI + 0.2}) {
        // Cairo would otherwise join the arc by a line to any current point.
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, cx, cy, r, start, start + M_PI - 0.6);
        cairo_stroke(cairo);
        double end = start + M_PI - 0.6;
        double x = cx + r * std::cos(end), y = cy + r * std::sin(end);
        cairo_move_to(cairo, x, y);
        // The strokes' directions are taken from the arc's end angle, so both heads are turned
        // alike, half a turn apart.
        cairo_line_to(cairo, x + 5 * std::cos(end - 2.2), y + 5 * std::sin(end - 2.2));
        cairo_move_to(cairo, x, y);
        cairo_line_to(cairo, x + 5 * std::cos(end + 2.6), y + 5 * std::sin(end + 2.6));
        cairo_stroke(cairo);
    }
}

bool write(const std::filesystem::path& folder, const std::string& name, const char* type, double width,
           double height, const Painter& paint, std::initializer_list<int> scales) {
    return picture_file::write(folder, name, type, width, height, paint, scales, "orvelle-clock-skin-images");
}

// Hand lengths above the pivot and widths, as the faces' interface files place them.
struct HandSize {
    const char* kind;
    // The second number is the distance from pivot to tip; writeHands adds the skin's tail to it.
    double width, above;
    bool alarm;
};
constexpr HandSize handSizes[] = {
    {"hour", 14, 100, false}, {"minute", 10, 150, false}, {"alarm", 8, 118, true}};

// Writes the three hands at both scales and stops at the first that fails.
bool writeHands(const std::filesystem::path& folder, const Skin& skin, bool outlined) {
    for (const HandSize& size : handSizes) {
        // Stretches the picture so that the part above the pivot keeps its length: 100 with a tail
        // of 0.2 gives 125, whose pivot is at 100. Rounding to whole units can shift this a
        // little: a tail of 0.15 gives 118 and a pivot at 100.3.
        double height = std::round(size.above / (1 - skin.tail));
        Rgb color = size.alarm ? skin.alarm : skin.hands;
        double tail = skin.tail;
        bool alarm = size.alarm;
        if (!write(
                folder, std::string(skin.name) + "_" + size.kind, "png", size.width, height,
                [=](cairo_t* cairo, double w, double h) { hand(cairo, color, w, h, tail, alarm, outlined); },
                {1, 2}))
            return false;
    }
    return true;
}

} // namespace

// Stops with status 1 at the first picture that fails; those written before it stay in the folder.
int main(int argc, char** argv) {
    std::filesystem::path folder;
    // A status other than zero ends the run at once; zero means that the folder is filled in.
    if (int status = picture_file::outputFolder(argc, argv, "orvelle-clock-skin-images", folder))
        return status;
    for (const Skin& skin : skins()) {
        auto paint = [&skin](cairo_t* cairo, double width, double height) {
            background(cairo, skin, width, height);
        };
        // Serves both button names, which are written at the same size of 120 by 90 and so hold
        // the same picture.
        auto small = [&skin](cairo_t* cairo, double width, double height) {
            thumbnail(cairo, skin, width, height);
        };
        std::string name = skin.name;
        if (!write(folder, name, "jpg", 768, 1024, paint, {1}) ||
            !write(folder, name + "_land", "jpg", 1024, 768, paint, {1}) ||
            !write(folder, name + "_small", "png", 120, 90, small, {1, 2}) ||
            !write(folder, name + "_large", "png", 120, 90, small, {1, 2}))
            return 1;
        // Digital faces show the time as text over the panel and need no hands.
        if (!skin.digital && !writeHands(folder, skin, false))
            return 1;
    }
    // The photo skin is kept out of the loop because it has no background or dial to draw, only
    // outlined hands and a thumbnail of its own.
    if (!writeHands(folder, photoSkin, true) ||
        !write(folder, "skin_custom_small", "png", 120, 90, photoThumbnail, {1, 2}) ||
        !write(folder, "skin_custom_large", "png", 120, 90, photoThumbnail, {1, 2}) ||
        !write(folder, "skin_switch_mode", "png", 44, 44, switchButton, {1, 2}))
        return 1;
    return 0;
}
