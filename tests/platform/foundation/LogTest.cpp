/*
 * Four threads log 100 lines each while a capture is alive, and the 400 captured lines must each
 * begin with the start of a message.
 */
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(Log, CaptureReceivesWholeLinesFromEveryThread) {
    std::vector<std::string> lines;
    {
        // The callback takes no lock of its own, so the test depends on calls arriving one at a
        // time.
        foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 100; ++i)
                    foundation::logf("thread {} line {}", t, i);
            });
        for (auto& thread : threads)
            thread.join();
    }
    ASSERT_EQ(lines.size(), 400u);
    for (const auto& line : lines)
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
}
