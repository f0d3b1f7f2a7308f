#include "platform/ui/Image.h"
#include "tests/e2e/ui-demo/DemoSession.h"
#include "tests/e2e/ui-demo/WindowDump.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using testing_support::ChildProcess;

namespace {

// What a place of the gallery should show.
struct Expectation {
    const char* what;
    int x, y;
    int red, green, blue;
};

bool near(std::array<int, 3> actual, const Expectation& expected, int tolerance = 40) {
    return std::abs(actual[0] - expected.red) <= tolerance &&
           std::abs(actual[1] - expected.green) <= tolerance &&
           std::abs(actual[2] - expected.blue) <= tolerance;
}

} // namespace

// The gallery runs in a real X window: xdotool's clicks and drags go through the X server
// and SDL into the views; the demo's own picture of its window and the X server's picture
// of the screen both show what they did.
TEST(UiDemoXvfbTest, ClicksAndDragsReachTheControlsThroughTheRealWindow) {
    ASSERT_TRUE(ChildProcess::inPath("xwd")) << "xwd is not installed (scripts/setup installs it)";
    testing_support::TemporaryDirectory folder;
    std::string shot = (folder.path() / "demo.png").string();
    std::string dump = (folder.path() / "screen.xwd").string();
    e2e::DemoSession demo({"--screenshot", shot});
    ASSERT_TRUE(demo.ok()) << demo.error();
    // A click beside the off switch's thumb turns it on.
    ASSERT_EQ(demo.click(90, 303), 0);
    // The slider's thumb dragged to the right end.
    ASSERT_EQ(demo.xdotool({"mousemove", "35", "365", "mousedown", "1", "mousemove", "120", "366",
                            "mousemove", "220", "366", "mousemove", "330", "365", "mouseup", "1"}),
              0);
    // The button paints the swatch green.
    ASSERT_EQ(demo.click(80, 238), 0);
    // The key comes after the clicks in the window's event stream: the picture shows them.
    ASSERT_EQ(demo.screenshotAndDump(shot, dump), "");
    EXPECT_EQ(demo.quit(), 0);

    auto picture = ui::Image::fromFile(shot);
    ASSERT_TRUE(picture) << picture.error().message();
    ASSERT_EQ((*picture)->pixelWidth(), 1024);
    e2e::WindowDump screen;
    ASSERT_TRUE(screen.read(testing_support::readFileBytes(dump)));
    ASSERT_EQ(screen.width, 1024);

    const Expectation places[] = {
        {"the swatch, green after the tap", 178, 238, 38, 178, 51},
        {"the switch's track left of its thumb, blue when on", 30, 296, 60, 130, 230},
        {"the slider's filled track, blue up to the thumb", 250, 365, 60, 125, 205},
        {"the gallery's background", 700, 700, 237, 240, 245},
        {"the swatch's neighbour, the background", 150, 238, 237, 240, 245},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        ui::Color drawn = (*picture)->pixel(place.x, place.y);
        std::array<int, 3> own = {int(std::lround(drawn.red * 255)), int(std::lround(drawn.green * 255)),
                                  int(std::lround(drawn.blue * 255))};
        EXPECT_TRUE(near(own, place)) << "demo picture: " << own[0] << ", " << own[1] << ", " << own[2];
        auto shown = screen.pixel(place.x, place.y);
        EXPECT_TRUE(near(shown, place)) << "screen: " << shown[0] << ", " << shown[1] << ", " << shown[2];
    }
}
