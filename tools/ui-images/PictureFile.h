#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>

// Writing the bundle's pictures at build time, and the shapes the picture generators share.
namespace picture_file {

// A colour of the generators' palettes, each part from 0 to 1.
struct Rgb {
    double r, g, b;
};

// Makes color, at alpha, the source of what is drawn next.
inline void setColor(cairo_t* cairo, Rgb color, double alpha = 1) {
    cairo_set_source_rgba(cairo, color.r, color.g, color.b, alpha);
}

// Paints the whole surface with a gradient from top (at y 0) to bottom (at y height).
void paintVerticalGradient(cairo_t* cairo, double height, Rgb top, Rgb bottom);

// A rectangle with corners of radius as the current path's new sub-path.
void roundedRectangle(cairo_t* cairo, double x, double y, double width, double height, double radius);

// Makes a gradient from top (at y 0) to bottom (at height) the source of what is drawn next.
void setVerticalGradient(cairo_t* cairo, double height, Rgb top, Rgb bottom);

// Scatters count small dots of color over the top fraction of width × height: the same every build (a
// linear congruential sequence from seed), each of a radius size.from + up to size.span and an alpha
// alpha.from + up to alpha.span.
struct Spread {
    double from, span;
};
void scatterStars(cairo_t* cairo, unsigned seed, int count, double width, double height, double fraction,
                  Rgb color, Spread size, Spread alpha);

// Draws into a picture of width × height points.
using Painter = std::function<void(cairo_t*, double width, double height)>;

// Draws paint at each scale into folder as "<name>.<type>" (scale 1) and "<name>@2x.<type>"
// (scale 2), making the folders a name holds; type is "png" or "jpg". On failure tells why on the standard
// error stream, after program, and answers false.
bool write(const std::filesystem::path& folder, std::string_view name, std::string_view type, double width,
           double height, const Painter& paint, std::initializer_list<int> scales, std::string_view program);

// The output folder named by a generator's only argument, made when missing: 0 and folder
// set, or the exit status to end with (2 for a wrong use, 1 for a folder it could not make).
int outputFolder(int argc, char** argv, std::string_view program, std::filesystem::path& folder);

// Writes the picture name of type into a generator's output folder at scale 1 and 2 (see write).
using Writer = std::function<bool(std::string_view name, std::string_view type, double width, double height,
                                  const Painter& paint)>;

// The whole run of a generator that writes at scale 1 and 2: takes its output folder (see outputFolder),
// then calls draw with a writer into it; answers the exit status (1 once draw answers false).
int generate(int argc, char** argv, std::string_view program, const std::function<bool(const Writer&)>& draw);

} // namespace picture_file
