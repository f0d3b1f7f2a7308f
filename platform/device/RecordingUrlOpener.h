#pragma once

#include "platform/device/UrlOpener.h"

#include <string>
#include <vector>

namespace device {

// An opener for tests: keeps each URL it was asked to open (once accepted) instead of
// starting a program.
class RecordingUrlOpener : public UrlOpener {
public:
    const std::vector<std::string>& opened() const { return m_opened; }

protected:
    bool launch(const std::string& url) override {
        m_opened.push_back(url);
        return true;
    }

private:
    std::vector<std::string> m_opened;
};

} // namespace device
