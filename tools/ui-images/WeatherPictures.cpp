// The weather symbols' pictures, composed from a few drawn parts: a sun (or a moon at night),
// a cloud in three shades, what falls from it (drizzle, rain, sleet, snow), a lightning bolt
// and bands of fog. Every part is drawn in a 100 × 100 box scaled to the picture.
#include "tools/ui-images/WeatherPictures.h"

#include <array>
#include <cmath>

namespace ui_images {
namespace {

// SunBehindCloud puts a smaller sun up and to the right, and paintLook draws the cloud after it,
// so the cloud hides part of it.
enum class Sky { None, Sun, SunBehindCloud };
enum class Cloud { None, Light, Grey, Dark };
enum class Fall { None, Drizzle, Rain, Sleet, Snow };

// One row of the table below, read by paintLook. The parts are independent, so a new symbol needs
// just a new row, unless it also has a night form.
struct Look {
    const char* symbol;
    Sky sky;
    Cloud cloud;
    Fall fall;
    int amount; // drops or flakes under the cloud
    // Besides adding the bolt, this makes fall() split the drops into two groups around it.
    bool thunder;
    bool fog;
};

// Every symbol the forecast service names.
constexpr std::array<Look, 28> looks = {{
    {"SUN", Sky::Sun, Cloud::None, Fall::None, 0, false, false},
    {"LIGHTCLOUD", Sky::SunBehindCloud, Cloud::Light, Fall::None, 0, false, false},
    {"PARTLYCLOUD", Sky::SunBehindCloud, Cloud::Grey, Fall::None, 0, false, false},
    {"CLOUD", Sky::None, Cloud::Grey, Fall::None, 0, false, false},
    {"FOG", Sky::None, Cloud::None, Fall::None, 0, false, true},
    {"LIGHTRAINSUN", Sky::SunBehindCloud, Cloud::Light, Fall::Rain, 2, false, false},
    {"LIGHTRAINTHUNDERSUN", Sky::SunBehindCloud, Cloud::Grey, Fall::Rain, 2, true, false},
    {"SLEETSUN", Sky::SunBehindCloud, Cloud::Light, Fall::Sleet, 3, false, false},
    {"SNOWSUN", Sky::SunBehindCloud, Cloud::Light, Fall::Snow, 3, false, false},
    {"LIGHTRAIN", Sky::None, Cloud::Grey, Fall::Rain, 2, false, false},
    {"RAIN", Sky::None, Cloud::Dark, Fall::Rain, 4, false, false},
    {"RAINTHUNDER", Sky::None, Cloud::Dark, Fall::Rain, 3, true, false},
    {"SLEET", Sky::None, Cloud::Grey, Fall::Sleet, 3, false, false},
    {"SNOW", Sky::None, Cloud::Grey, Fall::Snow, 3, false, false},
    {"SNOWTHUNDER", Sky::None, Cloud::Dark, Fall::Snow, 3, true, false},
    {"DRIZZLE", Sky::None, Cloud::Grey, Fall::Drizzle, 4, false, false},
    {"DRIZZLESUN", Sky::SunBehindCloud, Cloud::Light, Fall::Drizzle, 3, false, false},
    {"RAINSUN", Sky::SunBehindCloud, Cloud::Grey, Fall::Rain, 3, false, false},
    {"LIGHTSLEET", Sky::None, Cloud::Grey, Fall::Sleet, 2, false, false},
    {"HEAVYSLEET", Sky::None, Cloud::Dark, Fall::Sleet, 4, false, false},
    {"LIGHTSNOW", Sky::None, Cloud::Light, Fall::Snow, 2, false, false},
    {"HEAVYSNOW", Sky::None, Cloud::Dark, Fall::Snow, 4, false, false},
    {"SLEETTHUNDER", Sky::None, Cloud::Dark, Fall::Sleet, 3, true, false},
    {"LIGHTRAINTHUNDER", Sky::None, Cloud::Grey, Fall::Rain, 2, true, false},
    {"DRIZZLETHUNDER", Sky::None, Cloud::Grey, Fall::Drizzle, 3, true, false},
    {"SLEETSUNTHUNDER", Sky::SunBehindCloud, Cloud::Grey, Fall::Sleet, 3, true, false},
    {"SNOWSUNTHUNDER", Sky::SunBehindCloud, Cloud::Grey, Fall::Snow, 3, true, false},
    {"RAINTHUNDERSUN", Sky::SunBehindCloud, Cloud::Grey, Fall::Rain, 3, true, false},
}};

// The symbols whose night form shows a moon in place of the sun.
constexpr std::array<const char*, 7> nightSymbols = {
    "SUN", "LIGHTCLOUD", "PARTLYCLOUD", "SLEETSUN", "SNOWSUN", "LIGHTRAINSUN", "LIGHTRAINTHUNDERSUN"};

// The rays reach 1.7 times the radius, so a caller has to leave room for more than the disc: the
// radius of 22 used for a plain sun spans about 39 units from its centre, round caps included.
void sun(cairo_t* cairo, double cx, double cy, double radius) {
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cairo, radius * 0.16);
    cairo_set_source_rgb(cairo, 1.0, 0.76, 0.18);
    for (int ray = 0; ray < 8; ++ray) {
        // Eight rays at steps of 45 degrees make the full turn. Each is stroked on its own, which
        // also leaves the path empty for the disc.
        double angle = ray * M_PI / 4;
        cairo_move_to(cairo, cx + std::cos(angle) * radius * 1.3, cy + std::sin(angle) * radius * 1.3);
        cairo_line_to(cairo, cx + std::cos(angle) * radius * 1.7, cy + std::sin(angle) * radius * 1.7);
        cairo_stroke(cairo);
    }
    // The inner circle is shifted up and left by 0.3 of the radius, which puts the bright spot off
    // centre and makes the disc look like a ball.
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, radius * 0.1, cx, cy, radius);
    cairo_pattern_add_color_stop_rgb(glow, 0, 1.0, 0.95, 0.55);
    cairo_pattern_add_color_stop_rgb(glow, 1, 1.0, 0.70, 0.10);
    cairo_set_source(cairo, glow);
    cairo_arc(cairo, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cairo);
    // The context holds its own reference to the pattern as its source, so this releases just the
    // one taken at creation.
    cairo_pattern_destroy(glow);
}

// A crescent: a pale disc with a second, shifted disc cut out of it.
void moon(cairo_t* cairo, double cx, double cy, double radius) {
    // The crescent is built in a group, a transparent layer of its own. Cutting directly on the
    // picture would also erase whatever lies beneath the second disc.
    cairo_push_group(cairo);
    cairo_pattern_t* light = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    cairo_pattern_add_color_stop_rgb(light, 0, 0.99, 0.97, 0.84);
    cairo_pattern_add_color_stop_rgb(light, 1, 0.86, 0.84, 0.66);
    cairo_set_source(cairo, light);
    cairo_arc(cairo, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cairo);
    cairo_pattern_destroy(light);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    // With a radius of 27 the cutting disc has a radius of 22.95 and sits 14.85 to the right and
    // 9.45 up, which leaves the crescent thick at its lower left.
    cairo_arc(cairo, cx + radius * 0.55, cy - radius * 0.35, radius * 0.85, 0, 2 * M_PI);
    cairo_fill(cairo);
    // Ending the group also restores the state saved when it began, so the CLEAR operator is gone
    // and the paint below draws normally.
    cairo_pop_group_to_source(cairo);
    cairo_paint(cairo);
    // Two small stars beside it.
    cairo_set_source_rgba(cairo, 1, 1, 0.9, 0.9);
    // Both stars lie more than one radius from the centre, outside the disc: at radius 27 the
    // first is 27 to the right and 13.5 down, with a radius of 2.7.
    for (auto [x, y, r] : {std::array<double, 3>{cx + radius * 1.0, cy + radius * 0.5, radius * 0.10},
                           std::array<double, 3>{cx + radius * 0.6, cy + radius * 1.0, radius * 0.07}}) {
        cairo_arc(cairo, x, y, r, 0, 2 * M_PI);
        cairo_fill(cairo);
    }
}

// A cloud whose base spans x … x + width at height y.
void cloud(cairo_t* cairo, double x, double y, double width, Cloud shade) {
    // The parts are laid out in tenths of the width, so the shape keeps its proportions. A width
    // of 72 gives a unit of 7.2.
    double unit = width / 10;
    cairo_new_path(cairo);
    cairo_arc(cairo, x + unit * 2.2, y - unit * 1.7, unit * 1.7, 0, 2 * M_PI);
    // Without a new sub-path cairo would join the end of one circle to the start of the next with
    // a straight line.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + unit * 4.6, y - unit * 3.0, unit * 2.6, 0, 2 * M_PI);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + unit * 7.4, y - unit * 2.1, unit * 2.0, 0, 2 * M_PI);
    cairo_new_sub_path(cairo);
    cairo_rectangle(cairo, x + unit * 2.2, y - unit * 2.1, unit * 5.2, unit * 2.1);
    std::array<double, 3> top{}, bottom{};
    switch (shade) {
    case Cloud::Light:
        top = {1.0, 1.0, 1.0}, bottom = {0.86, 0.89, 0.93};
        break;
    case Cloud::Grey:
        top = {0.88, 0.90, 0.93}, bottom = {0.66, 0.70, 0.76};
        break;
    // This branch serves Dark. None would land here too, but paintLook doesn't call cloud() for
    // it.
    default:
        top = {0.62, 0.65, 0.71}, bottom = {0.38, 0.41, 0.47};
        break;
    }
    // The gradient starts at the top of the highest circle, 3.0 + 2.6 = 5.6 units above the base,
    // so the shading covers the whole height of the cloud.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y - unit * 5.6, 0, y);
    cairo_pattern_add_color_stop_rgb(fill, 0, top[0], top[1], top[2]);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom[0], bottom[1], bottom[2]);
    cairo_set_source(cairo, fill);
    // The circles and the rectangle overlap and turn the same way, so the winding rule fills them
    // as one shape. The even-odd rule would leave holes where two of them meet.
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cairo);
    cairo_pattern_destroy(fill);
}

// The tip is at (x, y) and the round end 1.5 sizes below it, so a drop of size 8 is 12 units high.
void drop(cairo_t* cairo, double x, double y, double size) {
    cairo_move_to(cairo, x, y);
    cairo_curve_to(cairo, x - size * 0.6, y + size * 0.9, x - size * 0.5, y + size * 1.5, x, y + size * 1.5);
    cairo_curve_to(cairo, x + size * 0.5, y + size * 1.5, x + size * 0.6, y + size * 0.9, x, y);
    cairo_set_source_rgb(cairo, 0.22, 0.52, 0.90);
    cairo_fill(cairo);
}

void flake(cairo_t* cairo, double x, double y, double size) {
    cairo_set_source_rgb(cairo, 0.92, 0.96, 1.0);
    cairo_set_line_width(cairo, size * 0.22);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    for (int arm = 0; arm < 3; ++arm) {
        // Three lines through the centre, 60 degrees apart and starting upright, give six arms.
        // Unlike a drop, a flake is placed by its centre.
        double angle = arm * M_PI / 3 + M_PI / 2;
        cairo_move_to(cairo, x - std::cos(angle) * size, y - std::sin(angle) * size);
        cairo_line_to(cairo, x + std::cos(angle) * size, y + std::sin(angle) * size);
    }
    // The path is kept so that a thinner, darker line can run along the middle of the pale arms.
    cairo_stroke_preserve(cairo);
    cairo_set_source_rgba(cairo, 0.45, 0.60, 0.80, 0.6);
    cairo_set_line_width(cairo, size * 0.08);
    cairo_stroke(cairo);
}

// What falls from the cloud; with thunder it leaves the middle free for the bolt.
void fall(cairo_t* cairo, Fall kind, int amount, double top, bool thunder) {
    // An amount of zero skips the loop, so the divisions by amount below never see zero.
    for (int index = 0; index < amount; ++index) {
        double x;
        if (!thunder) {
            // Each drop takes the middle of an equal share of the span from 30 to 76. Four drops
            // land at 35.75, 47.25, 58.75 and 70.25.
            x = 30 + 46.0 * (index + 0.5) / amount;
        } else {
            // The left group takes the odd one out: three drops give two on the left, at 28 and
            // 36, and one on the right, at 72. The bolt, between 44 and 60, stays clear of both.
            int leftCount = (amount + 1) / 2;
            bool left = index < leftCount;
            int count = left ? leftCount : amount - leftCount;
            int position = left ? index : index - leftCount;
            x = (left ? 24.0 : 64.0) + 16.0 * (position + 0.5) / count;
        }
        // Every second drop hangs 8 units lower, so they don't form a straight row.
        double y = top + (index % 2) * 8;
        switch (kind) {
        case Fall::Drizzle:
            cairo_set_source_rgb(cairo, 0.30, 0.58, 0.92);
            // Cairo joins the two arcs with a line, but both circles end where they began and the
            // line encloses no area, so the fill shows two separate dots.
            cairo_arc(cairo, x, y + 4, 2.2, 0, 2 * M_PI);
            cairo_arc(cairo, x - 3, y + 12, 2.2, 0, 2 * M_PI);
            cairo_fill(cairo);
            break;
        case Fall::Rain:
            drop(cairo, x, y, 8);
            break;
        case Fall::Sleet:
            // Drops and flakes alternate, beginning with a drop: an amount of three gives drop,
            // flake, drop. The extra 6 for a flake makes up for its being placed by its centre.
            if (index % 2 == 0)
                drop(cairo, x, y, 7);
            else
                flake(cairo, x, y + 6, 5.5);
            break;
        case Fall::Snow:
            flake(cairo, x, y + 6, 6);
            break;
        case Fall::None:
            break;
        }
    }
}

// The shape is 30 units high and spans from x - 6 to x + 10, so x is not its exact middle.
void bolt(cairo_t* cairo, double x, double y) {
    cairo_move_to(cairo, x + 6, y);
    cairo_line_to(cairo, x - 6, y + 16);
    cairo_line_to(cairo, x + 1, y + 16);
    cairo_line_to(cairo, x - 4, y + 30);
    cairo_line_to(cairo, x + 10, y + 11);
    cairo_line_to(cairo, x + 3, y + 11);
    cairo_line_to(cairo, x + 9, y);
    cairo_close_path(cairo);
    cairo_set_source_rgb(cairo, 1.0, 0.84, 0.15);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 0.85, 0.55, 0.05);
    cairo_set_line_width(cairo, 1.2);
    cairo_stroke(cairo);
}

void fog(cairo_t* cairo) {
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cairo, 7);
    const double bands[][3] = {{18, 30, 70}, {30, 42, 88}, {42, 22, 74}, {54, 34, 82}, {66, 18, 62}};
    for (const auto& band : bands) {
        cairo_set_source_rgba(cairo, 0.78, 0.81, 0.86, 0.95);
        cairo_move_to(cairo, band[1], band[0] + 10);
        cairo_line_to(cairo, band[2], band[0] + 10);
        cairo_stroke(cairo);
    }
}

// The order of the parts matters, since later ones cover earlier ones: sky, cloud, bolt, what
// falls, then fog. Saving and restoring keeps the scale and the line settings from leaking to the
// caller.
void paintLook(cairo_t* cairo, const Look& look, bool night, double width, double height) {
    cairo_save(cairo);
    // The scale applies to line widths too, so the 50-point picture is the 100-point one at half
    // size, not a separate drawing.
    cairo_scale(cairo, width / 100, height / 100);
    bool fallsOrThunders = look.fall != Fall::None || look.thunder;
    // The cloud sits lower when nothing falls from it.
    double cloudBase = fallsOrThunders ? 62 : 74;
    // Night affects the sky alone. A look without a sun would come out the same by day and by
    // night.
    if (look.sky == Sky::Sun) {
        if (night)
            moon(cairo, 48, 50, 27);
        else
            sun(cairo, 50, 50, 22);
    } else if (look.sky == Sky::SunBehindCloud) {
        if (night)
            moon(cairo, 64, 27, 20);
        else
            sun(cairo, 64, 32, 15);
    }
    if (look.cloud != Cloud::None)
        cloud(cairo, 14, cloudBase, 72, look.cloud);
    // The bolt starts 4 units above the cloud's base and is drawn after the cloud, so the two look
    // joined.
    if (look.thunder)
        bolt(cairo, 50, cloudBase - 4);
    fall(cairo, look.fall, look.amount, cloudBase + 4, look.thunder);
    if (look.fog)
        fog(cairo);
    cairo_restore(cairo);
}

} // namespace

// The 28 looks in two sizes give 56 pictures and the seven night forms another 14, so the list
// holds 70.
std::vector<WeatherPicture> weatherPictures() {
    std::vector<WeatherPicture> pictures;
    auto add = [&pictures](const Look& look, bool night) {
        // The digit goes between symbol and size: the night form of SUN becomes "SUN2_m" and
        // "SUN2_s".
        std::string base = std::string(look.symbol) + (night ? "2" : "");
        for (auto [suffix, size] : {std::pair{"_m", 100.0}, std::pair{"_s", 50.0}})
            pictures.push_back({base + suffix, size, size, [look, night](cairo_t* cairo, double w, double h) {
                                    // The look and the night flag are captured by value, so the
                                    // painter stays valid after add() returns.
                                    paintLook(cairo, look, night, w, h);
                                }});
    };
    for (const Look& look : looks) {
        add(look, false);
        // The names are compared by their text, not by pointer. A night symbol that matches no
        // look would be passed over silently.
        for (const char* symbol : nightSymbols)
            if (std::string_view(symbol) == look.symbol)
                add(look, true);
    }
    return pictures;
}

} // namespace ui_images
