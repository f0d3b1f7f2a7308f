/*
 * Parses argument lists with ProgramOptions::parse and checks the fields that come out, or the
 * exact message when the list is refused. A value with a prefix, such as "replay:night.csv", is
 * split into a kind and a file, while a bare argument becomes the URL to hand over. Options that
 * are left out stay empty, which callers can tell apart from an explicit "auto". The arguments
 * that hand something over exclude one another.
 */
#include "app/program/ProgramOptions.h"
#include "core/utils/LocalDateText.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

using orvelle::ProgramOptions;

TEST(ProgramOptionsTest, ReadsEveryOption) {
    // The simulated start is a local time, so the zone is pinned for both the parser and the
    // expected value; the result then does not depend on the machine's own zone.
    testing_support::ScopedTimeZone zone("Europe/Oslo");
    // Both spellings of an option appear: "--network=off" carries its value after an equals sign,
    // the others take the next argument.
    auto options = ProgramOptions::parse(
        {"--home", "/tmp/h", "--accelerometer", "replay:night.csv", "--microphone", "file:room.wav",
         "--network=off", "--clock", "simulated:2024-05-06 23:00:00", "--view-map", "map.json", "--opener",
         "record", "--mail", "eml:/tmp/out", "https://example.org/?a=1"});
    ASSERT_TRUE(options) << options.error().message();
    EXPECT_EQ(options->home, "/tmp/h");
    EXPECT_EQ(options->accelerometer, "replay");
    EXPECT_EQ(options->motionFile, "night.csv");
    EXPECT_EQ(options->microphone, "file");
    EXPECT_EQ(options->microphoneFile, "room.wav");
    EXPECT_TRUE(options->networkGiven);
    // Compared with false rather than tested for truth, because an empty optional would also test
    // as false and hide a value that was never set.
    EXPECT_EQ(options->network, false);
    EXPECT_EQ(options->simulatedStart, orvelle::parseLocalDate("2024-05-06 23:00:00"));
    EXPECT_EQ(options->viewMap, "map.json");
    EXPECT_EQ(options->opener, "record");
    EXPECT_EQ(options->mail, "eml:/tmp/out");
    EXPECT_EQ(options->url, "https://example.org/?a=1");

    // Left out, an option leaves the choice to the environment.
    auto none = ProgramOptions::parse({});
    ASSERT_TRUE(none);
    // networkGiven stands in for the network setting here, since an empty network alone could also
    // mean "auto".
    EXPECT_FALSE(none->home || none->accelerometer || none->microphone || none->networkGiven ||
                 none->simulatedStart || none->viewMap || none->opener || none->mail || none->url ||
                 none->push || none->pushToken || none->advance);
    auto automatic = ProgramOptions::parse({"--network", "auto"});
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(automatic->networkGiven);
    // "auto" is given but holds neither on nor off: networkGiven is true and network stays empty.
    EXPECT_EQ(automatic->network, std::nullopt);
    auto advance = ProgramOptions::parse({"--advance", "90.5"});
    ASSERT_TRUE(advance);
    EXPECT_EQ(advance->advance, 90.5);
    auto token = ProgramOptions::parse({"--push-token", "00aBff"});
    ASSERT_TRUE(token);
    // The digits are kept as typed, mixed case included; they are not turned into bytes at this
    // stage.
    EXPECT_EQ(token->pushToken, "00aBff");
}

TEST(ProgramOptionsTest, AFileGoesAsItsFileUrl) {
    testing_support::TemporaryDirectory folder;
    std::filesystem::path document = folder.path() / "my nights.tbkx";
    // The file has to exist before parsing, since only an existing path is turned into a URL. Its
    // contents need not be a real archive, as only the path is checked here.
    std::ofstream(document) << "zip";
    auto options = ProgramOptions::parse({document.string()});
    ASSERT_TRUE(options);
    // The space in the name must be escaped as %20, because a URL with a bare space would be
    // refused when handed over.
    EXPECT_EQ(options->url, "file://" + folder.path().string() + "/my%20nights.tbkx");
    // A missing file stays as written (and is refused as no URL when handed over).
    auto missing = ProgramOptions::parse({(folder.path() / "missing.tbkx").string()});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->url, (folder.path() / "missing.tbkx").string());
}

TEST(ProgramOptionsTest, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Some cases sit just beside a valid value. "--home" with nothing after it and "--home" with
    // an empty value get different messages. "nan" matters because it compares false with both
    // ends of a range, so a plain "too small or too large" test would let it through; "1e9" is a
    // well-formed number but far more than a year's roughly 31.5 million seconds. The token of 514
    // digits is even and hexadecimal, so only its length can refuse it, and "0x12" fails on its x.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--home"}, "--home needs a value"},
        {{"--home", ""}, "--home needs a folder"},
        {{"--home", "a", "--home", "b"}, "--home is given twice"},
        {{"--accelerometer", "gyro"}, "--accelerometer takes iio, replay:FILE.csv or none, not \"gyro\""},
        {{"--accelerometer", "replay:"},
         "--accelerometer takes iio, replay:FILE.csv or none, not \"replay:\""},
        {{"--microphone", "pulse"}, "--microphone takes sdl, file:FILE.wav or none, not \"pulse\""},
        {{"--network", "maybe"}, "--network takes auto, on or off, not \"maybe\""},
        {{"--clock", "2024-05-06 23:00:00"},
         "--clock takes \"simulated:YYYY-MM-DD HH:MM:SS\" (local time), not \"2024-05-06 23:00:00\""},
        {{"--clock", "simulated:tomorrow"},
         "--clock takes \"simulated:YYYY-MM-DD HH:MM:SS\" (local time), not \"simulated:tomorrow\""},
        {{"--advance", "-1"}, "--advance takes seconds from 0 to a year, not \"-1\""},
        {{"--advance", "10s"}, "--advance takes seconds from 0 to a year, not \"10s\""},
        {{"--advance", "nan"}, "--advance takes seconds from 0 to a year, not \"nan\""},
        {{"--advance", "1e9"}, "--advance takes seconds from 0 to a year, not \"1e9\""},
        {{"--opener", "sh"}, "--opener takes xdg, record, fail or follow, not \"sh\""},
        {{"--mail", "sendmail"}, "--mail takes xdg-email, eml:DIR or none, not \"sendmail\""},
        {{"--mail", "eml:"}, "--mail takes xdg-email, eml:DIR or none, not \"eml:\""},
        {{"https://a/", "https://b/"}, "one URL at a time"},
        {{"https://a/", "--push", "p.json"}, "a URL, --push, --push-token and --advance go one at a time"},
        {{"--push", "p.json", "--advance", "1"},
         "a URL, --push, --push-token and --advance go one at a time"},
        {{"--push-token", "ab", "--push", "p.json"},
         "a URL, --push, --push-token and --advance go one at a time"},
        {{"--push-token", "abc"}, "--push-token takes an even number of hexadecimal digits (at most 512)"},
        {{"--push-token", "zz"}, "--push-token takes an even number of hexadecimal digits (at most 512)"},
        {{"--push-token", "0x12"}, "--push-token takes an even number of hexadecimal digits (at most 512)"},
        {{"--push-token", ""}, "--push-token takes an even number of hexadecimal digits (at most 512)"},
        {{"--push-token", std::string(514, 'a')},
         "--push-token takes an even number of hexadecimal digits (at most 512)"},
    };
    for (const auto& each : cases) {
        auto parsed = ProgramOptions::parse(each.arguments);
        // Stops here if the list was accepted, since the next line reads the error. Every case
        // needs at least one argument for front() to be valid.
        ASSERT_FALSE(parsed) << each.arguments.front();
        EXPECT_EQ(parsed.error().message(), each.message);
    }
}
