/*
 * Exercises the accelerometer backends directly, without a run loop or threads: the test passes
 * the current time to deliverDue and looks at what was emitted and at the time returned for the
 * next call. The replay tests feed CSV text through a file, and the IIO tests build a device tree
 * of small text files that stands for the one Linux exposes. In both, begin sets the start time
 * before the first deliverDue. The last test covers the choice of a backend by name.
 */
#include "platform/sensors/Accelerometer.h"
#include "platform/foundation/Log.h"
#include "platform/sensors/IioAccelerometer.h"
#include "platform/sensors/ReplayAccelerometer.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using sensors::AccelerometerData;
using sensors::IioAccelerometer;
using sensors::ReplayAccelerometer;
using testing_support::TemporaryDirectory;

namespace {

// Creates the parent folders too, so writing a channel file is enough to bring its device folder
// into being. An existing file is replaced, which lets a test change a raw value between two
// readings. The stream is a temporary and closes at the end of its statement, so the text is on
// disk when this returns.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Collects what a backend delivers; a reading without data is kept as nullopt.
struct Deliveries {
    std::vector<std::optional<AccelerometerData>> updates;
    // The returned function holds a pointer to this object, so the object must stay in place for
    // as long as a backend may call it. The reading is copied out of the pointer during the call.
    sensors::Accelerometer::Emit emit() {
        return [this](const AccelerometerData* data) {
            updates.push_back(data ? std::optional(*data) : std::nullopt);
        };
    }
};

} // namespace

TEST(ReplayAccelerometer, DeliversEachReadingAtItsOwnTimeAfterTheStart) {
    TemporaryDirectory folder;
    // The text mixes the forms the parser has to accept: a header line, spaces around a number, a
    // CRLF ending, a blank line, two readings at the same time and an exponent.
    writeFile(folder.path() / "night.csv",
              "t,x,y,z\n0,0.1,0.2,-1\n0.01, 0.5 ,0,-0.98\r\n\n0.01,1,1,1\n2.5,-3e-2,0,1\n");
    auto replay = ReplayAccelerometer::open(folder.path() / "night.csv");
    ASSERT_TRUE(replay) << replay.error().message();
    EXPECT_EQ((*replay)->sampleCount(), 4u);
    EXPECT_DOUBLE_EQ((*replay)->duration(), 2.5);

    Deliveries got;
    auto emit = got.emit();
    // Times in the file count from this start, so the reading at 0.01 is due at 100.01 and the one
    // at 2.5 at 102.5.
    ASSERT_TRUE((*replay)->begin(100, 0.01));
    // Before the start nothing is due, and the result is the time of the first reading.
    EXPECT_EQ((*replay)->deliverDue(99.5, emit), std::optional(100.0));
    EXPECT_TRUE(got.updates.empty());
    // Delivers the reading due at 100 although the call comes 0.005 late; its timestamp stays 100,
    // not the time of the call.
    EXPECT_EQ((*replay)->deliverDue(100.005, emit), std::optional(100.01));
    // A reading due exactly now is delivered. Both readings at 0.01 go out in this one call, so
    // the next time is already 102.5.
    EXPECT_EQ((*replay)->deliverDue(100.01, emit), std::optional(102.5));
    // With the last reading delivered there is no next time, which tells the caller to stop
    // asking.
    EXPECT_EQ((*replay)->deliverDue(200, emit), std::nullopt);
    std::vector<std::optional<AccelerometerData>> expected = {
        AccelerometerData{100, 0.1, 0.2, -1}, AccelerometerData{100.01, 0.5, 0, -0.98},
        AccelerometerData{100.01, 1, 1, 1}, AccelerometerData{102.5, -0.03, 0, 1}};
    EXPECT_EQ(got.updates, expected);

    // A new run replays the file from its first line.
    got.updates.clear();
    ASSERT_TRUE((*replay)->begin(0, 0.01));
    EXPECT_EQ((*replay)->deliverDue(0, emit), std::optional(0.01));
    EXPECT_EQ(got.updates,
              (std::vector<std::optional<AccelerometerData>>{AccelerometerData{0, 0.1, 0.2, -1}}));
}

TEST(ReplayAccelerometer, BadFilesAreErrorsThatNameTheLine) {
    struct Case {
        std::string text;
        std::string message; // the end of the error message
    };
    const std::vector<Case> cases = {
        {"0,0,0,1\n0.01,0,0\n", "line 2: expected four numbers t,x,y,z"},
        {"0,0,0,1,5\n", "line 1: expected four numbers t,x,y,z"},
        {"0,0,0,1\n\n0.02,zero,0,1\n", "line 3: 'zero' is not a number"},
        {"0,0,0,nan\n", "line 1: 'nan' is not a finite number"},
        {"-1,0,0,1\n", "line 1: the time is negative"},
        {"1,0,0,1\n0.5,0,0,1\n", "line 2: the time 0.5 is before the previous line's 1"},
        {"x,y,z,t\n", "line 1: 'x' is not a number"},
        {"t,x,y,z\n\n", ": no readings"},
    };
    TemporaryDirectory folder;
    for (const auto& testCase : cases) {
        writeFile(folder.path() / "bad.csv", testCase.text);
        auto replay = ReplayAccelerometer::open(folder.path() / "bad.csv");
        ASSERT_FALSE(replay) << testCase.text;
        const std::string& message = replay.error().message();
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // message begins with the path of the file.
        EXPECT_EQ(message.rfind("motion file " + (folder.path() / "bad.csv").string(), 0), 0u) << message;
        EXPECT_TRUE(message.ends_with(testCase.message)) << message;
    }
    auto missing = ReplayAccelerometer::open(folder.path() / "missing.csv");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message().ends_with("No such file or directory"))
        << missing.error().message();
}

TEST(IioAccelerometer, ReadsRawValuesWithScaleAndOffsetInG) {
    TemporaryDirectory root;
    // A gyroscope first, which must be passed over, then the accelerometer.
    writeFile(root.path() / "iio:device0/name", "gyro_3d\n");
    writeFile(root.path() / "iio:device0/in_anglvel_x_raw", "1\n");
    auto device = root.path() / "iio:device1";
    writeFile(device / "name", "accel_3d\n");
    // IIO scales give m/s² per count, so x is 100 * 0.00980665 = 0.980665 m/s², which divided by
    // 9.80665 is 0.1 g. The z axis has its own scale and offset, which take precedence over the
    // shared scale: (510 - 10) * 0.0196133 = 9.80665 m/s², or 1 g.
    writeFile(device / "in_accel_scale", "0.009806650\n");
    writeFile(device / "in_accel_z_scale", "0.019613300\n");
    writeFile(device / "in_accel_z_offset", "-10\n");
    writeFile(device / "in_accel_x_raw", "100\n");
    writeFile(device / "in_accel_y_raw", "-50\n");
    writeFile(device / "in_accel_z_raw", "510\n");

    IioAccelerometer accelerometer(root.path());
    ASSERT_TRUE(accelerometer.isAvailable());
    EXPECT_EQ(accelerometer.devicePath(), device);
    EXPECT_EQ(accelerometer.deviceName(), "accel_3d");

    Deliveries got;
    auto emit = got.emit();
    ASSERT_TRUE(accelerometer.begin(10, 0.01));
    // A reading is taken at once at the start time, and the next is due one interval later.
    EXPECT_DOUBLE_EQ(accelerometer.deliverDue(10, emit).value(), 10.01);
    // The raw file is read anew for each delivery, so this value shows up in the next reading as
    // -1 g.
    writeFile(device / "in_accel_x_raw", "-1000\n");
    EXPECT_DOUBLE_EQ(accelerometer.deliverDue(10.01, emit).value(), 10.02);
    // Polling falls behind: missed readings are not made up, the next is one interval on.
    EXPECT_DOUBLE_EQ(accelerometer.deliverDue(10.5, emit).value(), 10.51);
    writeFile(device / "in_accel_y_raw", "lost\n");
    std::vector<std::string> lines;
    {
        foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
        // Both calls fail on the y axis, yet one line is logged: a fault that lasts does not fill
        // the log at the polling rate.
        accelerometer.deliverDue(10.51, emit);
        accelerometer.deliverDue(10.52, emit);
    }
    EXPECT_EQ(lines,
              std::vector<std::string>{"iio accelerometer " + device.string() + ": cannot read axis y"});

    // One update for each call of deliverDue, at 10, 10.01, 10.5, 10.51 and 10.52; the last two
    // carry no data.
    ASSERT_EQ(got.updates.size(), 5u);
    ASSERT_TRUE(got.updates[0]);
    EXPECT_DOUBLE_EQ(got.updates[0]->timestamp, 10);
    EXPECT_NEAR(got.updates[0]->x, 0.1, 1e-12);
    EXPECT_NEAR(got.updates[0]->y, -0.05, 1e-12);
    EXPECT_NEAR(got.updates[0]->z, 1.0, 1e-12);
    ASSERT_TRUE(got.updates[1]);
    EXPECT_NEAR(got.updates[1]->x, -1.0, 1e-12);
    ASSERT_TRUE(got.updates[2]);
    EXPECT_DOUBLE_EQ(got.updates[2]->timestamp, 10.5);
    EXPECT_FALSE(got.updates[3]) << "an unreadable axis gives an update without data";
    EXPECT_FALSE(got.updates[4]);
    accelerometer.end();
}

TEST(IioAccelerometer, ChoosesTheNamedDeviceAndReportsNoneWithoutOne) {
    TemporaryDirectory root;
    for (const char* folder : {"iio:device0", "iio:device1"})
        for (const char* axis : {"x", "y", "z"})
            writeFile(root.path() / folder / (std::string("in_accel_") + axis + "_raw"), "0\n");
    writeFile(root.path() / "iio:device0/name", "lid\n");
    writeFile(root.path() / "iio:device1/name", "base\n");

    // The wanted device can be given by the text of its name file or by the name of its folder.
    EXPECT_EQ(IioAccelerometer(root.path(), "base").devicePath(), root.path() / "iio:device1");
    EXPECT_EQ(IioAccelerometer(root.path(), "iio:device0").devicePath(), root.path() / "iio:device0");
    // A name that matches nothing does not fall back to another device.
    EXPECT_FALSE(IioAccelerometer(root.path(), "hinge").isAvailable());
    EXPECT_FALSE(IioAccelerometer(root.path() / "missing").isAvailable());

    // Channels without a scale cannot be turned into g.
    IioAccelerometer unscaled(root.path());
    // Being available needs only the raw channels; the scales are not checked until begin, so a
    // caller must look at the result of begin as well.
    ASSERT_TRUE(unscaled.isAvailable());
    auto begun = unscaled.begin(0, 0.01);
    ASSERT_FALSE(begun);
    EXPECT_TRUE(begun.error().message().ends_with("no scale for axis x")) << begun.error().message();
}

TEST(Accelerometer, BackendsAreChosenByName) {
    TemporaryDirectory folder;
    writeFile(folder.path() / "motion.csv", "0,0,0,1\n");
    sensors::AccelerometerOptions options;
    // With no such folder the iio backend is still made but finds no device, so of the three only
    // replay is available.
    options.iioRoot = folder.path() / "no-devices";
    options.replayFile = folder.path() / "motion.csv";

    for (std::string name : {"iio", "replay", "none"}) {
        auto made = sensors::makeAccelerometer(name, options);
        ASSERT_TRUE(made) << name;
        EXPECT_EQ((*made)->name(), name);
        EXPECT_EQ((*made)->isAvailable(), name == "replay") << name;
    }
    auto unknown = sensors::makeAccelerometer("camera", options);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message(), "accelerometer: unknown backend 'camera' (iio, replay or none)");
    // Without a file the replay backend cannot be made at all, unlike iio, which is made and
    // reports itself unavailable.
    options.replayFile.clear();
    EXPECT_FALSE(sensors::makeAccelerometer("replay", options));
}
