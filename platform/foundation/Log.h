#pragma once

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace foundation {

// Writes one line of text to the standard error stream: the way the system "logs" a
// failure that is not shown to the user. Safe from any thread; a line is never split.
void log(std::string_view line);

template <typename... Args>
void logf(fmt::format_string<Args...> format, Args&&... args) {
    log(fmt::format(format, std::forward<Args>(args)...));
}

// Where log lines go instead of the standard error stream while an object of this type
// lives (tests read what was logged). Captures nest; the innermost one receives the lines.
class LogCapture {
public:
    using Sink = std::function<void(std::string_view line)>;
    explicit LogCapture(Sink sink);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    friend void log(std::string_view line);
    Sink m_sink;
    LogCapture* m_previous;
};

} // namespace foundation
