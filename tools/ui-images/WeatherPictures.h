#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace ui_images {

// One weather picture to write: its file name without the extension, its size in points and
// how to paint it.
struct WeatherPicture {
    std::string name;
    double width;
    double height;
    std::function<void(cairo_t*, double width, double height)> paint;
};

// The pictures of the forecast service's weather symbols: "<SYMBOL>_m" (the main screen's
// block and the weather now, 100 points) and "<SYMBOL>_s" (the parts of the day, 50 points)
// for every symbol, and the night variants "<SYMBOL>2_m" and "<SYMBOL>2_s" (a moon in place
// of the sun) for the seven symbols that show the sun.
std::vector<WeatherPicture> weatherPictures();

} // namespace ui_images
