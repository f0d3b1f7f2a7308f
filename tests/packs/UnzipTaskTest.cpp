/*
 * Drives the unzip task through a queue and the main loop, checking both the value handed back and
 * the files on disk. A null value stands for success and a text naming the archive for failure.
 * Each test keeps its archives and target folders in one temporary directory.
 */
#include "packs/tasks/UnzipTask.h"
#include "packs/tasks/TaskQueue.h"
#include "tests/packs/UnzipOnQueue.h"

#include "platform/foundation/RunLoop.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/ZipWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using foundation::RunLoop;
using foundation::Value;
using testing_support::ZipWriter;
namespace fs = std::filesystem;

TEST(UnzipTask, UnpacksIntoTheFolderWithNestedFolders) {
    testing_support::TemporaryDirectory folder;
    {
        // The block ends the writer's life before the task opens the archive.
        ZipWriter writer(folder.path() / "pack.zip");
        writer.add("rain.ogg", "rain");
        // Backslash and slash must both act as separators, since the last check looks for
        // extra/deep/wind.ogg.
        writer.add("extra\\deep/wind.ogg", "wind");
    }
    fs::create_directories(folder.path() / "content");
    // Without replacement the read below would still find "old".
    std::ofstream(folder.path() / "content" / "rain.ogg") << "old";
    EXPECT_TRUE(packs_testing::unzipOnQueue(folder.path() / "pack.zip", folder.path() / "content").isNull());
    std::ifstream rain(folder.path() / "content" / "rain.ogg");
    std::string text;
    rain >> text;
    EXPECT_EQ(text, "rain");
    EXPECT_TRUE(fs::exists(folder.path() / "content" / "extra" / "deep" / "wind.ogg"));
}

TEST(UnzipTask, PassesOnTheErrorOfABadHostileOrMissingArchive) {
    testing_support::TemporaryDirectory folder;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}},
        {"not an archive", [](const fs::path& path) { std::ofstream(path) << "PK but not really"; }},
        {"hostile",
         [](const fs::path& path) {
             ZipWriter writer(path);
             writer.add("fine.ogg", "fine");
             writer.add("../outside.txt", "escaped");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path archive = folder.path() / (std::string(c.name) + ".zip");
        c.make(archive);
        fs::path target = folder.path() / "target" / c.name;
        Value result = packs_testing::unzipOnQueue(archive, target);
        EXPECT_THAT(result.stringValue(), testing::HasSubstr(archive.filename().string()));
        // The target is target/hostile, so "../outside.txt" would land in target/outside.txt, the
        // path looked at here.
        EXPECT_FALSE(fs::exists(folder.path() / "target" / "outside.txt"));
    }
}
