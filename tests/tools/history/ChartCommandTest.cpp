/*
 * Tests the chart command by running it in the process and looking at the exit status and the PNG
 * it writes. One test first records a night from generated motion samples through the night
 * command, then draws it with several options and checks the size and one row of pixels. The other
 * feeds it unusual folders and bad options. Both skip when the command reports that GL is the
 * trouble, since drawing depends on it.
 */
#include "tools/history/ChartCommand.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/tools/night/NightCommandRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string err;
};

Outcome chart(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = orvelle::runChartCommand(arguments, out, err);
    return {status, err.str()};
}

class ChartCommandTest : public ::testing::Test {
protected:
    // The --scale option changes the main screen, which outlives the test. Resetting it here also
    // covers tests that fail or skip halfway.
    ~ChartCommandTest() override { ui::Screen::main().setScale(1); }

    // A night recorded by orvelle-night record: 40 minutes lying still at 100 Hz, turning over
    // for half a minute every ten.
    std::filesystem::path recordedNight() {
        const std::filesystem::path motion = folder.path() / "motion.csv";
        std::ofstream file(motion);
        file << "t,x,y,z\n";
        // At 100 samples a second a minute has 6000 of them, so 40 minutes make 240000.
        for (int index = 0; index < 40 * 6000; ++index) {
            const double t = index / 100.0;
            // The remainder restarts every 600 seconds, so the movement falls at 300 to 330
            // seconds of each ten minutes: four times, starting near 300, 900, 1500 and 2100
            // seconds.
            if (std::fmod(t, 600) > 300 && std::fmod(t, 600) < 330)
                file << t << ',' << 0.5 * std::sin(t * 8) << ',' << 0.3 * std::cos(t * 5) << ",-1\n";
            else
                file << t << ",0,0,-1\n";
        }
        // Flushes the last samples to disk before the recorder opens the file.
        file.close();
        night_testing::Outcome recorded =
            night_testing::run({"record", "--home", (folder.path() / "home").string(), "--motion",
                                motion.string(), "--start", "2024-05-06 23:00:00", "--set", "AlarmMode=0"});
        EXPECT_EQ(recorded.status, 0) << recorded.err;
        return (*recorded.json.dictionary())["folder"].stringValue();
    }

    testing_support::TemporaryDirectory folder;
};

TEST_F(ChartCommandTest, DrawsARecordedNightAtEitherScale) {
    const std::filesystem::path night = recordedNight();
    struct Case {
        std::vector<std::string> options;
        int width, height;
    };
    // The size follows the scale alone: 748 by 383 doubles to 1496 by 766 at scale 2, while mode,
    // zoom and position leave it unchanged.
    const Case cases[] = {
        {{"--mode", "0"}, 748, 383},
        {{"--mode", "2", "--scale", "2"}, 1496, 766},
        {{"--mode", "3", "--zoom", "0.5", "--position", "600"}, 748, 383},
    };
    for (const Case& test : cases) {
        const std::filesystem::path png = folder.path() / "chart.png";
        std::vector<std::string> arguments = {night.string(), "--out", png.string()};
        arguments.insert(arguments.end(), test.options.begin(), test.options.end());
        SCOPED_TRACE(test.options[1]);
        Outcome outcome = chart(arguments);
        // Status 1 also stands for ordinary failures, so the message must mention GL before the
        // test is skipped.
        if (outcome.status == 1 && outcome.err.find("GL") != std::string::npos)
            GTEST_SKIP() << outcome.err;
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        auto image = ui::Image::fromFile(png);
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ((*image)->pixelWidth(), test.width);
        EXPECT_EQ((*image)->pixelHeight(), test.height);
        // The slider's track is drawn near the bottom, whatever the mode.
        bool drawn = false;
        // Scans one row at nine tenths of the height, row 344 of 383 or 689 of 766, and stops at
        // the first pixel more than half opaque.
        for (int x = 0; x < test.width && !drawn; ++x)
            drawn = (*image)->pixel(x, test.height * 9 / 10).alpha > 0.5;
        EXPECT_TRUE(drawn);
    }
}

TEST_F(ChartCommandTest, AnyFolderDrawsAndOtherInputIsRefused) {
    const std::string png = (folder.path() / "out.png").string();
    std::filesystem::create_directories(folder.path() / "empty");
    std::ofstream(folder.path() / "file") << "x";
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Status 0 shows that an empty folder still gives a chart, 1 means the path is no usable
    // folder, and 2 means the command line itself was refused.
    const Case cases[] = {
        {{(folder.path() / "empty").string(), "--out", png}, 0},
        {{(folder.path() / "file").string(), "--out", png}, 1},
        {{(folder.path() / "missing").string(), "--out", png}, 1},
        {{(folder.path() / "empty").string()}, 2},
        {{(folder.path() / "empty").string(), "--out", png, "--mode", "4"}, 2},
        {{(folder.path() / "empty").string(), "--out", png, "--scale", "3"}, 2},
        {{(folder.path() / "empty").string(), "--out", png, "--zoom", "0"}, 2},
        {{(folder.path() / "empty").string(), "--out", png, "--position", "nan"}, 2},
        {{(folder.path() / "empty").string(), "--out"}, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments.back());
        Outcome outcome = chart(test.arguments);
        if (outcome.status == 1 && outcome.err.find("GL") != std::string::npos)
            GTEST_SKIP() << outcome.err;
        EXPECT_EQ(outcome.status, test.status) << outcome.err;
    }
}

} // namespace
