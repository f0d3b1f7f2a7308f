// Draws the graph's texture atlas: "texture_HD.png" (512 x 512, RGBA) and its sprite map
// "texture_HD.png.xml" (root "TextureMap", one child per sprite with "name", "x", "y", "w",
// "h" in pixels from the top left). The glyphs of the time labels are white, all of one
// height, their widths proportional; the other sprites are the graph's line, the stripes of
// inactive time, the slider handle, the timeline and the play and stop buttons.
//
// The GL toolkit puts the picture's first row at texel row 0 and draws a sprite's texel row
// r.y at its lower edge, so every sprite is stored upside down inside its rectangle: on screen
// it then stands upright.
//
//   orvelle-make-atlas OUTPUT_FOLDER

#include "platform/foundation/Error.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextEngine.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int atlasSize = 512;
constexpr int gap = 2; // transparent texels between sprites, against filtering bleed

using Painter = std::function<void(cairo_t*, double width, double height)>;

struct Sprite {
    std::string name;
    int width;
    int height;
    Painter paint;
    int x = 0;
    int y = 0;
};

void roundButton(cairo_t* cairo, double width, double height) {
    cairo_arc(cairo, width / 2, height / 2, width / 2 - 1, 0, 2 * M_PI);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 0.45, 0.62, 0.82, 0.95);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0.16, 0.30, 0.50, 0.95);
    cairo_set_source(cairo, gradient);
    cairo_pattern_destroy(gradient);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.9);
    cairo_set_line_width(cairo, 2);
    cairo_stroke(cairo);
}

const ui::Font glyphFont = ui::Font::boldSystemFont(24);

std::vector<Sprite> sprites() {
    std::vector<Sprite> list;
    // Glyphs: one height for all, each as wide as its character.
    const std::vector<std::pair<std::string, std::string>> glyphs = {
        {"font_0", "0"}, {"font_1", "1"}, {"font_2", "2"},     {"font_3", "3"},    {"font_4", "4"},
        {"font_5", "5"}, {"font_6", "6"}, {"font_7", "7"},     {"font_8", "8"},    {"font_9", "9"},
        {"font_A", "A"}, {"font_P", "P"}, {"font_colon", ":"}, {"font_plus", "+"},
    };
    ui::TextStyle style;
    style.font = glyphFont;
    style.color = ui::Color::rgba(1, 1, 1, 1);
    style.alignment = ui::TextAlignment::Center;
    const int height = static_cast<int>(std::ceil(ui::TextEngine::measure("0AP", style, 0).height));
    for (const auto& [name, text] : glyphs) {
        const int width = static_cast<int>(std::ceil(ui::TextEngine::measure(text, style, 0).width)) + 2;
        list.push_back({name, width, height, [text = text, style](cairo_t* cairo, double w, double h) {
                            ui::TextEngine::draw(cairo, text, style, ui::Rect{0, 0, w, h});
                        }});
    }
    list.push_back({"gr_line", 4, 4, [](cairo_t* cairo, double, double) {
                        cairo_set_source_rgba(cairo, 1, 1, 1, 1);
                        cairo_paint(cairo);
                    }});
    list.push_back({"noactive", 16, 16, [](cairo_t* cairo, double w, double h) {
                        cairo_set_source_rgba(cairo, 1, 1, 1, 0.35);
                        cairo_set_line_width(cairo, 3);
                        for (double offset = -h; offset < w + h; offset += 8) {
                            cairo_move_to(cairo, offset, h);
                            cairo_line_to(cairo, offset + h, 0);
                        }
                        cairo_stroke(cairo);
                    }});
    list.push_back(
        {"slider", 22, 44, [](cairo_t* cairo, double w, double h) {
             ui::GraphicsContext context(cairo);
             context.fillRoundedRect({0, 0, w, h}, w / 2, ui::Color::rgba(0.2, 0.25, 0.3, 0.85));
             context.fillRoundedRect({1, 1, w - 2, h - 2}, (w - 2) / 2, ui::Color::rgba(0.9, 0.91, 0.93));
             // Grip lines in the upper part: the handle has a top and a bottom.
             for (double y = h * 0.25; y < h * 0.45; y += 4)
                 context.drawLine({w * 0.3, y}, {w * 0.7, y}, ui::Color::rgba(0.2, 0.25, 0.3, 0.8));
         }});
    list.push_back({"timeline", 2, 64, [](cairo_t* cairo, double, double) {
                        cairo_set_source_rgba(cairo, 1, 1, 1, 0.9);
                        cairo_paint(cairo);
                    }});
    list.push_back({"btn_play", 48, 48, [](cairo_t* cairo, double w, double h) {
                        roundButton(cairo, w, h);
                        cairo_move_to(cairo, w * 0.38, h * 0.28);
                        cairo_line_to(cairo, w * 0.74, h * 0.5);
                        cairo_line_to(cairo, w * 0.38, h * 0.72);
                        cairo_close_path(cairo);
                        cairo_set_source_rgba(cairo, 1, 1, 1, 1);
                        cairo_fill(cairo);
                    }});
    list.push_back({"btn_stop", 48, 48, [](cairo_t* cairo, double w, double h) {
                        roundButton(cairo, w, h);
                        cairo_rectangle(cairo, w * 0.33, h * 0.33, w * 0.34, h * 0.34);
                        cairo_set_source_rgba(cairo, 1, 1, 1, 1);
                        cairo_fill(cairo);
                    }});
    return list;
}

// Places the sprites in rows from the top left; false when they do not fit.
bool place(std::vector<Sprite>& list) {
    int x = gap, y = gap, rowHeight = 0;
    for (Sprite& sprite : list) {
        if (x + sprite.width + gap > atlasSize) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (y + sprite.height + gap > atlasSize)
            return false;
        sprite.x = x;
        sprite.y = y;
        x += sprite.width + gap;
        rowHeight = std::max(rowHeight, sprite.height);
    }
    return true;
}

// Draws each sprite on its own and copies it upside down into its rectangle.
std::shared_ptr<ui::Image> draw(const std::vector<Sprite>& list) {
    auto atlas = ui::Image::blank(atlasSize, atlasSize);
    cairo_t* cairo = cairo_create(atlas->cairoSurface());
    for (const Sprite& sprite : list) {
        auto picture = ui::Image::blank(sprite.width, sprite.height);
        cairo_t* painter = cairo_create(picture->cairoSurface());
        sprite.paint(painter, sprite.width, sprite.height);
        cairo_destroy(painter);
        cairo_surface_flush(picture->cairoSurface());

        cairo_save(cairo);
        cairo_rectangle(cairo, sprite.x, sprite.y, sprite.width, sprite.height);
        cairo_clip(cairo);
        cairo_translate(cairo, sprite.x, sprite.y + sprite.height);
        cairo_scale(cairo, 1, -1);
        cairo_set_source_surface(cairo, picture->cairoSurface(), 0, 0);
        cairo_paint(cairo);
        cairo_restore(cairo);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(atlas->cairoSurface());
    return atlas;
}

std::string map(const std::vector<Sprite>& list) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureMap>\n";
    for (const Sprite& sprite : list)
        xml += "  <sprite name=\"" + sprite.name + "\" x=\"" + std::to_string(sprite.x) + "\" y=\"" +
               std::to_string(sprite.y) + "\" w=\"" + std::to_string(sprite.width) + "\" h=\"" +
               std::to_string(sprite.height) + "\"/>\n";
    return xml + "</TextureMap>\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvelle-make-atlas OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<Sprite> list = sprites();
    if (!place(list)) {
        std::fprintf(stderr, "orvelle-make-atlas: the sprites do not fit into %d x %d\n", atlasSize,
                     atlasSize);
        return 1;
    }
    auto written = draw(list)->writePng(folder / "texture_HD.png");
    if (!written) {
        std::fprintf(stderr, "orvelle-make-atlas: %s\n", written.error().message().c_str());
        return 1;
    }
    std::ofstream out(folder / "texture_HD.png.xml", std::ios::binary | std::ios::trunc);
    out << map(list);
    if (!out.flush()) {
        std::fprintf(stderr, "orvelle-make-atlas: cannot write %s\n",
                     (folder / "texture_HD.png.xml").c_str());
        return 1;
    }
    return 0;
}
