#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <filesystem>

namespace testing_support {

// A fresh, empty program home for one test: the Sandbox points into it while the object
// lives, and back to the environment's choice afterwards.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return m_directory.path(); }

private:
    TemporaryDirectory m_directory;
};

} // namespace testing_support
