#pragma once

#include "platform/media/Microphone.h"

namespace media {

// A microphone that runs and hears nothing, for machines without one.
class NoMicrophone : public Microphone {
public:
    std::string_view name() const override { return "none"; }
    foundation::Result<void> start() override {
        m_running = true;
        return {};
    }
    bool stop() override {
        bool wasRunning = m_running;
        m_running = false;
        return wasRunning;
    }
    bool isRunning() const override { return m_running; }

private:
    bool m_running = false;
};

} // namespace media
