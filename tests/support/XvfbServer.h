#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>

namespace testing_support {

// A virtual X display for tests and benchmarks of the real window: Xvfb on a free display
// number with one screen of the given size, stopped when the object goes.
class XvfbServer {
public:
    // nullptr, with error set, when Xvfb is missing or does not start.
    static std::unique_ptr<XvfbServer> start(int width, int height, std::string& error);

    // ":N", for DISPLAY.
    const std::string& display() const { return m_display; }

private:
    XvfbServer(std::unique_ptr<ChildProcess> process, std::string display)
        : m_process(std::move(process)), m_display(std::move(display)) {}

    std::unique_ptr<ChildProcess> m_process;
    std::string m_display;
};

} // namespace testing_support
