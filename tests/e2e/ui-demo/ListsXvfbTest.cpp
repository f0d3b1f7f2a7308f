#include "platform/ui/Image.h"
#include "tests/e2e/ui-demo/DemoSession.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>

// The lists page of the demo in a real X window: xdotool's clicks, drags and typing go
// through the X server and SDL into the table, the picker, the text field, the alert, the
// action sheet, the popover and the navigation stack. The page prints what each did, and its
// picture shows the end state.
TEST(ListsXvfbTest, TheListsAndChoicesWorkInTheRealWindow) {
    testing_support::TemporaryDirectory folder;
    std::string shot = (folder.path() / "lists.png").string();
    e2e::DemoSession demo({"--page", "lists", "--screenshot", shot});
    ASSERT_TRUE(demo.ok()) << demo.error();
    auto next = [&] { return demo.nextLine(); };
    auto click = [&](int x, int y) { return demo.click(x, y); };
    auto xdotool = [&](std::vector<std::string> arguments) { return demo.xdotool(std::move(arguments)); };

    // The window: the navigation bar (44 points), the table at the left (two sections of
    // 56-point rows under 22-point headers), the picker and the buttons at the right.
    ASSERT_EQ(click(200, 150), 0); // "Bells", the second alarm sound
    EXPECT_EQ(next(), "selected 0.1");
    // A swipe across "Sea waves 3" offers its delete button, which deletes it.
    ASSERT_EQ(xdotool({"mousemove", "400", "396", "mousedown", "1", "mousemove", "350", "396", "mousemove",
                       "300", "396", "mousemove", "200", "396", "mouseup", "1"}),
              0);
    EXPECT_EQ(next(), "swiped 1.2");
    ASSERT_EQ(click(396, 396), 0);
    EXPECT_EQ(next(), "deleted 1.2 Sea waves 3");
    // The minutes' wheel turned by a drag (by how much depends on the drag's speed), then by a
    // tap on the row two above the band.
    ASSERT_EQ(xdotool({"mousemove", "700", "240", "mousedown", "1", "mousemove", "700", "220", "mousemove",
                       "700", "200", "mousemove", "700", "180", "mouseup", "1"}),
              0);
    std::string picked = next();
    ASSERT_EQ(picked.rfind("picked 7:", 0), 0u) << picked;
    int minute = std::stoi(picked.substr(9));
    EXPECT_GT(minute, 30);
    ASSERT_EQ(click(700, 84), 0);
    EXPECT_EQ(next(), "picked 7:" + std::to_string(minute - 2));
    // The alert's "Stop" (button 1, right of "Snooze"), the sheet's "Keep them" (button 1);
    // each panel has faded out before the next click, which would otherwise land on it.
    ASSERT_EQ(click(580, 363), 0);
    ASSERT_EQ(click(577, 411), 0);
    EXPECT_EQ(next(), "alert 1");
    EXPECT_EQ(next(), "alert closed");
    ASSERT_EQ(click(580, 419), 0);
    ASSERT_EQ(click(512, 447), 0);
    EXPECT_EQ(next(), "sheet 1");
    EXPECT_EQ(next(), "sheet closed");
    // The popover under its button: a unit chosen in it, then a click outside closes it.
    ASSERT_EQ(click(580, 475), 0);
    ASSERT_EQ(click(470, 652), 0);
    EXPECT_EQ(next(), "unit 2");
    ASSERT_EQ(click(900, 700), 0);
    EXPECT_EQ(next(), "popover closed");
    // A screen pushed and popped with the bar's back button.
    ASSERT_EQ(click(580, 531), 0);
    EXPECT_EQ(next(), "appeared Details");
    ASSERT_EQ(click(40, 22), 0);
    EXPECT_EQ(next(), "appeared Lists");
    // Text typed into the field, UTF-8 included, until Return.
    ASSERT_EQ(click(640, 599), 0);
    ASSERT_EQ(xdotool({"type", "--delay", "30", "Ana \xc3\xa9"}), 0);
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    EXPECT_EQ(next(), "name Ana \xc3\xa9");
    // The bar's Edit button puts the table into editing mode.
    ASSERT_EQ(click(993, 20), 0);
    EXPECT_EQ(next(), "editing");
    ASSERT_EQ(xdotool({"key", "s"}), 0);
    EXPECT_EQ(next(), "screenshot " + shot);
    EXPECT_EQ(demo.quit(), 0);

    auto picture = ui::Image::fromFile(shot);
    ASSERT_TRUE(picture) << picture.error().message();
    struct Place {
        const char* what;
        int x, y;
        int red, green, blue;
    };
    for (const auto& place : {
             Place{"the navigation bar", 300, 30, 110, 133, 161},
             Place{"the checkmark of the chosen alarm sound", 423, 155, 51, 79, 133},
             Place{"the picker's band over the hours", 525, 160, 221, 224, 244},
             Place{"the page's background", 900, 700, 237, 242, 247},
         }) {
        SCOPED_TRACE(place.what);
        ui::Color drawn = (*picture)->pixel(place.x, place.y);
        int red = int(std::lround(drawn.red * 255)), green = int(std::lround(drawn.green * 255)),
            blue = int(std::lround(drawn.blue * 255));
        EXPECT_LE(std::abs(red - place.red) + std::abs(green - place.green) + std::abs(blue - place.blue), 60)
            << red << ", " << green << ", " << blue;
    }
}
