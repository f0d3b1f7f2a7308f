#pragma once

#include "platform/device/UrlOpener.h"

#include <functional>
#include <string>
#include <vector>

namespace device {

// An opener for tests: keeps each URL it was asked to open (once accepted) instead of
// starting a program, and tells it to onRecord when one is given.
class RecordingUrlOpener : public UrlOpener {
public:
    RecordingUrlOpener() = default;
    explicit RecordingUrlOpener(std::function<void(const std::string& url)> onRecord)
        : m_onRecord(std::move(onRecord)) {}

    const std::vector<std::string>& opened() const { return m_opened; }

protected:
    bool launch(const std::string& url) override {
        m_opened.push_back(url);
        if (m_onRecord)
            m_onRecord(url);
        return true;
    }

private:
    std::vector<std::string> m_opened;
    std::function<void(const std::string& url)> m_onRecord;
};

// An opener for tests that opens nothing and answers that it could not.
class FailingUrlOpener : public UrlOpener {
protected:
    bool launch(const std::string&) override { return false; }
};

} // namespace device
