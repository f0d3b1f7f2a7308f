/*
 * Sends each line to the innermost capture's sink or, without one, to stderr, with one mutex
 * guarding both the choice and the delivery.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace foundation {
namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

LogCapture* activeCapture = nullptr; // guarded by logMutex()

} // namespace

void log(std::string_view line) {
    std::lock_guard lock(logMutex());
    if (activeCapture) {
        // The mutex is held during this call, so a sink must not call log() or create or destroy a
        // LogCapture.
        activeCapture->m_sink(line);
        return;
    }
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

LogCapture::LogCapture(Sink sink) : m_sink(std::move(sink)) {
    std::lock_guard lock(logMutex());
    m_previous = activeCapture;
    activeCapture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(logMutex());
    activeCapture = m_previous;
}

} // namespace foundation
