#include "platform/ui/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using testing_support::ChildProcess;

namespace {

// An X window dump ("xwd -root"): a header of 25 big-endian 32-bit fields, the window name,
// the colour map, then the pixels.
struct WindowDump {
    int width = 0, height = 0, bytesPerLine = 0, bitsPerPixel = 0;
    bool littleEndian = true;
    std::vector<std::uint8_t> bytes;
    std::size_t pixelsAt = 0;

    bool read(const std::vector<std::uint8_t>& file) {
        if (file.size() < 100)
            return false;
        auto field = [&](int index) {
            std::size_t at = std::size_t(index) * 4;
            return (std::uint32_t(file[at]) << 24) | (std::uint32_t(file[at + 1]) << 16) |
                   (std::uint32_t(file[at + 2]) << 8) | std::uint32_t(file[at + 3]);
        };
        std::uint32_t headerSize = field(0), colours = field(19);
        width = int(field(4));
        height = int(field(5));
        littleEndian = field(7) == 0;
        bitsPerPixel = int(field(11));
        bytesPerLine = int(field(12));
        pixelsAt = headerSize + std::size_t(colours) * 12;
        bytes = file;
        return bitsPerPixel == 32 &&
               pixelsAt + std::size_t(bytesPerLine) * std::size_t(height) <= file.size();
    }

    // Red, green and blue, 0-255.
    std::array<int, 3> pixel(int x, int y) const {
        const std::uint8_t* at = bytes.data() + pixelsAt + std::size_t(y) * bytesPerLine + std::size_t(x) * 4;
        std::uint32_t value = littleEndian
                                  ? (at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t(at[3]) << 24))
                                  : ((std::uint32_t(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3]);
        return {int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff)};
    }
};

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
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
        ASSERT_TRUE(ChildProcess::inPath(tool)) << tool << " is not installed (scripts/setup installs it)";
    testing_support::TemporaryDirectory folder;
    std::string error;
    auto server = testing_support::XvfbServer::start(1024, 768, error);
    ASSERT_TRUE(server) << error;
    std::vector<std::string> environment = {
        "DISPLAY=" + server->display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
        "ORVELLE_DISPLAY=sdl",          "ORVELLE_SCALE=1",     "ORVELLE_WINDOW_SIZE=1024x768"};
    std::string shot = (folder.path() / "demo.png").string();
    std::string dump = (folder.path() / "screen.xwd").string();
    auto demo = ChildProcess::start({ORVELLE_UI_DEMO, "--screenshot", shot}, environment);
    ASSERT_TRUE(demo);
    ASSERT_EQ(demo->readLine(120), "ready");
    auto xdotool = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return ChildProcess::run(arguments, environment);
    };
    // The window is on screen (on a screen of its size, without a window manager, at 0, 0).
    auto search = ChildProcess::start(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", "Orvelle UI demo"}, environment);
    ASSERT_TRUE(search);
    auto windowId = search->readLine(120);
    ASSERT_TRUE(windowId);
    ASSERT_EQ(search->wait(), 0);
    // SDL drops key presses that come before it has taken the window's focus in, and a click
    // that comes within moments of it: the window is given the focus, and a key is pressed
    // until the demo answers it, which shows that the window has settled.
    ASSERT_EQ(xdotool({"windowfocus", "--sync", *windowId}), 0);
    std::optional<std::string> answer;
    for (int attempt = 0; attempt < 30 && !answer; ++attempt) {
        ASSERT_EQ(xdotool({"mousemove", "700", "700", "key", "p"}), 0);
        answer = demo->readLine(2);
    }
    ASSERT_EQ(answer, "key P");
    // A click beside the off switch's thumb turns it on.
    ASSERT_EQ(xdotool({"mousemove", "90", "303", "click", "1"}), 0);
    // The slider's thumb dragged to the right end.
    ASSERT_EQ(xdotool({"mousemove", "35", "365", "mousedown", "1", "mousemove", "120", "366", "mousemove",
                       "220", "366", "mousemove", "330", "365", "mouseup", "1"}),
              0);
    // The button paints the swatch green.
    ASSERT_EQ(xdotool({"mousemove", "80", "238", "click", "1"}), 0);
    // The key comes after the clicks in the window's event stream: the picture shows them.
    ASSERT_EQ(xdotool({"key", "s"}), 0);
    // Answers to presses of the key above that came late are passed over.
    auto line = demo->readLine(120);
    while (line == "key P")
        line = demo->readLine(120);
    ASSERT_EQ(line, "screenshot " + shot);
    ASSERT_EQ(ChildProcess::run({"xwd", "-root", "-silent", "-display", server->display(), "-out", dump},
                                environment),
              0);
    ASSERT_EQ(xdotool({"key", "q"}), 0);
    EXPECT_EQ(demo->wait(), 0);

    auto picture = ui::Image::fromFile(shot);
    ASSERT_TRUE(picture) << picture.error().message();
    ASSERT_EQ((*picture)->pixelWidth(), 1024);
    WindowDump screen;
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
