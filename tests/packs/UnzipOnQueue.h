#pragma once

#include "packs/tasks/TaskQueue.h"
#include "packs/tasks/UnzipTask.h"
#include "tests/packs/MainLoopWait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace packs_testing {

// What an UnzipTask on a general queue of its own handed to the main loop.
inline foundation::Value unzipOnQueue(const std::filesystem::path& archive,
                                      const std::filesystem::path& folder) {
    packs::TaskQueue queue("test-general");
    auto task = packs::UnzipTask::taskWithZipFile(archive, folder);
    std::optional<foundation::Value> result;
    task->setTarget(std::make_shared<int>(0), [&](const foundation::Value& value) { result = value; });
    queue.addTask(task);
    EXPECT_TRUE(runMainLoopUntil([&] { return result.has_value(); }));
    return result.value_or(foundation::Value("no callback"));
}

} // namespace packs_testing
