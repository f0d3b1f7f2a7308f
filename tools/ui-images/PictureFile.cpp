/*
 * Paints pictures with cairo and saves them as PNG or JPEG files, one per scale. A generator's
 * main enters through generate, which settles the output folder, wraps it in a writer and hands
 * that to the generator's draw function. Each writer call ends in write, which runs the painter
 * once per scale on a fresh image. Failures are printed where they occur and travel back as false
 * or an exit status. The shape helpers work on the cairo context alone and keep nothing between
 * calls.
 */
#include "tools/ui-images/PictureFile.h"

#include "platform/ui/Image.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace picture_file {

void paintVerticalGradient(cairo_t* cairo, double height, Rgb top, Rgb bottom) {
    setVerticalGradient(cairo, height, top, bottom);
    cairo_paint(cairo);
}

// Four quarter circles run clockwise from the top right, and cairo joins each to the next with a
// straight side. The radius should not exceed half the shorter side, or the corners overlap.
void roundedRectangle(cairo_t* cairo, double x, double y, double width, double height, double radius) {
    // Keeps the first arc from being joined by a line to a point left in the current path.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cairo, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cairo, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

void setVerticalGradient(cairo_t* cairo, double height, Rgb top, Rgb bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cairo, gradient);
    // The context holds its own reference to the pattern, so this drops only ours.
    cairo_pattern_destroy(gradient);
}

void scatterStars(cairo_t* cairo, unsigned seed, int count, double width, double height, double fraction,
                  Rgb color, Spread size, Spread alpha) {
    // Yields 0 to 1 inclusive from bits 8 to 23 of the seed. The seed is this call's own copy, and
    // its unsigned overflow wraps by definition.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xffff) / 65535.0;
    };
    for (int i = 0; i < count; ++i) {
        // The draws run in a fixed order, x, y, radius, then alpha; changing it changes every
        // star.
        double x = next() * width, y = next() * height * fraction, radius = size.from + next() * size.span;
        setColor(cairo, color, alpha.from + next() * alpha.span);
        cairo_arc(cairo, x, y, radius, 0, 2 * M_PI);
        cairo_fill(cairo);
    }
}

bool write(const std::filesystem::path& folder, std::string_view name, std::string_view type, double width,
           double height, const Painter& paint, std::initializer_list<int> scales, std::string_view program) {
    for (int scale : scales) {
        auto image =
            ui::Image::blank(static_cast<int>(width * scale), static_cast<int>(height * scale), scale);
        cairo_t* cairo = cairo_create(image->cairoSurface());
        // Painters keep to points: 540 × 620 at scale 2 fills 1080 × 1240 pixels.
        cairo_scale(cairo, scale, scale);
        paint(cairo, width, height);
        cairo_destroy(cairo);
        cairo_surface_mark_dirty(image->cairoSurface());
        std::string file = std::string(name) + (scale == 2 ? "@2x." : ".") + std::string(type);
        // A name may hold a folder of the bundle ("KRAdvertService.bundle/close_norm").
        std::error_code error;
        std::filesystem::create_directories((folder / file).parent_path(), error);
        auto written = type == "jpg" ? image->writeJpeg(folder / file, 0.9) : image->writePng(folder / file);
        if (!written) {
            std::fprintf(stderr, "%.*s: %s\n", int(program.size()), program.data(),
                         written.error().message().c_str());
            return false;
        }
    }
    return true;
}

int outputFolder(int argc, char** argv, std::string_view program, std::filesystem::path& folder) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %.*s OUTPUT_FOLDER\n", int(program.size()), program.data());
        return 2;
    }
    folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // An existing folder sets no error, though create_directories then returns false, so the error
    // is what counts.
    if (error) {
        std::fprintf(stderr, "%.*s: create %s: %s\n", int(program.size()), program.data(), folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    return 0;
}

int generate(int argc, char** argv, std::string_view program,
             const std::function<bool(const Writer&)>& draw) {
    std::filesystem::path folder;
    if (int status = outputFolder(argc, argv, program, folder))
        return status;
    // Captures by reference, so the writer must not outlive this call.
    Writer writer = [&](std::string_view name, std::string_view type, double width, double height,
                        const Painter& paint) {
        return write(folder, name, type, width, height, paint, {1, 2}, program);
    };
    return draw(writer) ? 0 : 1;
}

} // namespace picture_file
