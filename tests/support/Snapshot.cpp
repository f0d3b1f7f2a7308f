/*
 * Compares a rendered image with a stored PNG, or rewrites the PNG when the environment asks for
 * it. The checks run from cheap to costly: load, size, then pixel by pixel, and the result is the
 * text of the first check that fails.
 */
#include "tests/support/Snapshot.h"

#include "platform/ui/Image.h"
#include "tests/support/Fixtures.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace testing_support {

std::string compareWithSnapshot(const ui::Image& image, const std::string& name, int tolerance,
                                double allowedFraction) {
    auto path = fixturePath(name + ".png");
    const char* update = std::getenv("ORVELLE_UPDATE_SNAPSHOTS");
    // Only the exact value 1 updates; nothing is compared then, and an empty result means the file
    // was written.
    if (update && std::string(update) == "1") {
        auto written = image.writePng(path);
        return written ? "" : written.error().message();
    }
    auto expected = ui::Image::fromFile(path);
    if (!expected)
        return expected.error().message();
    if ((*expected)->pixelWidth() != image.pixelWidth() || (*expected)->pixelHeight() != image.pixelHeight())
        return fmt::format("size {}x{}, snapshot {}x{}", image.pixelWidth(), image.pixelHeight(),
                           (*expected)->pixelWidth(), (*expected)->pixelHeight());
    // Text may move by a fraction of a pixel between font library versions: a few pixels
    // past the tolerance are allowed.
    int differing = 0;
    std::string first;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            ui::Color a = image.pixel(x, y), b = (*expected)->pixel(x, y);
            // Colours are weighted by alpha before comparing, so fully transparent pixels match
            // whatever their colour. At full alpha, red 1.0 against 0.8 gives 255 - 204 = 51, past
            // a tolerance of 24.
            auto channel = [](double value, double alpha) { return std::lround(value * alpha * 255); };
            long differences[4] = {channel(a.red, a.alpha) - channel(b.red, b.alpha),
                                   channel(a.green, a.alpha) - channel(b.green, b.alpha),
                                   channel(a.blue, a.alpha) - channel(b.blue, b.alpha),
                                   std::lround((a.alpha - b.alpha) * 255)};
            for (long difference : differences) {
                if (std::labs(difference) > tolerance) {
                    if (first.empty())
                        first = fmt::format("pixel ({}, {}) differs by {}", x, y, difference);
                    ++differing;
                    // One channel is enough; leaving here counts each pixel once.
                    break;
                }
            }
        }
    }
    double fraction = double(differing) / (image.pixelWidth() * image.pixelHeight());
    // With 100x100 pixels and 0.01 allowed, 100 differing pixels pass and 101 fail.
    if (fraction > allowedFraction)
        return fmt::format("{} of {} pixels differ; first {}", differing,
                           image.pixelWidth() * image.pixelHeight(), first);
    return "";
}

} // namespace testing_support
