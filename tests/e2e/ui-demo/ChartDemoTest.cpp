#include "platform/ui/Image.h"
#include "tests/e2e/ui-demo/DemoSession.h"
#include "tests/e2e/ui-demo/WindowDump.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

using testing_support::ChildProcess;

namespace {

using Rgb = std::array<int, 3>;
using PixelSource = std::function<Rgb(int x, int y)>;

Rgb imagePixel(const ui::Image& image, int x, int y) {
    const ui::Color color = image.pixel(x, y);
    return {int(std::lround(color.red * 255)), int(std::lround(color.green * 255)),
            int(std::lround(color.blue * 255))};
}

std::string describe(const Rgb& pixel) {
    return std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " + std::to_string(pixel[2]);
}

// The chart page as the demo draws it: the GL view's transparent frame over the page's dark
// blue, its play button lit from above (so upright), its time label's glyphs, the title label.
void expectChartPage(const PixelSource& pixel) {
    const Rgb background = pixel(600, 720);
    EXPECT_NEAR(background[0], 26, 8) << describe(background);
    EXPECT_NEAR(background[1], 36, 8) << describe(background);
    EXPECT_NEAR(background[2], 56, 8) << describe(background);
    // Inside the GL view, where it draws nothing, the page shows through too.
    const Rgb behind = pixel(600, 650);
    EXPECT_NEAR(behind[2], 56, 8) << describe(behind);

    // The play button (48 x 48 pixels at 64, 616): lighter at its top than at its bottom.
    const Rgb top = pixel(74, 624), bottom = pixel(74, 656), middle = pixel(88, 640);
    EXPECT_GT(top[2], bottom[2] + 40) << describe(top) << " above " << describe(bottom);
    EXPECT_GT(middle[0], 200) << "the triangle: " << describe(middle);

    // "7:05A" in white glyphs from 44, 92; the title in white at 24, 24.
    int bright = 0;
    for (int y = 92; y < 118; ++y)
        for (int x = 44; x < 124; ++x)
            bright += pixel(x, y)[0] > 180 ? 1 : 0;
    EXPECT_GT(bright, 100);
    int title = 0;
    for (int y = 28; y < 56; ++y)
        for (int x = 24; x < 150; ++x)
            title += pixel(x, y)[0] > 180 ? 1 : 0;
    EXPECT_GT(title, 100);
}

} // namespace

TEST(ChartDemoTest, TheChartPageDrawsItsGlViewHeadless) {
    testing_support::TemporaryDirectory folder;
    const std::string shot = (folder.path() / "chart.png").string();
    ASSERT_EQ(
        ChildProcess::run({ORVELLE_UI_DEMO, "--page", "chart", "--screenshot", shot, "--quit-after", "2"},
                          {"ORVELLE_DISPLAY=headless", "LIBGL_ALWAYS_SOFTWARE=1"}),
        0);
    auto picture = ui::Image::fromFile(shot);
    ASSERT_TRUE(picture) << picture.error().message();
    ASSERT_EQ((*picture)->pixelWidth(), 1024);
    expectChartPage([&](int x, int y) { return imagePixel(**picture, x, y); });
}

TEST(ChartDemoTest, TheChartPageDrawsItsGlViewInARealWindow) {
    ASSERT_TRUE(ChildProcess::inPath("xwd")) << "xwd is not installed (scripts/setup installs it)";
    testing_support::TemporaryDirectory folder;
    const std::string shot = (folder.path() / "chart.png").string();
    const std::string dump = (folder.path() / "screen.xwd").string();
    e2e::DemoSession demo({"--page", "chart", "--screenshot", shot});
    ASSERT_TRUE(demo.ok()) << demo.error();
    // The render thread's first frame reaches the window a moment after the page: pictures are
    // taken until the play button's triangle shows (or enough have been taken to give up).
    foundation::Result<std::shared_ptr<ui::Image>> picture = foundation::Error("no screenshot taken");
    for (int attempt = 0; attempt < 50; ++attempt) {
        ASSERT_EQ(demo.screenshotAndDump(shot, dump), "");
        picture = ui::Image::fromFile(shot);
        ASSERT_TRUE(picture) << picture.error().message();
        if (imagePixel(**picture, 88, 640)[0] > 200)
            break;
    }
    EXPECT_EQ(demo.quit(), 0);

    {
        SCOPED_TRACE("the demo's picture");
        expectChartPage([&](int x, int y) { return imagePixel(**picture, x, y); });
    }
    e2e::WindowDump screen;
    ASSERT_TRUE(screen.read(testing_support::readFileBytes(dump)));
    ASSERT_EQ(screen.width, 1024);
    {
        SCOPED_TRACE("the X screen");
        expectChartPage([&](int x, int y) { return screen.pixel(x, y); });
    }
}
